# Links with mold, or else lld, when the compiler can use one: the test programs each link the
# whole JUCE library with its debug info, and the default linker takes several times as long.
include(CheckLinkerFlag)

set(BM_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: mold, else lld, else the compiler's default)")
if(BM_LINKER STREQUAL "")
    foreach(linker IN ITEMS mold lld)
        check_linker_flag(CXX "-fuse-ld=${linker}" BM_CAN_LINK_WITH_${linker})
        if(BM_CAN_LINK_WITH_${linker})
            add_link_options("-fuse-ld=${linker}")
            break()
        endif()
    endforeach()
else()
    add_link_options("-fuse-ld=${BM_LINKER}")
endif()
