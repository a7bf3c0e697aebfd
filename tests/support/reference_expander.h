#pragma once

#include "dsp/exp10.h"
#include "dsp/expander_chain.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Varo::Testing
{
// The expander's arithmetic written as one loop over the block, with nothing
// of the filter graph: the reference that the graph must match bit for bit.
class ReferenceExpander
{
public:
  explicit ReferenceExpander(const ExpanderSettings& settings)
    : memory(std::exp(-1 / (0.001 * settings.sample_rate))),
      attack(std::exp(-1 / ((settings.attack * 0.001) * settings.sample_rate))),
      release(std::exp(-1 / ((settings.release * 0.001) * settings.sample_rate))),
      inverse_threshold(1 / std::pow(10.0, settings.threshold / 10)), table(65536, 0.0)
  {
    // Ten is raised to the exponents as the library does it; the tests of the
    // gain curve hold that against the C library's pow.
    const double softness = std::pow(10.0, settings.softness);
    for (int k = 1; k < 65536; ++k)
    {
      const double level = std::log10(k * 0.0009765625) * -10.0;
      const double knee = std::sqrt(level * level + softness);
      table[k] = ((knee + level) / -40.0) * (settings.slope - 1.0);
    }
    exp10_in_place(table.data() + 1, 65535);
  }

  void process(const double* input, double* output, int64_t frames)
  {
    for (int64_t i = 0; i < frames; ++i)
    {
      const double x = input[i];
      power = (1 - memory) * x * x + memory * power;
      const double position = inverse_threshold * power * 1024;
      int64_t index = position > -2147483649.0 && position < 2147483648.0 ? static_cast<int32_t>(position) : -1;
      if (index < 0 || index > 65535)
      {
        index = 65535;
      }
      const double target = table[static_cast<size_t>(index)];
      const double w = gain > target ? release : attack;
      gain = (1 - w) * target + w * gain;
      output[i] = gain * x;
    }
  }

private:
  double memory, attack, release, inverse_threshold;
  std::vector<double> table;
  double power = 0;
  double gain = 0;
};
} // namespace Varo::Testing
