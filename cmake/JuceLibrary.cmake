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
