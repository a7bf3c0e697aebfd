#pragma once

#include "copy_samples.h"
#include "sample_tests.h"
#include "typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace Varo
{
// The static curve of a gate or a ducker in dB, with hysteresis and hold.
// For a level L against threshold T, ratio R, knee K and range G, the gate's
// gain is 0 above T + K/2, max(G, (R - 1)(L - T)) below T - K/2 and
// -(R - 1)(L - T - K/2)^2 / (2K) in between, clamped at G; the ducker
// mirrors that curve around T. Each channel opens when L reaches T; while
// open its curve's threshold is T - H, and once L falls below T - H it holds
// for the hold time (its gain output staying at the curve's last gain) before
// it closes, unless L comes back; closed, the curve's threshold is T again. Output c is channel c's
// gain; output channels + c is 1 on the samples it holds and 0 elsewhere,
// so that a smoother can keep the gain it applies where it was.
template <typename DataType>
class GainComputerFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  enum class Mode
  {
    gate,
    duck
  };
  enum class State
  {
    closed,
    hold,
    open
  };

  explicit GainComputerFilter(int channels) : Parent(channels, 2 * channels), gates(static_cast<size_t>(channels)) {}
  ~GainComputerFilter() override = default;

  void set_threshold(DataType decibels)
  {
    if (!std::isfinite(decibels))
    {
      throw std::out_of_range("Threshold must be a finite level");
    }
    threshold = decibels;
  }

  void set_ratio(DataType new_ratio)
  {
    if (!(new_ratio >= 1 && std::isfinite(new_ratio)))
    {
      throw std::out_of_range("Ratio must be at least 1");
    }
    ratio = new_ratio;
  }

  void set_knee(DataType decibels)
  {
    if (!(decibels >= 0 && std::isfinite(decibels)))
    {
      throw std::out_of_range("Knee must not be negative");
    }
    knee = decibels;
  }

  void set_range(DataType decibels)
  {
    if (!(decibels <= 0 && std::isfinite(decibels)))
    {
      throw std::out_of_range("Range must not lie above 0 dB");
    }
    range = decibels;
  }

  void set_hysteresis(DataType decibels)
  {
    if (!(decibels >= 0 && std::isfinite(decibels)))
    {
      throw std::out_of_range("Hysteresis must not be negative");
    }
    hysteresis = decibels;
  }

  void set_hold(int64_t samples)
  {
    if (samples < 0)
    {
      throw std::out_of_range("Hold must not be negative");
    }
    hold = samples;
  }

  void set_mode(Mode new_mode) { mode = new_mode; }

  // Where each channel stands after the last block.
  State state(int32_t channel) const { return gates[static_cast<size_t>(channel)].state; }

  // Every channel closed, nothing held.
  void reset() { std::fill(gates.begin(), gates.end(), Gate{}); }

protected:
  void process_samples(int64_t size) override
  {
    const Curve curve = make_curve();
    const int32_t channels = this->get_input_port_count();
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      Gate& gate = gates[static_cast<size_t>(channel)];
      // Linked channels see the same levels: what the first one computed
      // from the same levels and the same state is theirs too.
      if (channel > 0 && gate == before_block && same_samples(this->input_arrays[channel], this->input_arrays[0], size))
      {
        // In place: nothing is copied, and what follows can tell.
        this->output_arrays[channel] = this->output_arrays[0];
        this->output_arrays[channels + channel] = this->output_arrays[channels];
        gate = after_block;
        continue;
      }
      if (channel == 0)
      {
        before_block = gate;
      }
      run(curve, this->input_arrays[channel], this->output_arrays[channel], this->output_arrays[channels + channel],
          size, gate);
      if (channel == 0)
      {
        after_block = gate;
      }
    }
  }

