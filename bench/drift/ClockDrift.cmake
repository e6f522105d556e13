# The drift simulation, built once per plug-in it runs (bm_clock_drift_simulation_<plug-in>),
# shared by the measurement (bench/) and the tests (tests/drift/), whichever of the two the
# tree builds first declares it.
function(bm_clock_drift_simulation plugin)
    set(target bm_clock_drift_simulation_${plugin})
    if(NOT TARGET ${target})
        add_library(${target} STATIC
            "${PROJECT_SOURCE_DIR}/bench/drift/StreamFaults.cpp"
            "${PROJECT_SOURCE_DIR}/bench/drift/TonePurity.cpp"
            "${PROJECT_SOURCE_DIR}/bench/drift/DriftRun.cpp")
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/bench/drift")
        target_link_libraries(${target} PUBLIC ${plugin} PRIVATE bm_warnings)
    endif()
endfunction()
