# bm_add_plugin(<target> ...) declares one plug-in of the suite from its identity.
#
#   NAME        product name, also what the host shows and getName() returns
#   CODE        four-character plug-in code
#   FORMATS     plug-in formats (VST3)
#   CHANNELS    mono | stereo: the main input and output bus
#   STATE_ID    root tag of the parameter tree and of the saved XML
#   PROCESSOR   talkback | send | link: which processor and editor source the plug-in builds
#   SETTINGS    further NAME=value compile definitions read by the processor and editor
#
# The identity reaches the JUCE wrapper through juce_add_plugin and the processor through
# compile definitions, so it is written once, in plugins/<plug-in>/CMakeLists.txt.
function(bm_add_plugin target)
    cmake_parse_arguments(BM "" "NAME;CODE;CHANNELS;STATE_ID;PROCESSOR" "FORMATS;SETTINGS" ${ARGN})

    juce_add_plugin(${target}
        PRODUCT_NAME "${BM_NAME}"
        PLUGIN_NAME "${BM_NAME}"
        DESCRIPTION "${BM_NAME}"
        VERSION 1.2.2
        COMPANY_NAME "Brindlemoor"
        COMPANY_WEBSITE "https://www.brindlemoor.com"
        COMPANY_EMAIL ""
        PLUGIN_MANUFACTURER_CODE Manu
        PLUGIN_CODE ${BM_CODE}
        FORMATS ${BM_FORMATS}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        VST3_CATEGORIES Fx Tools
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

    target_sources(${target} PRIVATE ${processor_sources} ${editor_sources})
    target_include_directories(${target} PUBLIC
        "${PROJECT_SOURCE_DIR}/processors"
        "${PROJECT_SOURCE_DIR}/editors")
    target_compile_definitions(${target} PUBLIC
        BM_PLUGIN_STATE_ID="${BM_STATE_ID}"
        BM_PLUGIN_CHANNELS=${channel_count}
        BM_FLUSHER_DIR="${BM_FLUSHER_DIR}"
        ${BM_SETTINGS})
    target_link_libraries(${target}
        PUBLIC bm_processor_common bm_editors_common
        PRIVATE bm_warnings)

    # Only the format's entry points leave the bundle: exported library template symbols
    # would pin the module in memory and could clash with the host's.
    if(TARGET ${target}_VST3)
        target_link_options(${target}_VST3 PRIVATE
            "LINKER:--exclude-libs,ALL"
            "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/vst3.exports")
        set_property(TARGET ${target}_VST3 APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/vst3.exports")
    endif()
endfunction()
