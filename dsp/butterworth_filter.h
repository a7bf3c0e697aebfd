#pragma once

#include "typed_base_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace Varo
{
// High-pass or low-pass Butterworth filter of order 2 (12 dB per octave) or
// 4 (24 dB per octave, two cascaded sections), channel by channel. Every
// change of cutoff, order or activity glides: the coefficients move in a
// straight line to the new ones over the glide time, which stays stable
// because every straight line between two stable sections is stable. An
// inactive filter glides to a plain pass-through and then copies its input.
template <typename DataType>
class ButterworthFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  enum class Response
  {
    low_pass,
    high_pass
  };

  ButterworthFilter(int channels, Response response)
    : Parent(channels, channels), response(response), history(static_cast<size_t>(channels) * sections)
  {
  }
  ~ButterworthFilter() override = default;

  // In cycles per sample: the cutoff in hertz over the sampling rate.
  void set_cutoff(DataType frequency)
  {
    if (!(frequency > 0 && frequency < 0.5))
    {
      throw std::out_of_range("Cutoff must lie between 0 and half the sampling rate");
    }
    cutoff = frequency;
    retarget();
  }

  void set_order(int new_order)
  {
    if (new_order != 2 && new_order != 4)
    {
      throw std::out_of_range("Order must be 2 or 4");
    }
    order = new_order;
    retarget();
  }

  void set_active(bool new_active)
  {
    active = new_active;
    retarget();
  }

  // Applies from the next change.
  void set_glide(int64_t samples)
  {
    if (samples < 1)
    {
      throw std::out_of_range("Glide must last at least one sample");
    }
    glide = samples;
  }

  // Silence in the history, the coefficients at their targets.
  void reset()
  {
    std::fill(history.begin(), history.end(), History{});
    from = to;
    glide_length = 0;
  }

protected:
  void process_samples(int64_t size) override
  {
    int64_t done = 0;
    if (glide_length > 0)
    {
      done = std::min(size, glide_length - glide_position);
      for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
      {
        run_gliding(channel, done);
      }
      glide_position += done;
      if (glide_position == glide_length)
      {
        glide_length = 0;
      }
    }
    const int64_t rest = size - done;
    if (rest == 0)
    {
      return;
    }
    const bool first = !passes_through(to[0]);
    const bool second = !passes_through(to[1]);
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel] + done;
      DataType* y = this->output_arrays[channel] + done;
      History* state = &history[static_cast<size_t>(channel) * sections];
      if (first && second)
      {
        run_steady(x, y, rest, to[0], state[0], &to[1], &state[1]);
      }
      else if (first || second)
      {
        // One section filters; the other passes on what it is given, which
        // is the output for the second section and the input for the first.
        const int working = first ? 0 : 1;
        run_steady(x, y, rest, to[working], state[working], nullptr, nullptr);
        pass_history(first ? y : x, rest, state[1 - working]);
      }
      else
      {
        std::copy_n(x, rest, y);
        pass_history(x, rest, state[0]);
        pass_history(x, rest, state[1]);
      }
    }
  }

