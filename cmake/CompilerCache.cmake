# Every compile goes through ccache when it is installed, with the settings that let it cache
# precompiled headers (the headers' macros and newly written .gch files taken on trust; the build
# writes them before their users) and hit across clones: paths under the source tree are hashed
# relative to it, and debug info names them relative too.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(bm_ccache_launcher
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
            "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${bm_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${bm_ccache_launcher})
    add_compile_options("-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.")
endif()
