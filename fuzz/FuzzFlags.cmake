# Flags of a fuzzing build, included from the top level before any target exists: every
# library the fuzzers reach is built with libFuzzer's coverage and the sanitizers, so
# that a fault deep inside a reader stops the run where it happens.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TESSALINE_FUZZ needs clang: configure with CXX=clang++ (fuzz/run.sh does)")
endif()
if(TESSALINE_SANITIZE)
    message(FATAL_ERROR "TESSALINE_FUZZ brings its own sanitizers; leave TESSALINE_SANITIZE off")
endif()

# -O1 keeps the runs fast enough to explore while the stacks stay readable.
# Qt comes from Debian, built with gcc; clang-built code shares its libstdc++ and its
# C++ ABI, so UBSan's type checks (vptr) see Qt's type information as their own.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -O1 -g)
add_link_options(-fsanitize=address,undefined)
