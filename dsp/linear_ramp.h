#pragma once

#include <algorithm>
#include <cstdint>

namespace Varo
{
// A value that moves to a new target in a straight line over a fixed number
// of samples and then sits exactly on it. The value at each sample depends
// only on how many samples the ramp has run, so blocks of any size give the
// same values.
template <typename DataType>
class LinearRamp
{
public:
  // A new length, at least one sample, applies from the next change of target.
  void set_length(int64_t samples) { length = std::max<int64_t>(1, samples); }

  // Starts from the current value; the same target again changes nothing.
  void set_target(DataType value)
  {
    if (value == target)
    {
      return;
    }
    start = current();
    target = value;
    step = (target - start) / static_cast<DataType>(length);
    position = 0;
    remaining = length;
  }

  // Jumps to the target.
  void settle() { remaining = 0; }
  void jump_to(DataType value)
  {
    target = value;
    remaining = 0;
  }

  bool moving() const { return remaining > 0; }
  // How many of the next samples still move.
  int64_t moving_samples() const { return remaining; }
  DataType final_value() const { return target; }
  DataType current() const { return remaining > 0 ? start + step * static_cast<DataType>(position) : target; }

  // The value of the next sample, advancing by one.
  DataType next()
  {
    if (remaining <= 0)
    {
      return target;
    }
    ++position;
    --remaining;
    return remaining == 0 ? target : start + step * static_cast<DataType>(position);
  }

private:
  DataType start = 0;
  DataType target = 0;
  DataType step = 0;
  int64_t position = 0;
  int64_t remaining = 0;
  int64_t length = 1;
};
} // namespace Varo
