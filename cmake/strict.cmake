# Every target of ours links varo_strict: warnings are errors, and floating-point
# results keep the written order of operations (no contraction into FMA, no
# fast-math), so renders are bit for bit the same on every build.
add_library(varo_strict INTERFACE)
target_compile_options(varo_strict INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion -Werror
  -ffp-contract=off -fno-fast-math)
