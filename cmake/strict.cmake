# Every target of ours links varo_strict: the warnings we hold the code to, and
# floating-point results that keep the written order of operations (no
# contraction into FMA, no fast-math), so renders are bit for bit the same on
# every build. Our scripts and CI build with VARO_WERROR=ON, so that a warning
# fails them; users and packagers with another compiler get warnings only.
option(VARO_WERROR "Treat warnings as errors" OFF)
add_library(varo_strict INTERFACE)
target_compile_options(varo_strict INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion
  $<$<BOOL:${VARO_WERROR}>:-Werror>
  -ffp-contract=off -fno-fast-math)
