# JUCE's modules compiled once into one static library that every plug-in, program,
# test and benchmark links. The plug-in client wrappers are not part of it: they read
# each plug-in's own JucePlugin_* settings and are compiled per plug-in.

set(BM_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_ALSA=0
    JUCE_JACK=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

set(BM_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_graphics
    juce::juce_gui_basics)

# bm_add_juce_library(<target> [extra definitions...]) builds one static JUCE library.
# Everything compiled against it sees the same module set and settings through its
# interface, so the headers that consumers read agree with the compiled code.
function(bm_add_juce_library target)
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE ${BM_JUCE_MODULES}
        PUBLIC juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(${target} PUBLIC ${BM_JUCE_DEFINITIONS} ${ARGN})
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE
        $<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,INCLUDE,^JUCE_MODULE_AVAILABLE_|^JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED|DEBUG=1$>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

bm_add_juce_library(bm_juce)

set(BM_JUCE_HOST_DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)

# bm_add_juce_host_library() declares bm_juce_host, the same library with JUCE's VST3 and LV2 hosts, for
# the programs that load the bundles (tests and the demonstration), never for a plug-in. Only
# the processors module reads the host setting, so bm_juce_host compiles that module again and
# shares every other module's objects with bm_juce.
function(bm_add_juce_host_library)
    if(TARGET bm_juce_host)
        return()
    endif()
    get_target_property(processors_sources juce::juce_audio_processors INTERFACE_SOURCES)
    add_library(bm_juce_host_processors OBJECT EXCLUDE_FROM_ALL ${processors_sources})
    target_compile_definitions(bm_juce_host_processors PRIVATE
        $<TARGET_PROPERTY:bm_juce,COMPILE_DEFINITIONS> ${BM_JUCE_HOST_DEFINITIONS})
    target_include_directories(bm_juce_host_processors PRIVATE $<TARGET_PROPERTY:bm_juce,INCLUDE_DIRECTORIES>)
    target_link_libraries(bm_juce_host_processors PRIVATE juce::juce_recommended_config_flags)
    # JUCE's LV2 host carries the LV2 SDK's C sources (serd, sord, lilv) compiled as C++; they call
    # their callbacks through pointers of another prototype, which clang's UndefinedBehaviorSanitizer
    # reports at every bundle scan. gcc has no such check: the two sanitizer trees judge alike.
    target_compile_options(bm_juce_host_processors PRIVATE
        $<$<AND:$<CXX_COMPILER_ID:Clang>,$<BOOL:${BM_SANITIZER}>>:-fno-sanitize=function>)
    set_target_properties(bm_juce_host_processors PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)

    set(processors_objects "/juce_audio_processors/juce_audio_processors[^/]*\\.o$")
    add_library(bm_juce_host STATIC EXCLUDE_FROM_ALL
        $<FILTER:$<TARGET_OBJECTS:bm_juce>,EXCLUDE,${processors_objects}>
        $<TARGET_OBJECTS:bm_juce_host_processors>)
    list(TRANSFORM BM_JUCE_MODULES REPLACE "(.+)" "$<LINK_ONLY:\\1>" OUTPUT_VARIABLE module_links)
    target_link_libraries(bm_juce_host
        INTERFACE ${module_links}
        PUBLIC juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_include_directories(bm_juce_host INTERFACE $<TARGET_PROPERTY:bm_juce,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(bm_juce_host INTERFACE
        $<TARGET_PROPERTY:bm_juce,INTERFACE_COMPILE_DEFINITIONS> ${BM_JUCE_HOST_DEFINITIONS})
endfunction()
