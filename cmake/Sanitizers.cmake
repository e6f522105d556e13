# One sanitizer build at a time, applied to every target (JUCE included), so that
# instrumented and uninstrumented code never meet in one binary.
if(BM_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(BM_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT BM_SANITIZER STREQUAL "")
    message(FATAL_ERROR "BM_SANITIZER must be empty, 'address' or 'thread'")
endif()

# A sanitizer's report needs functions, files and lines, not variables and types: line tables
# only, which compile and link much faster.
if(NOT BM_SANITIZER STREQUAL "")
    add_compile_options(-g1)
endif()

# Coverage for libFuzzer everywhere in the fuzzing tree; only fuzz targets link its main.
if(BM_BUILD_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
