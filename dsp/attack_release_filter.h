#pragma once

#include "dsp/typed_base_filter.h"

#include <stdexcept>

namespace Varo
{
// One-pole smoother whose weight depends on the direction of the change:
// `attack` while the input is at or above the previous output, `release`
// while it is below.
template <typename DataType>
class AttackReleaseFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit AttackReleaseFilter(int channels) : Parent(channels, channels) { this->output_history = 1; }
  ~AttackReleaseFilter() override = default;

  void set_attack(DataType new_attack)
  {
    if (!(new_attack > 0))
    {
      throw std::out_of_range("Attack factor must be strictly positive value");
    }
    attack = new_attack;
  }

  void set_release(DataType new_release)
  {
    if (!(new_release > 0))
    {
      throw std::out_of_range("Release factor must be strictly positive value");
    }
    release = new_release;
  }

protected:
  void process_samples(int64_t size) override
  {
    // Locals: a store through y could otherwise alias the weights every sample.
    const DataType rising = attack;
    const DataType falling = release;
    const DataType rising_fresh = 1 - rising;
    const DataType falling_fresh = 1 - falling;
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      for (int64_t i = 0; i < size; ++i)
      {
        // Both candidates, each in the written order, then a select: the
        // direction of a signal changes too often for a branch to predict.
        const DataType previous = y[i - 1];
        const DataType risen = rising_fresh * x[i] + rising * previous;
        const DataType fallen = falling_fresh * x[i] + falling * previous;
        // An unordered comparison (NaN) selects attack, like equality.
        y[i] = previous > x[i] ? fallen : risen;
      }
    }
  }

private:
  DataType attack = 1;
  DataType release = 1;
};

extern template class AttackReleaseFilter<double>;
} // namespace Varo
