# JUCE 7.0.5's LV2 wrapper describes the scale points of discrete parameters in normalised
# values, beside a range in the parameter's own units, so every LV2 host labels the trims
# wrongly; and it reallocates its audio buffer on the audio thread whenever a run is longer
# than the one before. It also files every effect under the plain plug-in class rather than
# with utilities, and describes an unnamed program as a preset with a blank name. The plug-ins
# compile the wrapper from a copy of Debian's patched in the build tree; Debian's own files stay untouched. The wrapper's entry source includes its body by a relative
# path, so both are copied, and the copied entry source stands in for Debian's.

set(bm_lv2_wrapper_patches
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-lv2-wrapper-scale-points-in-parameter-units.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-lv2-wrapper-runs-without-reallocating.patch"
    "${CMAKE_CURRENT_LIST_DIR}/patches/juce-lv2-wrapper-utility-class-and-named-presets.patch")
set(bm_lv2_wrapper_entry juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp)
set(bm_lv2_wrapper_body juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)
set(BM_LV2_WRAPPER_DIR "${CMAKE_BINARY_DIR}/juce_lv2_wrapper")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${bm_lv2_wrapper_patches} "${BM_JUCE_MODULES_DIR}/${bm_lv2_wrapper_body}")

# A fresh copy on every configure, so the patches always apply to Debian's current file.
file(REMOVE_RECURSE "${BM_LV2_WRAPPER_DIR}")
foreach(source IN ITEMS ${bm_lv2_wrapper_entry} ${bm_lv2_wrapper_body})
    get_filename_component(folder "${BM_LV2_WRAPPER_DIR}/${source}" DIRECTORY)
    file(COPY "${BM_JUCE_MODULES_DIR}/${source}" DESTINATION "${folder}")
endforeach()
foreach(patch IN LISTS bm_lv2_wrapper_patches)
    bm_apply_juce_patch("${BM_LV2_WRAPPER_DIR}" "${patch}")
endforeach()

# bm_use_patched_lv2_wrapper(<LV2 target>): the target compiles the patched wrapper instead of
# Debian's (which every wrapper target of its folder lists, and which builds nothing but LV2).
function(bm_use_patched_lv2_wrapper target)
    set_source_files_properties("${BM_JUCE_MODULES_DIR}/${bm_lv2_wrapper_entry}" TARGET_DIRECTORY ${target}
                                PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE "${BM_LV2_WRAPPER_DIR}/${bm_lv2_wrapper_entry}")
endfunction()
