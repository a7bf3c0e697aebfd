#pragma once

#include <cstdint>
#include <span>

namespace Varo
{
// The bits of an encoding that libsndfile stores as integers (PCM, ALAC,
// DWVW, DPCM), or 0 for the others (float, the companding and lossy codecs).
int IntegerBits(int subtype);

// Turns samples in [-1, 1) into integers of `bits` bits, left-justified in 32
// bits as libsndfile takes them. A sample on the integer grid stays as it is
// (so silence and untouched audio come through bit for bit); any other is
// rounded to the nearest step (halves away from zero), after TPDF dither (the
// difference of two uniform random values, less than a step either way) when
// `dither` is set and the target has 16 bits or fewer. Samples beyond full
// scale are clipped. Dither comes from a fixed seed: the same render gives the
// same file.
class SampleQuantizer
{
public:
  SampleQuantizer(int bits, bool dither);

  bool dithers() const { return dithering; }

  void Quantize(std::span<const double> samples, std::span<std::int32_t> integers);

private:
  double NextUniform();

  int bits;
  double scale;
  double lowest;
  double highest;
  bool dithering;
  std::uint64_t random_state = 0x9E3779B97F4A7C15;
};
} // namespace Varo
