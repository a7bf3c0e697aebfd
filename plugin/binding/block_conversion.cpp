#include "plugin/binding/block_conversion.h"

#include "plugin/binding/sample_guard.h"

#include "dsp/cpu_features.h"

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
    const auto bits = std::bit_cast<Bits>(in[i]);
    out[i] = std::bit_cast<Sample>((bits & exponent) == exponent ? Bits{0} : bits);
  }
}

constexpr uint32_t float_exponent = 0x7F800000;
constexpr uint64_t double_exponent = 0x7FF0000000000000;

bool widen_baseline(const float* in, double* out, int32_t count)
{
  return widen_loop(in, out, count);
}

[[gnu::target("avx2")]] bool widen_avx2(const float* in, double* out, int32_t count)
{
  return widen_loop(in, out, count);
}

bool check_baseline(const double* samples, int32_t count)
{
  return check_loop(samples, count);
}

[[gnu::target("avx2")]] bool check_avx2(const double* samples, int32_t count)
{
  return check_loop(samples, count);
}

void narrow_baseline(const double* in, float* out, int32_t count)
{
  narrow_loop(in, out, count);
}

[[gnu::target("avx2")]] void narrow_avx2(const double* in, float* out, int32_t count)
{
  narrow_loop(in, out, count);
}
void copy_finite_baseline(const float* in, float* out, int32_t count)
{
  copy_finite_loop<float, uint32_t, float_exponent>(in, out, count);
}

[[gnu::target("avx2")]] void copy_finite_avx2(const float* in, float* out, int32_t count)
{
  copy_finite_loop<float, uint32_t, float_exponent>(in, out, count);
}

void copy_finite_baseline(const double* in, double* out, int32_t count)
{
  copy_finite_loop<double, uint64_t, double_exponent>(in, out, count);
}

[[gnu::target("avx2")]] void copy_finite_avx2(const double* in, double* out, int32_t count)
{
  copy_finite_loop<double, uint64_t, double_exponent>(in, out, count);
}
} // namespace

bool WidenAndCheck(const float* in, double* out, int32_t count)
{
  return cpu_has_avx2() ? widen_avx2(in, out, count) : widen_baseline(in, out, count);
}

bool AllGuarded(const double* samples, int32_t count)
{
  return cpu_has_avx2() ? check_avx2(samples, count) : check_baseline(samples, count);
}

void NarrowSamples(const double* in, float* out, int32_t count)
{
  cpu_has_avx2() ? narrow_avx2(in, out, count) : narrow_baseline(in, out, count);
}

void CopyFiniteSamples(const float* in, float* out, int32_t count)
{
  cpu_has_avx2() ? copy_finite_avx2(in, out, count) : copy_finite_baseline(in, out, count);
}

void CopyFiniteSamples(const double* in, double* out, int32_t count)
{
  cpu_has_avx2() ? copy_finite_avx2(in, out, count) : copy_finite_baseline(in, out, count);
}

const void* HostChannel(const Vst::AudioBusBuffers* bus, bool single, int channel, int32_t offset)
{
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
      std::transform(scratch, scratch + frames, scratch, GuardSample);
    }
    return scratch;
  }
  const auto* samples = static_cast<const double*>(host_array);
  if (AllGuarded(samples, frames))
  {
    return samples;
  }
  std::transform(samples, samples + frames, scratch, GuardSample);
  return scratch;
}
} // namespace Varo
