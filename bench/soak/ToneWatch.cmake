# The soak's glitch watch, shared by its programs (bench/) and its test (tests/soak/),
# whichever of the two the tree builds first declares it.
if(NOT TARGET bm_tone_watch)
    add_library(bm_tone_watch STATIC "${CMAKE_CURRENT_LIST_DIR}/ToneWatch.cpp")
    target_include_directories(bm_tone_watch PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
    target_link_libraries(bm_tone_watch PRIVATE bm_warnings)
endif()
