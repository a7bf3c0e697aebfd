#pragma once

#include "products/expander/chain/expander_chain.h"
#include "support/reference_coefficients.h"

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
    : coefficients(settings), input(max_block + 1), power(max_block + 1), target(max_block + 1), gain(max_block + 1),
      product(max_block + 1)
  {
  }

  void process(const double* in, double* out, int64_t frames)
  {
    const auto size = static_cast<size_t>(frames);
    // Index 0 holds the previous block's last value, as the filters' history does.
    power[0] = power[size_before];
    gain[0] = gain[size_before];
    std::copy_n(in, size, input.begin() + 1);
    const double memory = coefficients.memory;
    for (size_t i = 1; i <= size; ++i)
    {
      power[i] = (1 - memory) * input[i] * input[i] + memory * power[i - 1];
    }
    for (size_t i = 1; i <= size; ++i)
    {
      target[i] = coefficients.Gain(power[i]);
    }
    const double attack = coefficients.attack, release = coefficients.release;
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
  Testing::ReferenceCoefficients coefficients;
  std::vector<double> input, power, target, gain, product;
  size_t size_before = 0;
};
} // namespace Varo::Bench
