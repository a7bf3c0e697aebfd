#pragma once

#include "linear_ramp.h"
#include "copy_samples.h"
#include "typed_base_filter.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Varo
{
// The output stage of an effect, channel by channel: input 3c is the
// processed (wet) signal, 3c + 1 the unprocessed (dry) one, 3c + 2 a signal
// to listen to instead. Output c is
//   ((dry (1 - mix) + wet mix) (1 - listen) + monitor listen) gain,
// crossfaded to the dry signal by the bypass. Mix, gain and listen glide to
// new values over the glide time, the bypass over its own fade time; once
// they settle, a bypassed output is the dry input bit for bit. Outputs are
// kept within the largest finite magnitude, so no gain overflows them.
template <typename DataType>
class DryWetFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit DryWetFilter(int channels) : Parent(3 * channels, channels)
  {
    mix.jump_to(1);
    gain.jump_to(1);
  }
  ~DryWetFilter() override = default;

  void set_mix(DataType fraction)
  {
    if (!(fraction >= 0 && fraction <= 1))
    {
      throw std::out_of_range("Mix must lie between 0 and 1");
    }
    mix.set_target(fraction);
  }

  void set_gain(DataType factor)
  {
    if (!(factor >= 0 && factor <= std::numeric_limits<DataType>::max()))
    {
      throw std::out_of_range("Gain must be a finite factor of 0 or more");
    }
    gain.set_target(factor);
  }

  void set_listen(bool on) { listen.set_target(on ? 1 : 0); }
  void set_bypass(bool on) { bypass.set_target(on ? 1 : 0); }

  // Apply from the next change.
  void set_glide(int64_t samples)
  {
    check_length(samples);
    mix.set_length(samples);
    gain.set_length(samples);
    listen.set_length(samples);
  }

  void set_bypass_fade(int64_t samples)
  {
    check_length(samples);
    bypass.set_length(samples);
  }

  // Every value at its target.
  void reset()
  {
    mix.settle();
    gain.settle();
    listen.settle();
    bypass.settle();
  }

protected:
  void process_samples(int64_t size) override
  {
    // The gliding stretch runs sample by sample up to where the last value
    // settles; one steady loop takes the rest.
    const int64_t moving = std::max({mix.moving_samples(), gain.moving_samples(), listen.moving_samples(),
                                     bypass.moving_samples()});
    const int64_t gliding = std::min(size, moving);
    if (gliding > 0)
    {
      run_gliding(0, gliding);
    }
    if (gliding < size)
    {
      run_steady(gliding, size - gliding);
    }
  }

private:
  static constexpr DataType limit = std::numeric_limits<DataType>::max();

  static void check_length(int64_t samples)
  {
    if (samples < 1)
    {
      throw std::out_of_range("Glide must last at least one sample");
    }
  }

  static DataType limited(DataType value) { return std::min(std::max(value, -limit), limit); }

  void run_gliding(int64_t begin, int64_t count)
  {
    const int32_t channels = this->get_output_port_count();
    for (int64_t i = begin; i < begin + count; ++i)
    {
      const DataType m = mix.next();
      const DataType g = gain.next();
      const DataType l = listen.next();
      const DataType b = bypass.next();
      for (int32_t channel = 0; channel < channels; ++channel)
      {
        const DataType wet = this->input_arrays[3 * channel][i];
        const DataType dry = this->input_arrays[3 * channel + 1][i];
        const DataType monitor = this->input_arrays[3 * channel + 2][i];
        const DataType mixed = dry * (1 - m) + wet * m;
        const DataType heard = limited((mixed * (1 - l) + monitor * l) * g);
        this->output_arrays[channel][i] = heard * (1 - b) + dry * b;
      }
    }
  }

  // With every value settled the formula above loses its unused terms.
  void run_steady(int64_t begin, int64_t count)
  {
    const DataType m = mix.final_value();
    const DataType dry_share = 1 - m;
    const DataType g = gain.final_value();
    const bool bypassed = bypass.final_value() == 1;
    const bool listening = listen.final_value() == 1;
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* wet = this->input_arrays[3 * channel] + begin;
      const DataType* dry = this->input_arrays[3 * channel + 1] + begin;
      const DataType* monitor = this->input_arrays[3 * channel + 2] + begin;
      DataType* y = this->output_arrays[channel] + begin;
      if (bypassed)
      {
        copy_samples(dry, count, y);
      }
      else if (listening)
      {
        for (int64_t i = 0; i < count; ++i)
        {
          y[i] = limited(monitor[i] * g);
        }
      }
      else
      {
        for (int64_t i = 0; i < count; ++i)
        {
          y[i] = limited((dry[i] * dry_share + wet[i] * m) * g);
        }
      }
    }
  }

  LinearRamp<DataType> mix;
  LinearRamp<DataType> gain;
  LinearRamp<DataType> listen;
  LinearRamp<DataType> bypass;
};

extern template class DryWetFilter<double>;
} // namespace Varo
