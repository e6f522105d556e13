# bm_add_stress_programs_target(): the target bm_stress_programs builds the test programs that hold
# a two-thread stress (a test whose name matches BM_STRESS_TEST_PATTERN, as ctest -R reads it) and
# the flushers their processors start, and nothing else: the ThreadSanitizer tree runs only those.
set(BM_STRESS_TEST_PATTERN "TwoThread|Stress" CACHE STRING "Names of the two-thread stress tests (a regular expression)")

function(bm_add_stress_programs_target)
    add_custom_target(bm_stress_programs)
    bm_project_targets(targets "${PROJECT_SOURCE_DIR}/tests")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "EXECUTABLE")
            continue()
        endif()
        bm_cxx_sources(sources ${target})
        foreach(source IN LISTS sources)
            file(STRINGS "${source}" stresses REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(.*(${BM_STRESS_TEST_PATTERN})")
            if(stresses)
                add_dependencies(bm_stress_programs ${target})
                break()
            endif()
        endforeach()
    endforeach()
    bm_depend_on_flushers(bm_stress_programs)
endfunction()
