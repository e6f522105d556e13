# Most of a project source's compile is reading JUCE's module headers. bm_precompile_juce_headers()
# (called once every folder is added) gives the project's libraries, programs and tests those
# headers precompiled, built once per tree and per kind of compile: a precompiled header serves
# only compiles with the same code generation flags (-fPIC for libraries, -fPIE for programs)
# and the same settings of the macros that the headers test (the VST3 host; the plug-in
# settings that a program linking a plug-in's code sees; -Wpedantic's). A kind with few sources keeps plain
# compiles, and so do the plug-ins' own code and JUCE's sources, which see per-plug-in settings.
# Any compile that cannot use its header says so (-Winvalid-pch, which CMake adds) and reads
# the headers instead.
option(BM_PRECOMPILE_JUCE_HEADERS "Precompile JUCE's module headers for the project's sources" ON)

set(BM_PRECOMPILED_JUCE_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_formats/juce_audio_formats.h>)

# Fewer sources than this of one kind do not repay their header's compile.
set(BM_PRECOMPILED_HEADER_MIN_SOURCES 6)

# bm_juce_compile_kind(<out> <target>): program|library - plain|plugin|host, or empty for a
# target that compiles nothing against the JUCE library or that keeps plain compiles.
function(bm_juce_compile_kind out target)
    set(${out} "" PARENT_SCOPE)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^bm_juce")
        return()
    endif()

    get_property(plugins GLOBAL PROPERTY BM_PLUGIN_TARGETS)
    bm_linked_targets(linked ${target})
    set(flavour)
    if(bm_juce_host IN_LIST linked)
        set(flavour host)
    elseif(bm_juce IN_LIST linked)
        set(flavour plain)
        foreach(plugin IN LISTS plugins)
            if(plugin IN_LIST linked OR plugin STREQUAL target)
                set(flavour plugin)
            endif()
        endforeach()
    endif()
    if(NOT flavour)
        return()
    endif()
    # A precompiled header serves only compiles of its default visibility (clang insists).
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(visibility STREQUAL "hidden")
        return()
    endif()

    # The project's warning flags include -Wpedantic, which changes a predefined macro.
    set(warnings)
    get_target_property(direct_links ${target} LINK_LIBRARIES)
    if(NOT bm_warnings IN_LIST direct_links)
        set(warnings -without-warnings)
    endif()

    if(type STREQUAL "EXECUTABLE")
        set(${out} program-${flavour}${warnings} PARENT_SCOPE)
    elseif(NOT flavour STREQUAL "plugin")
        set(${out} library-${flavour}${warnings} PARENT_SCOPE)
    endif()
endfunction()

# _bm_add_precompiled_juce_headers(<donor> <kind>): the target that compiles <kind>'s header.
function(_bm_add_precompiled_juce_headers donor kind)
    # A target precompiles headers for the languages of its sources: it needs one C++ source.
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${donor}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the precompiled JUCE headers.\n")
    add_library(${donor} OBJECT EXCLUDE_FROM_ALL "${source}")
    target_precompile_headers(${donor} PRIVATE ${BM_PRECOMPILED_JUCE_HEADERS})
    if(kind MATCHES "-host")
        target_link_libraries(${donor} PRIVATE bm_juce_host)
    else()
        target_link_libraries(${donor} PRIVATE bm_juce)
    endif()
    if(NOT kind MATCHES "-without-warnings$")
        target_link_libraries(${donor} PRIVATE bm_warnings)
    endif()
    if(kind MATCHES "-plugin")
        # What a program linking a plug-in's code sees of its settings, as far as JUCE's headers
        # test them; the settings that differ between plug-ins are left out.
        get_property(plugins GLOBAL PROPERTY BM_PLUGIN_TARGETS)
        list(GET plugins 0 plugin)
        get_target_property(settings ${plugin} INTERFACE_COMPILE_DEFINITIONS)
        list(FILTER settings INCLUDE REGEX "^JucePlugin_Enable_ARA=")
        target_compile_definitions(${donor} PRIVATE ${settings})
    endif()
    if(kind MATCHES "^program-")
        set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${donor} PRIVATE -fPIE)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Without a timestamp the header's compile can be cached.
        target_compile_options(${donor} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
endfunction()

function(bm_precompile_juce_headers)
    if(NOT BM_PRECOMPILE_JUCE_HEADERS)
        return()
    endif()
    bm_project_targets(targets)
    set(kinds)
    foreach(target IN LISTS targets)
        bm_juce_compile_kind(kind ${target})
        bm_cxx_sources(sources ${target})
        if(kind AND sources)
            list(APPEND kinds ${kind})
            list(APPEND users_${kind} ${target})
            list(LENGTH sources count)
            if(NOT DEFINED sources_${kind})
                set(sources_${kind} 0)
            endif()
            math(EXPR sources_${kind} "${sources_${kind}} + ${count}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES kinds)

    foreach(kind IN LISTS kinds)
        if(sources_${kind} LESS BM_PRECOMPILED_HEADER_MIN_SOURCES)
            continue()
        endif()
        set(donor bm_juce_headers_${kind})
        string(REPLACE "-" "_" donor "${donor}")
        _bm_add_precompiled_juce_headers(${donor} ${kind})
        foreach(user IN LISTS users_${kind})
            set_target_properties(${user} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
        endforeach()
    endforeach()
endfunction()
