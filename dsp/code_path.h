#pragma once

namespace Varo
{
// The loops that vectorise are compiled twice from one body, for baseline
// x86-64 and for AVX2 (without FMA, and never contracted: -ffp-contract=off),
// and both give the same bits. The path is chosen once, as the library
// loads: AVX2 where the processor runs it, unless the environment variable
// VARO_CODE_PATH says "baseline". Tests switch paths with set_code_path.
enum class CodePath
{
  baseline,
  avx2
};

namespace Detail
{
// Baseline until the choice is made at load, so that no earlier caller can
// run code the processor lacks.
extern CodePath chosen_code_path;
} // namespace Detail

inline CodePath code_path()
{
  return Detail::chosen_code_path;
}

// Whether this processor runs `path`.
bool code_path_runs(CodePath path);

// For tests: every later call takes `path`, when this processor runs it.
// Answers whether it does.
bool set_code_path(CodePath path);

// `body(arguments...)`, compiled into each path and called on the chosen
// one. `body` is a lambda marked __attribute__((always_inline)), so that its
// loops are compiled within each path's function.
template <typename Body, typename... Arguments>
[[gnu::noinline]] auto on_baseline(Body body, Arguments... arguments)
{
  return body(arguments...);
}

template <typename Body, typename... Arguments>
[[gnu::target("avx2"), gnu::noinline]] auto on_avx2(Body body, Arguments... arguments)
{
  return body(arguments...);
}

template <typename Body, typename... Arguments>
[[gnu::always_inline]] inline auto on_code_path(Body body, Arguments... arguments)
{
  return code_path() == CodePath::avx2 ? on_avx2(body, arguments...) : on_baseline(body, arguments...);
}

// The same for a loop the compiler does not vectorise by itself: `avx2`, a
// lambda marked __attribute__((target("avx2"), always_inline)), writes it
// with AVX2's intrinsics and must give `baseline`'s bits.
template <typename Baseline, typename Avx2, typename... Arguments>
[[gnu::always_inline]] inline auto on_either_path(Baseline baseline, Avx2 avx2, Arguments... arguments)
{
  return code_path() == CodePath::avx2 ? on_avx2(avx2, arguments...) : on_baseline(baseline, arguments...);
}
} // namespace Varo
