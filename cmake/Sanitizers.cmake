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

# The AddressSanitizer tree built by clang also builds the saved-state fuzzer: its code carries
# libFuzzer's coverage (the fuzzer links the plug-in, and through it nearly everything), and only
# the fuzzer links libFuzzer's main. The tests run the same objects.
set(BM_FUZZING OFF)
if(BM_SANITIZER STREQUAL "address" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(BM_FUZZING ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