private:
  struct Gate
  {
    State state = State::closed;
    // Samples still to hold.
    int64_t remaining = 0;
    DataType held = 0;
    // The gain of the channel's last sample.
    DataType last = 0;
    bool operator==(const Gate&) const = default;
  };

  // The curve's constants, worked out once per block.
  struct Curve
  {
    DataType sign;
    DataType half_knee;
    DataType slope;
    DataType knee_slope;
    DataType floor;
    DataType open_level;
    DataType close_level;
  };

  Curve make_curve() const
  {
    const DataType slope = ratio - 1;
    // A knee of 0 has no knee term: (c - K/2) is 0 there, and so is this.
    const DataType knee_slope = knee > 0 ? slope / (2 * knee) : 0;
    return {mode == Mode::gate ? DataType(1) : DataType(-1), knee / 2, slope, knee_slope, range, threshold,
            threshold - hysteresis};
  }

  // The curve at threshold `at` over [begin, end). Written without branches:
  // with d the level above the threshold (below it for the ducker) and c
  // that clamped to the knee, the gain is (R - 1) min(d + K/2, 0) less the
  // knee term (R - 1)(c - K/2)^2 / (2K), which together give all three pieces.
  static void run_curve(const Curve& curve, DataType at, const DataType* x, DataType* y, int64_t begin, int64_t end)
  {
    const Curve k = curve;
    // Runs wholly on a flat part of the curve, as a gate wide open or shut
    // gives them, are filled with what the loop below would give there. The
    // bounds keep a margin from where the curve leaves the flat part, so that
    // no rounding in the loop could have given another value.
    const DataType* run = x + begin;
    const int64_t count = end - begin;
    constexpr DataType margin = 1e-6;
    const DataType flat_top = k.sign > 0 ? at + k.half_knee + margin : at - k.half_knee - margin;
    if (count > 0 && (k.sign > 0 ? none_below(run, count, flat_top) : all_below(run, count, flat_top)))
    {
      std::fill(y + begin, y + end, DataType(0));
      return;
    }
    if (k.slope > 0 && k.floor < 0 && count > 0)
    {
      // Where (R - 1)(L - T) lies below the range.
      const DataType depth = k.floor / k.slope;
      const DataType floor_level =
        k.sign > 0 ? std::min(at - k.half_knee, at + depth) - margin : std::max(at + k.half_knee, at - depth) + margin;
      if (k.sign > 0 ? all_below(run, count, floor_level) : none_below(run, count, floor_level))
      {
        std::fill(y + begin, y + end, k.floor);
        return;
      }
    }
    for (int64_t i = begin; i < end; ++i)
    {
      const DataType d = k.sign * (x[i] - at);
      const DataType c = std::min(std::max(d, -k.half_knee), k.half_knee);
      const DataType below = k.slope * std::min(d + k.half_knee, DataType(0));
      const DataType bend = c - k.half_knee;
      y[i] = std::max(k.floor, below - k.knee_slope * (bend * bend));
    }
  }

  // The first index from `begin` whose level is not (when `at_or_above`)
  // or is at or above `level`, or `end`. Levels are searched a stretch at a
  // time, which vectorises, and the stretch holding the change sample by
  // sample.
  static int64_t find_change(const DataType* x, int64_t begin, int64_t end, DataType level, bool at_or_above)
  {
    constexpr int64_t stretch = 64;
    int64_t j = begin;
    while (j < end)
    {
      const int64_t count = std::min(stretch, end - j);
      if (!(at_or_above ? none_below(x + j, count, level) : all_below(x + j, count, level)))
      {
        break;
      }
      j += count;
    }
    while (j < end && (x[j] >= level) == at_or_above)
    {
      ++j;
    }
    return j;
  }

  // The state machine runs from one change of state to the next, and the
  // curve over each run between, so the curve's loop stays free of branches.
  void run(const Curve& curve, const DataType* x, DataType* y, DataType* holding, int64_t size, Gate& gate) const
  {
    int64_t i = 0;
    while (i < size)
    {
      int64_t j = i;
      const bool held = gate.state == State::hold;
      if (gate.state == State::closed)
      {
        j = find_change(x, i, size, curve.open_level, false);
        run_curve(curve, curve.open_level, x, y, i, j);
        if (j < size)
        {
          gate.state = State::open;
        }
      }
      else if (gate.state == State::open)
      {
        // A gate wide open for the rest of the block, as it mostly is: the
        // level stays above the knee, so above the closing level too, and
        // one search shows both.
        constexpr DataType margin = 1e-6;
        if (curve.sign > 0 && none_below(x + i, size - i, curve.close_level + curve.half_knee + margin))
        {
          j = size;
          std::fill(y + i, y + j, DataType(0));
        }
        else
        {
          j = find_change(x, i, size, curve.close_level, true);
          run_curve(curve, curve.close_level, x, y, i, j);
        }
        if (j > i)
        {
          gate.last = y[j - 1];
        }
        if (j < size)
        {
          gate.state = hold > 0 ? State::hold : State::closed;
          gate.remaining = hold;
          gate.held = gate.last;
        }
      }
      else
      {
        const int64_t end = std::min(size, i + gate.remaining);
        j = find_change(x, i, end, curve.close_level, false);
        std::fill(y + i, y + j, gate.held);
        gate.remaining -= j - i;
        if (gate.remaining == 0)
        {
          gate.state = State::closed;
        }
        else if (j < size)
        {
          gate.state = State::open;
        }
      }
      std::fill(holding + i, holding + j, held ? DataType(1) : DataType(0));
      if (j > i)
      {
        gate.last = y[j - 1];
      }
      i = j;
    }
  }

  DataType threshold = -40;
  DataType ratio = 1;
  DataType knee = 0;
  DataType range = -40;
  DataType hysteresis = 0;
  int64_t hold = 0;
  Mode mode = Mode::gate;
  std::vector<Gate> gates;
  // The first channel's state before and after the block being processed.
  Gate before_block;
  Gate after_block;
};

extern template class GainComputerFilter<double>;
} // namespace Varo
