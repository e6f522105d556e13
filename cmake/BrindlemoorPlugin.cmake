# bm_add_plugin(<target> ...) declares one plug-in of the suite from its row of the plug-in
# table (plugins/CMakeLists.txt), where every setting is named.
#
# The identity reaches the JUCE wrapper through juce_add_plugin and the stand-in through the
# same JucePlugin_* settings. The whole row reaches the sources compiled into the plug-in (its
# processor and editor) and everything linking it (its tests and benchmark) as a header the
# build writes: ThisPlugin.h, holding `thisPlugin` (processors/common/PluginSettings.h), and
# ThisPluginProcessor.h, naming its processor class. Tests choose their suites from the
# target's properties BM_SENDS_TO_DEVICE, BM_TAKES_FROM_DEVICE, BM_TOGGLE and BM_CHANNELS.

include("${CMAKE_CURRENT_LIST_DIR}/JuceVst3Wrapper.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/JuceLv2Wrapper.cmake")

set(BM_VST3_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/vst3" CACHE PATH
    "Where the VST3 bundles are installed (relative paths are under the install prefix)")
set(BM_LV2_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/lv2" CACHE PATH
    "Where the LV2 bundles are installed (relative paths are under the install prefix)")
set(BM_AAX_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/brindlemoor/aax" CACHE PATH
    "Where the stand-in format's bundles are installed (relative paths are under the install prefix)")

set(BM_MANUFACTURER "Brindlemoor")
set(BM_BUNDLE_ARCH_DIR "Contents/x86_64-linux")

# A setting named in every row, whose value is one of the choices given.
function(_bm_require_choice target keyword value)
    if(NOT value IN_LIST ARGN)
        string(REPLACE ";" " | " choices "${ARGN}")
        message(FATAL_ERROR "${target}: ${keyword} must be one of: ${choices}")
    endif()
endfunction()

