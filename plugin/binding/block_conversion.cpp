/*
 * Moves sample blocks between a host's buffers and double-precision processing. HostChannel finds
 * a channel's array, and GuardedInput turns such an array into one the filters can read: one pass
 * checks the samples, widening floats on the way, and a second pass through GuardSample runs only
 * when the check fails. The loops sit in inline helpers that the public functions hand to
 * on_code_path. No state is kept between calls.
 */
#include "plugin/binding/block_conversion.h"

#include "plugin/binding/sample_guard.h"

#include "dsp/code_path.h"

#include <algorithm>
#include <bit>

namespace Varo
{
namespace
{
[[gnu::always_inline]] inline bool widen_loop(const float* in, double* out, int32_t count)
{
  uint64_t beyond = 0;
  for (int32_t i = 0; i < count; ++i)
  {
    out[i] = in[i];
    // The verdict is the top bit alone: OR keeps it once a sample has set it, so the loop needs no
    // early exit or branch. A count of 0 answers true.
    beyond |= GuardLimitExcess(out[i]);
  }
  return beyond >> 63 == 0;
}

[[gnu::always_inline]] inline bool check_loop(const double* samples, int32_t count)
{
  uint64_t beyond = 0;
  for (int32_t i = 0; i < count; ++i)
  {
    beyond |= GuardLimitExcess(samples[i]);
  }
  return beyond >> 63 == 0;
}

[[gnu::always_inline]] inline void narrow_loop(const double* in, float* out, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
  {
    out[i] = static_cast<float>(in[i]);
  }
}

// On the bits alone: no floating-point operation touches a sample, so no
// flush-to-zero mode can change one.
template <typename Sample, typename Bits, Bits exponent>
[[gnu::always_inline]] inline void copy_finite_loop(const Sample* in, Sample* out, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
  {
    // An exponent of all ones means NaN or infinity. For float, 1.0 is 0x3F800000 and passes
    // unchanged, while minus infinity, 0xFF800000, masks to 0x7F800000 and becomes plus zero.
    const auto bits = std::bit_cast<Bits>(in[i]);
    out[i] = std::bit_cast<Sample>((bits & exponent) == exponent ? Bits{0} : bits);
  }
}

constexpr uint32_t float_exponent = 0x7F800000;
constexpr uint64_t double_exponent = 0x7FF0000000000000;

} // namespace

bool WidenAndCheck(const float* in, double* out, int32_t count)
{
  // The lambda and the loop are both forced inline so that the loop is compiled as part of the
  // code path that runs it.
  return on_code_path(
    [](auto... arguments) __attribute__((always_inline)) { return widen_loop(arguments...); }, in, out, count);
}

bool AllGuarded(const double* samples, int32_t count)
{
  return on_code_path(
    [](auto... arguments) __attribute__((always_inline)) { return check_loop(arguments...); }, samples, count);
}

void NarrowSamples(const double* in, float* out, int32_t count)
{
  on_code_path(
    [](auto... arguments) __attribute__((always_inline)) { narrow_loop(arguments...); }, in, out, count);
}

void CopyFiniteSamples(const float* in, float* out, int32_t count)
{
  on_code_path(
    [](auto... arguments)
      __attribute__((always_inline)) { copy_finite_loop<float, uint32_t, float_exponent>(arguments...); },
    in, out, count);
}

void CopyFiniteSamples(const double* in, double* out, int32_t count)
{
  on_code_path(
    [](auto... arguments)
      __attribute__((always_inline)) { copy_finite_loop<double, uint64_t, double_exponent>(arguments...); },
    in, out, count);
}

const void* HostChannel(const Vst::AudioBusBuffers* bus, bool single, int channel, int32_t offset)
{
  // Testing channelBuffers32 serves double precision too, since VST 3 keeps both array pointers in
  // one union.
  if (bus == nullptr || bus->channelBuffers32 == nullptr || channel >= bus->numChannels)
  {
    return nullptr;
  }
  if (single)
  {
    const float* samples = bus->channelBuffers32[channel];
    return samples != nullptr ? samples + offset : nullptr;
  }
  const double* samples = bus->channelBuffers64[channel];
  return samples != nullptr ? samples + offset : nullptr;
}

const double* GuardedInput(const void* host_array, bool single, int32_t frames, double* scratch)
{
  if (host_array == nullptr)
  {
    std::fill_n(scratch, frames, 0.0);
    return scratch;
  }
  if (single)
  {
    if (!WidenAndCheck(static_cast<const float*>(host_array), scratch, frames))
    {
      // The samples are already widened, so the guard rewrites scratch in place.
      std::transform(scratch, scratch + frames, scratch, GuardSample);
    }
    return scratch;
  }
  const auto* samples = static_cast<const double*>(host_array);
  if (AllGuarded(samples, frames))
  {
    // The result is the host's own memory here, so callers must not count on scratch being filled.
    return samples;
  }
  std::transform(samples, samples + frames, scratch, GuardSample);
  return scratch;
}
} // namespace Varo
