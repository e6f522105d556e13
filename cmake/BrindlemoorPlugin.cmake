# bm_add_plugin(<target> ...) declares one plug-in of the suite from its identity.
#
#   NAME        product name, also what the host shows and getName() returns
#   CODE        four-character plug-in code
#   FORMATS     VST3 and/or AAX (AAX builds the stand-in bundle of platform/aax)
#   CHANNELS    mono | stereo: the main input and output bus
#   STATE_ID    root tag of the parameter tree and of the saved XML
#   PROCESSOR   talkback | send | link: which processor and editor source the plug-in builds
#   DEVICE      the virtual device of a single-direction plug-in
#   FLUSHER     the flusher program started when a processor closes (none if omitted)
#   SETTINGS    further NAME=value compile definitions read by the processor and editor
#
# The identity reaches the JUCE wrapper through juce_add_plugin, the stand-in through the same
# JucePlugin_* settings and the processor through compile definitions, so it is written once,
# in plugins/<plug-in>/CMakeLists.txt.

include("${CMAKE_CURRENT_LIST_DIR}/JuceVst3Wrapper.cmake")

set(BM_VST3_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/vst3" CACHE PATH
    "Where the VST3 bundles are installed (relative paths are under the install prefix)")
set(BM_AAX_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/brindlemoor/aax" CACHE PATH
    "Where the stand-in format's bundles are installed (relative paths are under the install prefix)")

set(BM_MANUFACTURER "Brindlemoor")
set(BM_BUNDLE_ARCH_DIR "Contents/x86_64-linux")

function(bm_add_plugin target)
    cmake_parse_arguments(BM "" "NAME;CODE;CHANNELS;STATE_ID;PROCESSOR;DEVICE;FLUSHER" "FORMATS;SETTINGS" ${ARGN})

    set(juce_formats ${BM_FORMATS})
    list(FILTER juce_formats INCLUDE REGEX "^VST3$")
    set(other_formats ${BM_FORMATS})
    list(REMOVE_ITEM other_formats VST3 AAX)
    if(other_formats OR NOT BM_FORMATS)
        message(FATAL_ERROR "${target}: FORMATS must be VST3 and/or AAX")
    endif()

    juce_add_plugin(${target}
        PRODUCT_NAME "${BM_NAME}"
        PLUGIN_NAME "${BM_NAME}"
        DESCRIPTION "${BM_NAME}"
        VERSION ${PROJECT_VERSION}
        COMPANY_NAME "${BM_MANUFACTURER}"
        COMPANY_WEBSITE "https://www.brindlemoor.com"
        COMPANY_EMAIL ""
        PLUGIN_MANUFACTURER_CODE Manu
        PLUGIN_CODE ${BM_CODE}
        FORMATS ${juce_formats}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        VST3_CATEGORIES Fx Tools
        DISABLE_AAX_MULTI_MONO TRUE
        COPY_PLUGIN_AFTER_BUILD FALSE)

    if(BM_CHANNELS STREQUAL "mono")
        set(channel_count 1)
    elseif(BM_CHANNELS STREQUAL "stereo")
        set(channel_count 2)
    else()
        message(FATAL_ERROR "${target}: CHANNELS must be mono or stereo")
    endif()

    set(processor_dir "${PROJECT_SOURCE_DIR}/processors/${BM_PROCESSOR}")
    file(GLOB processor_sources CONFIGURE_DEPENDS "${processor_dir}/*.cpp")
    set(editor_dir "${PROJECT_SOURCE_DIR}/editors/${BM_PROCESSOR}")
    file(GLOB editor_sources CONFIGURE_DEPENDS "${editor_dir}/*.cpp")

    set(device_setting)
    if(DEFINED BM_DEVICE)
        set(device_setting BM_PLUGIN_DEVICE="${BM_DEVICE}")
    endif()

    target_sources(${target} PRIVATE ${processor_sources} ${editor_sources})
    target_include_directories(${target} PUBLIC
        "${PROJECT_SOURCE_DIR}/processors"
        "${PROJECT_SOURCE_DIR}/editors")
    target_compile_definitions(${target} PUBLIC
        BM_PLUGIN_STATE_ID="${BM_STATE_ID}"
        BM_PLUGIN_CHANNELS=${channel_count}
        BM_FLUSHER_DIR="${BM_FLUSHER_DIR}"
        BM_PLUGIN_FLUSHER="${BM_FLUSHER}"
        ${device_setting}
        ${BM_SETTINGS})
    target_link_libraries(${target}
        PUBLIC bm_processor_common bm_editors_common
        PRIVATE bm_warnings)

    set_property(GLOBAL APPEND PROPERTY BM_PLUGIN_TARGETS ${target})

    if("VST3" IN_LIST BM_FORMATS)
        _bm_add_vst3_bundle(${target} "${BM_NAME}")
    endif()
    if("AAX" IN_LIST BM_FORMATS)
        _bm_add_aax_bundle(${target} "${BM_NAME}")
    endif()
endfunction()

# Only the format's entry points leave a bundle: exported library template symbols would pin
# the module in memory and could clash with the host's.
function(_bm_export_only target exports)
    target_link_options(${target} PRIVATE
        "LINKER:--exclude-libs,ALL"
        "LINKER:--version-script=${exports}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${exports}")
endfunction()

function(_bm_add_vst3_bundle target name)
    bm_use_patched_vst3_wrapper(${target}_VST3)
    _bm_export_only(${target}_VST3 "${PROJECT_SOURCE_DIR}/cmake/vst3.exports")
    install(TARGETS ${target}_VST3
        LIBRARY DESTINATION "${BM_VST3_INSTALL_DIR}/${name}.vst3/${BM_BUNDLE_ARCH_DIR}"
        COMPONENT vst3)
endfunction()

# The stand-in bundle <name>.aaxplugin: the shared entry points plus this plug-in's description
# and processor.
function(_bm_add_aax_bundle target name)
    set(aax_target ${target}_AAX)
    add_library(${aax_target} MODULE "${PROJECT_SOURCE_DIR}/platform/aax/EffectDescriptions.cpp")
    target_link_libraries(${aax_target} PRIVATE ${target} bm_aax_entry_points bm_warnings)
    target_link_options(${aax_target} PRIVATE "LINKER:--no-undefined")
    set_target_properties(${aax_target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${name}"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${target}_artefacts/$<CONFIG>/AAX/${name}.aaxplugin/${BM_BUNDLE_ARCH_DIR}")
    _bm_export_only(${aax_target} "${PROJECT_SOURCE_DIR}/platform/aax/entry-points.exports")
    add_dependencies(${target}_All ${aax_target})
    install(TARGETS ${aax_target}
        LIBRARY DESTINATION "${BM_AAX_INSTALL_DIR}/${name}.aaxplugin/${BM_BUNDLE_ARCH_DIR}"
        COMPONENT aax)
endfunction()

# bm_target_bundle_paths(<target>): <target> (a test) is told where every plug-in's bundles are,
# as BM_VST3_<plug-in target> and BM_AAX_<plug-in target> (paths of the shared libraries), and
# is built after them.
function(bm_target_bundle_paths target)
    get_property(plugins GLOBAL PROPERTY BM_PLUGIN_TARGETS)
    foreach(plugin IN LISTS plugins)
        foreach(format IN ITEMS VST3 AAX)
            if(TARGET ${plugin}_${format})
                target_compile_definitions(${target} PRIVATE BM_${format}_${plugin}="$<TARGET_FILE:${plugin}_${format}>")
                add_dependencies(${target} ${plugin}_${format})
            endif()
        endforeach()
    endforeach()
endfunction()
