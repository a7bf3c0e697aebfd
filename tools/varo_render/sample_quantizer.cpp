#include "tools/varo_render/sample_quantizer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace Varo
{
int IntegerBits(int subtype)
{
  switch (subtype)
  {
  case SF_FORMAT_PCM_S8:
  case SF_FORMAT_PCM_U8:
  case SF_FORMAT_DPCM_8: return 8;
  case SF_FORMAT_DWVW_12: return 12;
  case SF_FORMAT_PCM_16:
  case SF_FORMAT_ALAC_16:
  case SF_FORMAT_DWVW_16:
  case SF_FORMAT_DPCM_16: return 16;
  case SF_FORMAT_ALAC_20: return 20;
  case SF_FORMAT_PCM_24:
  case SF_FORMAT_ALAC_24:
  case SF_FORMAT_DWVW_24: return 24;
  case SF_FORMAT_PCM_32:
  case SF_FORMAT_ALAC_32: return 32;
  default: return 0;
  }
}

SampleQuantizer::SampleQuantizer(int bits, bool dither)
  : bits(bits), scale(std::ldexp(1.0, bits - 1)), lowest(-scale), highest(scale - 1), dithering(dither && bits <= 16)
{
}

// SplitMix64: small, fast, and the same sequence on every platform.
double SampleQuantizer::NextUniform()
{
  std::uint64_t z = (random_state += 0x9E3779B97F4A7C15);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void SampleQuantizer::Quantize(std::span<const double> samples, std::span<std::int32_t> integers)
{
  const std::int64_t unit = std::int64_t{1} << (32 - bits);
  // Copies the loop can keep in registers.
  const double low = lowest;
  const double high = highest;
  const double factor = scale;
  const auto nearest = [low, high](double step)
  {
    // Also NaN, which fails every comparison and becomes silence.
    step = step == step ? std::min(std::max(step, low), high) : 0.0;
    // Halves away from zero; a value on the grid stays itself. No library call in the loop.
    return static_cast<std::int64_t>(step + std::copysign(0.5, step));
  };
  if (!dithering)
  {
    for (std::size_t index = 0; index < samples.size(); ++index)
    {
      // Multiplying keeps the shift of a negative value well defined.
      integers[index] = static_cast<std::int32_t>(nearest(samples[index] * factor) * unit);
    }
    return;
  }
  for (std::size_t index = 0; index < samples.size(); ++index)
  {
    double step = samples[index] * factor;
    if (step != std::trunc(step))
    {
      const double first = NextUniform();
      step += first - NextUniform();
    }
    integers[index] = static_cast<std::int32_t>(nearest(step) * unit);
  }
}
} // namespace Varo