private:
  static constexpr int sections = 2;
  // Inputs beyond this are clipped, so no product or sum in a section overflows.
  static constexpr DataType input_limit = 1e300;
  // Added to every section's output: silence then settles on a tiny normal
  // number instead of decaying through the denormals. It is far below any
  // level that matters (under -500 dB).
  static constexpr DataType settle_offset = 1e-30;

  struct Coefficients
  {
    DataType b0 = 1;
    DataType b1 = 0;
    DataType b2 = 0;
    DataType a1 = 0;
    DataType a2 = 0;
    bool operator==(const Coefficients&) const = default;
  };

  // Direct form I keeps the last two inputs and outputs of each section.
  struct History
  {
    DataType x1 = 0;
    DataType x2 = 0;
    DataType y1 = 0;
    DataType y2 = 0;
  };

  static bool passes_through(const Coefficients& c) { return c == Coefficients{}; }

  static Coefficients design(Response response, DataType frequency, DataType quality)
  {
    const DataType k = std::tan(std::numbers::pi_v<DataType> * frequency);
    const DataType norm = 1 / (1 + k / quality + k * k);
    Coefficients c;
    c.b0 = response == Response::low_pass ? k * k * norm : norm;
    c.b1 = response == Response::low_pass ? 2 * c.b0 : -2 * c.b0;
    c.b2 = c.b0;
    c.a1 = 2 * (k * k - 1) * norm;
    c.a2 = (1 - k / quality + k * k) * norm;
    return c;
  }

  // The coefficients used at sample `position` of the glide, 0 first.
  Coefficients gliding(int section, int64_t position) const
  {
    if (position + 1 >= glide_length)
    {
      return to[section];
    }
    const auto fraction = static_cast<DataType>(position + 1);
    const Coefficients& a = from[section];
    const Coefficients& d = step[section];
    return {a.b0 + d.b0 * fraction, a.b1 + d.b1 * fraction, a.b2 + d.b2 * fraction, a.a1 + d.a1 * fraction,
            a.a2 + d.a2 * fraction};
  }

  void retarget()
  {
    std::array<Coefficients, sections> target{};
    if (active && order == 2)
    {
      target[0] = design(response, cutoff, std::numbers::sqrt2_v<DataType> / 2);
    }
    else if (active)
    {
      // The pole pairs of the fourth-order Butterworth filter.
      target[0] = design(response, cutoff, 1 / (2 * std::cos(std::numbers::pi_v<DataType> / 8)));
      target[1] = design(response, cutoff, 1 / (2 * std::cos(3 * std::numbers::pi_v<DataType> / 8)));
    }
    if (target == to)
    {
      return;
    }
    for (int section = 0; section < sections; ++section)
    {
      // Where the coefficients are now: the last ones used.
      from[section] = glide_length == 0 ? to[section] : glide_position == 0 ? from[section]
                                                                               : gliding(section, glide_position - 1);
    }
    to = target;
    const auto length = static_cast<DataType>(glide);
    for (int section = 0; section < sections; ++section)
    {
      const Coefficients& a = from[section];
      const Coefficients& b = to[section];
      step[section] = {(b.b0 - a.b0) / length, (b.b1 - a.b1) / length, (b.b2 - a.b2) / length,
                       (b.a1 - a.a1) / length, (b.a2 - a.a2) / length};
    }
    glide_position = 0;
    glide_length = glide;
  }

  [[gnu::always_inline]] static DataType section_step(const Coefficients& c, History& h, DataType x)
  {
    const DataType feed = ((c.b0 * x + c.b1 * h.x1) + c.b2 * h.x2 - c.a2 * h.y2) + settle_offset;
    const DataType y = feed - c.a1 * h.y1;
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
  }

  [[gnu::always_inline]] static DataType limited(DataType x) { return std::min(std::max(x, -input_limit), input_limit); }

  void run_gliding(int32_t channel, int64_t count)
  {
    const DataType* x = this->input_arrays[channel];
    DataType* y = this->output_arrays[channel];
    History* state = &history[static_cast<size_t>(channel) * sections];
    for (int64_t i = 0; i < count; ++i)
    {
      const Coefficients first = gliding(0, glide_position + i);
      const Coefficients second = gliding(1, glide_position + i);
      y[i] = section_step(second, state[1], section_step(first, state[0], limited(x[i])));
    }
  }

  // One section, or two in cascade when `second` is given.
  static void run_steady(const DataType* x, DataType* y, int64_t size, const Coefficients& first_coefficients,
                         History& first_history, const Coefficients* second_coefficients, History* second_history)
  {
    // Locals: stores through y could otherwise alias them every sample.
    const Coefficients c0 = first_coefficients;
    History h0 = first_history;
    if (second_coefficients == nullptr)
    {
      for (int64_t i = 0; i < size; ++i)
      {
        y[i] = section_step(c0, h0, limited(x[i]));
      }
    }
    else
    {
      const Coefficients c1 = *second_coefficients;
      History h1 = *second_history;
      for (int64_t i = 0; i < size; ++i)
      {
        y[i] = section_step(c1, h1, section_step(c0, h0, limited(x[i])));
      }
      *second_history = h1;
    }
    first_history = h0;
  }

  // The history of a section that passes `signal` through unchanged.
  static void pass_history(const DataType* signal, int64_t size, History& h)
  {
    if (size >= 2)
    {
      h.x1 = h.y1 = signal[size - 1];
      h.x2 = h.y2 = signal[size - 2];
    }
    else if (size == 1)
    {
      h.x2 = h.x1;
      h.y2 = h.y1;
      h.x1 = h.y1 = signal[0];
    }
  }

  Response response;
  DataType cutoff = 0.25;
  int order = 2;
  bool active = false;
  int64_t glide = 1;
  std::array<Coefficients, sections> from{};
  std::array<Coefficients, sections> to{};
  std::array<Coefficients, sections> step{};
  // Samples run of the glide in progress, and its length; 0 when none runs.
  int64_t glide_position = 0;
  int64_t glide_length = 0;
  std::vector<History> history;
};

extern template class ButterworthFilter<double>;
} // namespace Varo
