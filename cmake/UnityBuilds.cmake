# The targets that read the precompiled JUCE headers also compile their sources in batches
# (unity builds): loading the precompiled header takes about as long as compiling a source's
# own code, and a batch loads it once. The plug-ins' own code and JUCE's sources keep one
# compile per source.
option(BM_UNITY_BUILDS "Compile the project's sources in batches" ON)
set(BM_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch in unity builds")

# Sources that cannot share a batch with the others of their target: both they and another
# define a helper of the same name in an unnamed namespace, or they read X11's event types
# next to framework headers that X11's macros break.
set(BM_UNITY_SOLO_SOURCES
    testing/gui/EditorClosing.cpp
    tools/soak/SoakHost.cpp
    tests/resources/EditorMockupTests.cpp
    tests/devices/BmdevTests.cpp
    tests/identity/AaxStandInTests.cpp
    tools/bmdev/WavFiles.cpp
    widgets/PeakReadout.cpp)

function(bm_unity_build_juce_users)
    if(NOT BM_UNITY_BUILDS)
        return()
    endif()
    bm_project_targets(targets)
    foreach(target IN LISTS targets)
        bm_juce_compile_kind(kind ${target})
        bm_cxx_sources(sources ${target})
        list(LENGTH sources count)
        if(NOT kind OR count LESS 2)
            continue()
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BM_UNITY_BATCH_SIZE})
        # A batch includes its sources as if they were headers, and GCC then takes a test
        # fixture in an unnamed namespace for a header's class with an internal base.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        foreach(solo IN LISTS BM_UNITY_SOLO_SOURCES)
            if("${PROJECT_SOURCE_DIR}/${solo}" IN_LIST sources)
                set_source_files_properties("${PROJECT_SOURCE_DIR}/${solo}" TARGET_DIRECTORY ${target}
                                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endforeach()
endfunction()
