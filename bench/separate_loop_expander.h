#pragma once

#include "dsp/exp10.h"
#include "dsp/expander_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Varo::Bench
{
// The expander's six stages as six plain loops over the block, one after the
// other, with no graph around them: what the filter graph costs is the
// difference to this.
class SeparateLoopExpander
{
public:
  SeparateLoopExpander(const ExpanderSettings& settings, size_t max_block)
    : memory(std::exp(-1 / (0.001 * settings.sample_rate))),
      attack(std::exp(-1 / ((settings.attack * 0.001) * settings.sample_rate))),
      release(std::exp(-1 / ((settings.release * 0.001) * settings.sample_rate))),
      inverse_threshold(1 / std::pow(10.0, settings.threshold / 10)), table(65536, 0.0), input(max_block + 1),
      power(max_block + 1), target(max_block + 1), gain(max_block + 1), product(max_block + 1)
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

  void process(const double* in, double* out, int64_t frames)
  {
    const auto size = static_cast<size_t>(frames);
    // Index 0 holds the previous block's last value, as the filters' history does.
    power[0] = power[size_before];
    gain[0] = gain[size_before];
    std::copy_n(in, size, input.begin() + 1);
    for (size_t i = 1; i <= size; ++i)
    {
      power[i] = (1 - memory) * input[i] * input[i] + memory * power[i - 1];
    }
    for (size_t i = 1; i <= size; ++i)
    {
      const double position = inverse_threshold * power[i] * 1024;
      int32_t index = position > -2147483649.0 && position < 2147483648.0 ? static_cast<int32_t>(position) : -1;
      target[i] = table[index < 0 || index > 65535 ? 65535 : static_cast<size_t>(index)];
    }
    for (size_t i = 1; i <= size; ++i)
    {
      const double w = gain[i - 1] > target[i] ? release : attack;
      gain[i] = (1 - w) * target[i] + w * gain[i - 1];
    }
    for (size_t i = 1; i <= size; ++i)
    {
      product[i] = gain[i] * input[i];
    }
    std::copy_n(product.begin() + 1, size, out);
    size_before = size;
  }

private:
  double memory, attack, release, inverse_threshold;
  std::vector<double> table;
  std::vector<double> input, power, target, gain, product;
  size_t size_before = 0;
};
} // namespace Varo::Bench
