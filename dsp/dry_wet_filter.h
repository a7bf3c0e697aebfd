#pragma once

#include "dsp/clamped_setting.h"
#include "dsp/code_path.h"
#include "dsp/copy_samples.h"
#include "dsp/decibel_factors.h"
#include "dsp/linear_ramp.h"
#include "dsp/sample_tests.h"
#include "dsp/time_conversion.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
// Settings out of range are brought to the nearest end, and NaN is ignored.
// Built for a wet gain, input 3c is instead a gain in dB and the wet signal
// the dry one times it, exactly as ApplyDecibelGainFilter gives it: gains at
// or below the mute level give zeros. That spares the pass between them.
template <typename DataType>
class DryWetFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  enum class Wet
  {
    signal,
    decibel_gain
  };

  explicit DryWetFilter(int channels, Wet wet = Wet::signal)
    : Parent(3 * channels, channels), wet_kind(wet), wet_sources(static_cast<size_t>(channels))
  {
    mix.jump_to(1);
    gain.jump_to(1);
  }
  ~DryWetFilter() override = default;

  // Gains above this many dB are this: its factor, 10^300, is still finite.
  static constexpr DataType largest_gain_db = 6000;

  // In hertz (see usable_sample_rate); the glides keep their milliseconds.
  void set_sample_rate(DataType hertz)
  {
    sample_rate = static_cast<DataType>(usable_sample_rate(hertz, sample_rate));
    set_glide(glide_ms);
    set_bypass_fade(bypass_fade_ms);
  }

  void set_mute_level(DataType decibels) { mute_level = std::isnan(decibels) ? mute_level : decibels; }

  // A fraction from 0 to 1.
  void set_mix(DataType fraction)
  {
    mix.set_target(clamped_setting(fraction, DataType(0), DataType(1), mix.final_value()));
  }

  // In dB; -inf is silence.
  void set_gain(DataType decibels)
  {
    gain_db = clamped_setting(decibels, -std::numeric_limits<DataType>::infinity(), largest_gain_db, gain_db);
    gain.set_target(std::pow(DataType(10), gain_db / 20));
  }

  void set_listen(bool on) { listen.set_target(on ? 1 : 0); }
  void set_bypass(bool on) { bypass.set_target(on ? 1 : 0); }

  // In ms, at least one sample. Apply from the next change.
  void set_glide(DataType milliseconds)
  {
    glide_ms = static_cast<DataType>(usable_time(milliseconds, glide_ms));
    const int64_t samples = samples_of(glide_ms);
    mix.set_length(samples);
    gain.set_length(samples);
    listen.set_length(samples);
  }

  void set_bypass_fade(DataType milliseconds)
  {
    bypass_fade_ms = static_cast<DataType>(usable_time(milliseconds, bypass_fade_ms));
    bypass.set_length(samples_of(bypass_fade_ms));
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
    const int64_t moving =
      std::max({mix.moving_samples(), gain.moving_samples(), listen.moving_samples(), bypass.moving_samples()});
    const int64_t gliding = std::min(size, moving);
    prepare_wet(size);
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

  int64_t samples_of(DataType milliseconds) const
  {
    return std::max<int64_t>(1, samples_in(milliseconds, sample_rate));
  }

  static DataType limited(DataType value) { return std::min(std::max(value, -limit), limit); }

  // Where a channel's wet signal comes from. With a gain in dB: its factors,
  // worked out into an output buffer before any output is written there
  // (the first channel's into its own, which linked channels share, so that
  // channel is written last), and for a settled gain the one factor.
  struct WetSource
  {
    const DataType* signal = nullptr;
    const DataType* gain = nullptr;
    const DataType* factors = nullptr;
    bool settled = false;
    DataType factor = 0;
  };

  enum class WetKind
  {
    signal,
    settled,
    varying
  };

  static WetKind kind_of(const WetSource& source)
  {
    return source.gain == nullptr ? WetKind::signal : source.settled ? WetKind::settled : WetKind::varying;
  }

  void prepare_wet(int64_t size)
  {
    const int32_t channels = this->get_output_port_count();
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      WetSource& source = wet_sources[static_cast<size_t>(channel)];
      if (wet_kind == Wet::signal)
      {
        source = WetSource{this->input_arrays[3 * channel]};
        continue;
      }
      source.signal = nullptr;
      source.gain = this->input_arrays[3 * channel];
      const WetSource& first = wet_sources[0];
      if (channel > 0 && same_samples(source.gain, first.gain, size))
      {
        source.factors = first.factors;
        source.settled = first.settled;
      }
      else
      {
        DataType* factors = this->output_arrays[channel];
        source.settled = decibel_factors(source.gain, size, factors);
        source.factors = factors;
      }
      source.factor = source.settled && source.gain[0] > mute_level ? source.factors[0] : DataType(0);
    }
  }

  template <WetKind kind>
  [[gnu::always_inline]] static DataType wet_at(const WetSource& source, const DataType* dry, int64_t i,
                                                DataType mute_level)
  {
    if constexpr (kind == WetKind::signal)
    {
      return source.signal[i];
    }
    else if constexpr (kind == WetKind::settled)
    {
      return source.factor * dry[i];
    }
    else
    {
      return source.gain[i] > mute_level ? source.factors[i] * dry[i] : DataType(0);
    }
  }

  DataType wet_at(const WetSource& source, const DataType* dry, int64_t i) const
  {
    switch (kind_of(source))
    {
    case WetKind::signal: return wet_at<WetKind::signal>(source, dry, i, mute_level);
    case WetKind::settled: return wet_at<WetKind::settled>(source, dry, i, mute_level);
    case WetKind::varying: break;
    }
    return wet_at<WetKind::varying>(source, dry, i, mute_level);
  }

  void run_gliding(int64_t begin, int64_t count)
  {
    const int32_t channels = this->get_output_port_count();
    for (int64_t i = begin; i < begin + count; ++i)
    {
      const DataType m = mix.next();
      const DataType g = gain.next();
      const DataType l = listen.next();
      const DataType b = bypass.next();
      // The first channel last: its buffer may hold factors others read.
      for (int32_t channel = channels - 1; channel >= 0; --channel)
      {
        const DataType wet = wet_at(wet_sources[static_cast<size_t>(channel)], this->input_arrays[3 * channel + 1], i);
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
    // The first channel last: its buffer may hold factors others read.
    for (int32_t channel = this->get_output_port_count() - 1; channel >= 0; --channel)
    {
      const DataType* dry = this->input_arrays[3 * channel + 1];
      const DataType* monitor = this->input_arrays[3 * channel + 2] + begin;
      DataType* y = this->output_arrays[channel] + begin;
      const WetSource& source = wet_sources[static_cast<size_t>(channel)];
      if (bypassed)
      {
        copy_samples(dry + begin, count, y);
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
        // One input at no more than its own size: nothing can overflow.
        const bool bounded = (m == 0 || m == 1) && g <= 1;
        switch (kind_of(source))
        {
        case WetKind::signal:
          mix_steady<WetKind::signal>(source, dry, begin, count, dry_share, m, g, bounded, y);
          break;
        case WetKind::settled:
          mix_steady<WetKind::settled>(source, dry, begin, count, dry_share, m, g, bounded, y);
          break;
        case WetKind::varying:
          mix_steady<WetKind::varying>(source, dry, begin, count, dry_share, m, g, bounded, y);
          break;
        }
      }
    }
  }

  // `y` is the output from `begin` on.
  template <WetKind kind>
  void mix_steady(const WetSource& source, const DataType* dry, int64_t begin, int64_t count, DataType dry_share,
                  DataType m, DataType g, bool bounded, DataType* y) const
  {
    // On either code path: each output one expression of its own samples.
    const DataType mute = mute_level;
    const auto steady = [=]() __attribute__((always_inline))
    {
      if (bounded)
      {
        for (int64_t i = 0; i < count; ++i)
        {
          y[i] = (dry[begin + i] * dry_share + wet_at<kind>(source, dry, begin + i, mute) * m) * g;
        }
        return;
      }
      for (int64_t i = 0; i < count; ++i)
      {
        y[i] = limited((dry[begin + i] * dry_share + wet_at<kind>(source, dry, begin + i, mute) * m) * g);
      }
    };
    on_code_path(steady);
  }

  DataType sample_rate = 44100;
  DataType glide_ms = 0;
  DataType bypass_fade_ms = 0;
  DataType gain_db = 0;
  LinearRamp<DataType> mix;
  LinearRamp<DataType> gain;
  LinearRamp<DataType> listen;
  LinearRamp<DataType> bypass;
  Wet wet_kind;
  DataType mute_level = -std::numeric_limits<DataType>::infinity();
  std::vector<WetSource> wet_sources;
};

extern template class DryWetFilter<double>;
} // namespace Varo
