# The drift simulation of the duplex talkback, shared by its program (bench/) and its test
# (tests/drift/), whichever of the two the tree builds first declares it.
if(NOT TARGET bm_clock_drift_simulation)
    add_library(bm_clock_drift_simulation STATIC
        "${CMAKE_CURRENT_LIST_DIR}/StreamFaults.cpp"
        "${CMAKE_CURRENT_LIST_DIR}/DriftRun.cpp")
    target_include_directories(bm_clock_drift_simulation PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
    target_link_libraries(bm_clock_drift_simulation PUBLIC BrindlemoorTalkback PRIVATE bm_warnings)
endif()
