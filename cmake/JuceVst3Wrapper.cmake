# JUCE 7.0.5's VST3 wrapper allocates on every audio block (it copies a channel mapping by
# value). The plug-ins compile the wrapper against a copy of Debian's wrapper header patched
# in the build tree; Debian's own files stay untouched.

find_program(BM_PATCH_PROGRAM patch REQUIRED)

# bm_apply_juce_patch(<folder> <patch>): applies one of the project's patches to the copies of
# Debian's JUCE files in folder; configuring stops when it does not apply.
function(bm_apply_juce_patch folder patch)
    execute_process(
        COMMAND "${BM_PATCH_PROGRAM}" --batch --forward --silent -p1 -i "${patch}"
        WORKING_DIRECTORY "${folder}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch} does not apply to ${BM_JUCE_MODULES_DIR}:\n${output}")
    endif()
endfunction()

get_target_property(bm_vst3_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FILTER bm_vst3_wrapper_sources INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
get_filename_component(BM_JUCE_MODULES_DIR "${bm_vst3_wrapper_sources}" DIRECTORY)
get_filename_component(BM_JUCE_MODULES_DIR "${BM_JUCE_MODULES_DIR}" DIRECTORY)

set(bm_vst3_wrapper_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-wrapper-mapping-by-reference.patch")
set(bm_vst3_patched_header juce_audio_processors/format_types/juce_VST3Common.h)
set(BM_VST3_WRAPPER_INCLUDE_DIR "${CMAKE_BINARY_DIR}/juce_vst3_wrapper")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${bm_vst3_wrapper_patch}" "${BM_JUCE_MODULES_DIR}/${bm_vst3_patched_header}")

# A fresh copy on every configure, so the patch always applies to Debian's current file.
file(REMOVE_RECURSE "${BM_VST3_WRAPPER_INCLUDE_DIR}")
get_filename_component(bm_vst3_patched_dir "${BM_VST3_WRAPPER_INCLUDE_DIR}/${bm_vst3_patched_header}" DIRECTORY)
file(COPY "${BM_JUCE_MODULES_DIR}/${bm_vst3_patched_header}" DESTINATION "${bm_vst3_patched_dir}")
bm_apply_juce_patch("${BM_VST3_WRAPPER_INCLUDE_DIR}" "${bm_vst3_wrapper_patch}")

# bm_use_patched_vst3_wrapper(<VST3 target>): the target's wrapper sources find the patched
# header before Debian's (they are the only sources such a target compiles).
function(bm_use_patched_vst3_wrapper target)
    target_include_directories(${target} BEFORE PRIVATE "${BM_VST3_WRAPPER_INCLUDE_DIR}")
endfunction()
