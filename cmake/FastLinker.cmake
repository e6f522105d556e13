# Links with mold, or else lld, when the compiler can use one: the test programs each link the
# whole JUCE library with its debug info, and the default linker takes several times as long.
include(CheckLinkerFlag)

set(BM_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: mold, else lld, else the compiler's default)")
# ThreadSanitizer programs linked by mold may fail to load ("cannot apply additional memory
# protection after relocation"): that tree links with lld.
set(bm_fast_linkers mold lld)
if(BM_SANITIZER STREQUAL "thread")
    set(bm_fast_linkers lld)
endif()

if(BM_LINKER STREQUAL "")
    foreach(linker IN ITEMS ${bm_fast_linkers})
        check_linker_flag(CXX "-fuse-ld=${linker}" BM_CAN_LINK_WITH_${linker})
        if(BM_CAN_LINK_WITH_${linker})
            add_link_options("-fuse-ld=${linker}")
            break()
        endif()
    endforeach()
else()
    add_link_options("-fuse-ld=${BM_LINKER}")
endif()
