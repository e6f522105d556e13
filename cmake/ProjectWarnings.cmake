# Warning flags for the project's own targets (JUCE's sources are compiled without them).
add_library(bm_warnings INTERFACE)
target_link_libraries(bm_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(bm_warnings INTERFACE -Werror=return-type)
