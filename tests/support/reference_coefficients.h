#pragma once

#include "dsp/exp10.h"
#include "products/expander/chain/expander_chain.h"

#include <cmath>
#include <vector>

namespace Varo::Testing
{
// The expander's coefficients and its 65,536 gains written out from the plain
// settings, for references that run the arithmetic without the filters. Ten is
// raised to the exponents as the library does it; the gain curve's own tests
// hold that against the C library's pow.
struct ReferenceCoefficients
{
  explicit ReferenceCoefficients(const ExpanderSettings& settings)
    : memory(std::exp(-1 / (0.001 * settings.sample_rate))),
      attack(std::exp(-1 / ((settings.attack * 0.001) * settings.sample_rate))),
      release(std::exp(-1 / ((settings.release * 0.001) * settings.sample_rate))),
      inverse_threshold(1 / std::pow(10.0, settings.threshold / 10)), table(65536, 0.0)
  {
    const double softness = std::pow(10.0, settings.softness);
    for (int k = 1; k < 65536; ++k)
    {
      const double level = std::log10(k * 0.0009765625) * -10.0;
      const double knee = std::sqrt(level * level + softness);
      table[k] = ((knee + level) / -40.0) * (settings.slope - 1.0);
    }
    exp10_in_place(table.data() + 1, 65535);
  }

  // The gain for a power, looked up as the gain curve does.
  double Gain(double power) const
  {
    const double position = inverse_threshold * power * 1024;
    int64_t index = position > -2147483649.0 && position < 2147483648.0 ? static_cast<int32_t>(position) : -1;
    return table[index < 0 || index > 65535 ? 65535 : static_cast<size_t>(index)];
  }

  double memory, attack, release, inverse_threshold;
  std::vector<double> table;
};
} // namespace Varo::Testing
