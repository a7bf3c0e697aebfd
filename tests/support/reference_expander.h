#pragma once

#include "products/expander/chain/expander_chain.h"
#include "support/reference_coefficients.h"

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
  explicit ReferenceExpander(const ExpanderSettings& settings) : coefficients(settings) {}

  void process(const double* input, double* output, int64_t frames)
  {
    for (int64_t i = 0; i < frames; ++i)
    {
      const double x = input[i];
      const double m = coefficients.memory;
      power = (1 - m) * x * x + m * power;
      const double target = coefficients.Gain(power);
      const double w = gain > target ? coefficients.release : coefficients.attack;
      gain = (1 - w) * target + w * gain;
      output[i] = gain * x;
    }
  }

private:
  ReferenceCoefficients coefficients;
  double power = 0;
  double gain = 0;
};
} // namespace Varo::Testing