function(bm_add_plugin target)
    set(settings NAME CODE CHANNELS STATE_ID PROCESSOR TO_DEVICE FROM_DEVICE DEVICE_CHANNELS TOGGLE
                 DEVICE_RETRY FIRST_OPENING INCOMPATIBLE_BLOCKS LOOK FLUSHER)
    cmake_parse_arguments(BM "" "${settings};LV2_URI" "FORMATS" ${ARGN})
    foreach(setting IN LISTS settings)
        if(NOT DEFINED BM_${setting})
            message(FATAL_ERROR "${target}: ${setting} missing from its row of the plug-in table")
        endif()
    endforeach()

    set(juce_formats ${BM_FORMATS})
    list(FILTER juce_formats INCLUDE REGEX "^(VST3|LV2)$")
    set(other_formats ${BM_FORMATS})
    list(REMOVE_ITEM other_formats VST3 LV2 AAX)
    if(other_formats OR NOT BM_FORMATS)
        message(FATAL_ERROR "${target}: FORMATS must be among VST3, LV2 and AAX")
    endif()
    if("LV2" IN_LIST BM_FORMATS AND NOT BM_LV2_URI)
        message(FATAL_ERROR "${target}: LV2 needs the plug-in's LV2_URI in its row")
    endif()

    _bm_require_choice(${target} CHANNELS "${BM_CHANNELS}" mono stereo)
    _bm_require_choice(${target} PROCESSOR "${BM_PROCESSOR}" talkback send link)
    _bm_require_choice(${target} DEVICE_CHANNELS "${BM_DEVICE_CHANNELS}" 1 2)
    _bm_require_choice(${target} TOGGLE "${BM_TOGGLE}" bypass autoMute)
    _bm_require_choice(${target} DEVICE_RETRY "${BM_DEVICE_RETRY}" atPreparation whileMissing)
    _bm_require_choice(${target} FIRST_OPENING "${BM_FIRST_OPENING}" hostBlockSize initialBlockSize)
    _bm_require_choice(${target} LOOK "${BM_LOOK}" talkback send receive talkbackSend talkbackReceive)
    _bm_require_choice(${target} INCOMPATIBLE_BLOCKS "${BM_INCOMPATIBLE_BLOCKS}" processed leftAlone)
    foreach(direction IN ITEMS TO_DEVICE FROM_DEVICE)
        if(BM_${direction} STREQUAL "none")
            set(BM_${direction} "")
        endif()
    endforeach()
    if(BM_TO_DEVICE STREQUAL "" AND BM_FROM_DEVICE STREQUAL "")
        message(FATAL_ERROR "${target}: TO_DEVICE and FROM_DEVICE are both none")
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

    # The values the header gives the plug-in's sources.
    if(BM_CHANNELS STREQUAL "mono")
        set(bm_channel_count 1)
    else()
        set(bm_channel_count 2)
    endif()
    if(BM_FLUSHER STREQUAL "none")
        set(bm_flusher_program "")
    else()
        set(bm_flusher_program "${BM_FLUSHER}")
        if(BM_TO_DEVICE STREQUAL "")
            message(FATAL_ERROR "${target}: a flusher needs a TO_DEVICE to flush")
        endif()
        # flusher/ builds one program per flusher of the table, for the device it flushes.
        get_property(flushers GLOBAL PROPERTY BM_FLUSHER_TARGETS)
        if(NOT BM_FLUSHER IN_LIST flushers)
            set_property(GLOBAL APPEND PROPERTY BM_FLUSHER_TARGETS ${BM_FLUSHER})
            set_property(GLOBAL PROPERTY BM_FLUSHER_DEVICE_${BM_FLUSHER} "${BM_TO_DEVICE}")
        endif()
    endif()
    set(bm_processor_class_talkback BrindlemoorTalkbackAudioProcessor)
    set(bm_processor_class_send BrindlemoorSendAudioProcessor)
    set(bm_processor_class_link BrindlemoorLinkAudioProcessor)
    set(bm_processor_class ${bm_processor_class_${BM_PROCESSOR}})
    set(settings_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_settings")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/ThisPlugin.h.in" "${settings_dir}/ThisPlugin.h" @ONLY)
    configure_file("${PROJECT_SOURCE_DIR}/cmake/ThisPluginProcessor.h.in" "${settings_dir}/ThisPluginProcessor.h" @ONLY)

    set(processor_dir "${PROJECT_SOURCE_DIR}/processors/${BM_PROCESSOR}")
    file(GLOB processor_sources CONFIGURE_DEPENDS "${processor_dir}/*.cpp")
    set(editor_dir "${PROJECT_SOURCE_DIR}/editors/${BM_PROCESSOR}")
    file(GLOB editor_sources CONFIGURE_DEPENDS "${editor_dir}/*.cpp")

    target_sources(${target} PRIVATE ${processor_sources} ${editor_sources})
    target_include_directories(${target} PUBLIC
        "${settings_dir}"
        "${PROJECT_SOURCE_DIR}/processors"
        "${PROJECT_SOURCE_DIR}/editors")
    target_link_libraries(${target}
        PUBLIC bm_processor_common bm_editors_common
        PRIVATE bm_warnings)

    if(BM_TO_DEVICE STREQUAL "")
        set(sends FALSE)
    else()
        set(sends TRUE)
    endif()
    if(BM_FROM_DEVICE STREQUAL "")
        set(takes FALSE)
    else()
        set(takes TRUE)
    endif()
    set_target_properties(${target} PROPERTIES
        BM_SENDS_TO_DEVICE ${sends}
        BM_TAKES_FROM_DEVICE ${takes}
        BM_TOGGLE ${BM_TOGGLE}
        BM_CHANNELS ${bm_channel_count}
        BM_LV2_URI "${BM_LV2_URI}"
        BM_FLUSHER "${bm_flusher_program}")
    set_property(GLOBAL APPEND PROPERTY BM_PLUGIN_TARGETS ${target})

    if("VST3" IN_LIST BM_FORMATS)
        _bm_add_vst3_bundle(${target} "${BM_NAME}")
    endif()
    if("LV2" IN_LIST BM_FORMATS)
        _bm_add_lv2_bundle(${target} "${BM_NAME}" "${BM_LV2_URI}")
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
    # clang leaves a sanitizer's runtime to the program that loads a sanitized bundle (JUCE links
    # bundles with --no-undefined).
    if(NOT BM_SANITIZER STREQUAL "" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_link_options(${target} PRIVATE "LINKER:-z,undefs")
    endif()
endfunction()

function(_bm_add_vst3_bundle target name)
    bm_use_patched_vst3_wrapper(${target}_VST3)
    _bm_export_only(${target}_VST3 "${PROJECT_SOURCE_DIR}/cmake/vst3.exports")
    install(TARGETS ${target}_VST3
        LIBRARY DESTINATION "${BM_VST3_INSTALL_DIR}/${name}.vst3/${BM_BUNDLE_ARCH_DIR}"
        COMPONENT vst3)
endfunction()

# The bundle <name>.lv2: the library, and the manifest, dsp and ui descriptions that JUCE's
# helper writes beside it after the link by loading the library (an instance created and
# destroyed, its device never opened).
function(_bm_add_lv2_bundle target name uri)
    # Debian's JUCE gives the wrapper a URI of its own (the plug-in's name) before it reads the
    # one juce_add_plugin writes: the wrapper's compile is given the plug-in's URI directly.
    target_compile_definitions(${target}_LV2 PRIVATE JucePlugin_LV2URI="${uri}")
    set_target_properties(${target}_LV2 PROPERTIES PREFIX "")
    bm_use_patched_lv2_wrapper(${target}_LV2)
    _bm_export_only(${target}_LV2 "${PROJECT_SOURCE_DIR}/cmake/lv2.exports")
    set(bundle "$<TARGET_FILE_DIR:${target}_LV2>")
    set(destination "${BM_LV2_INSTALL_DIR}/${name}.lv2")
    install(TARGETS ${target}_LV2 LIBRARY DESTINATION "${destination}" COMPONENT lv2)
    install(FILES "${bundle}/manifest.ttl" "${bundle}/dsp.ttl" "${bundle}/ui.ttl" DESTINATION "${destination}"
            COMPONENT lv2)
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
# as BM_VST3_<plug-in target>, BM_LV2_<plug-in target> and BM_AAX_<plug-in target> (paths of the
# shared libraries), and each plug-in's LV2 URI as BM_LV2_URI_<plug-in target>; it is built after
# the bundles.
function(bm_target_bundle_paths target)
    get_property(plugins GLOBAL PROPERTY BM_PLUGIN_TARGETS)
    foreach(plugin IN LISTS plugins)
        get_target_property(uri ${plugin} BM_LV2_URI)
        if(uri)
            target_compile_definitions(${target} PRIVATE BM_LV2_URI_${plugin}="${uri}")
        endif()
        foreach(format IN ITEMS VST3 LV2 AAX)
            if(TARGET ${plugin}_${format})
                target_compile_definitions(${target} PRIVATE BM_${format}_${plugin}="$<TARGET_FILE:${plugin}_${format}>")
                add_dependencies(${target} ${plugin}_${format})
            endif()
        endforeach()
    endforeach()
endfunction()

# bm_depend_on_flushers(<target>): <target> is built after every flusher of the plug-in table,
# which the plug-ins it runs start when they close.
function(bm_depend_on_flushers target)
    get_property(flushers GLOBAL PROPERTY BM_FLUSHER_TARGETS)
    foreach(flusher IN LISTS flushers)
        if(TARGET ${flusher})
            add_dependencies(${target} ${flusher})
        endif()
    endforeach()
endfunction()
