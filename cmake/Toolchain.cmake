# Compiler settings shared by every target of ours.

find_program(OSKA_CCACHE ccache)
if(OSKA_CCACHE)
    # One cache for every checkout: paths are made relative to the source folder, and the
    # precompiled header is allowed to hit.
    set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,locale
        CCACHE_NOHASHDIR=1 ${OSKA_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

find_program(OSKA_MOLD mold)
if(OSKA_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# The debug build links every test program statically against the whole engine; compressing the
# line tables keeps a checkout's build folder about a third smaller without losing them.
add_link_options($<$<CONFIG:Debug>:-Wl,--compress-debug-sections=zlib>)

# SDL's compile flags define _REENTRANT for whatever links it; defining it everywhere keeps one
# precompiled header valid for every test program.
add_compile_definitions(_REENTRANT)

# Results must be the same on every peer: no contraction into fused multiply-adds, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Warnings are errors in our code; third-party headers come in as system headers.
set(OSKA_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports these inside libstdc++'s own string and vector code at -O2 and above,
    # where no bound is broken (false positives of its value-range analysis).
    list(APPEND OSKA_WARNINGS -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # libstdc++ 12's std::stable_sort calls get_temporary_buffer, which its own header marks
    # deprecated in C++20; Clang reports it there at every use. Whether a forward declaration says
    # class or struct matters only to the Microsoft ABI.
    list(APPEND OSKA_WARNINGS -Wno-gnu-zero-variadic-macro-arguments -Wno-deprecated-declarations
         -Wno-mismatched-tags)
    add_compile_options(-Xclang -fno-pch-timestamp)
endif()
