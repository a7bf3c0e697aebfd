#pragma once

#include "copy_samples.h"
#include "linear_ramp.h"
#include "typed_base_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace Varo
{
// High-pass or low-pass Butterworth filter of order 2 (12 dB per octave, one
// section) or 4 (24 dB per octave, two sections in cascade), channel by
// channel. A change of cutoff glides along the logarithm of the frequency
// through true Butterworth filters: straight lines between the coefficients
// of far-apart filters pass through ringing ones. A section switched in or
// out (the filter turned on or off, the order changed) crossfades between its
// input and its output. Once everything settles an inactive filter copies its
// input.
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
    settle_coefficients();
  }
  ~ButterworthFilter() override = default;

  // In cycles per sample: the cutoff in hertz over the sampling rate.
  void set_cutoff(DataType frequency)
  {
    if (!(frequency > 0 && frequency < 0.5))
    {
      throw std::out_of_range("Cutoff must lie between 0 and half the sampling rate");
    }
    const DataType position = std::log(frequency);
    if (position != cutoff_position)
    {
      const Shape now = current_shape();
      cutoff_position = position;
      start_glide(now);
    }
  }

  void set_order(int new_order)
  {
    if (new_order != 2 && new_order != 4)
    {
      throw std::out_of_range("Order must be 2 or 4");
    }
    if (new_order != order)
    {
      const Shape now = current_shape();
      order = new_order;
      start_glide(now);
      presence[1].set_target(active && order == 4 ? 1 : 0);
    }
  }

  void set_active(bool new_active)
  {
    active = new_active;
    presence[0].set_target(active ? 1 : 0);
    presence[1].set_target(active && order == 4 ? 1 : 0);
  }

  // Applies from the next change.
  void set_glide(int64_t samples)
  {
    if (samples < 1)
    {
      throw std::out_of_range("Glide must last at least one sample");
    }
    glide = samples;
    presence[0].set_length(samples);
    presence[1].set_length(samples);
  }

  // Silence in the history, everything at its target.
  void reset()
  {
    std::fill(history.begin(), history.end(), History{});
    presence[0].settle();
    presence[1].settle();
    settle_coefficients();
  }

protected:
  void process_samples(int64_t size) override
  {
    // Changes run sample by sample until everything has settled; one
    // steady loop per channel takes the rest.
    const int64_t changing = std::min(
      size, std::max({glide_length - glide_done, presence[0].moving_samples(), presence[1].moving_samples()}));
    if (changing > 0)
    {
      run_changing(changing);
    }
    if (changing < size)
    {
      run_steady(changing, size - changing);
    }
  }

private:
  static constexpr int sections = 2;
  // During a glide the filters are designed anew this often, and the
  // coefficients move in straight lines in between.
  static constexpr int64_t segment = 8;
  // Inputs beyond this are clipped, so no product or sum in a section overflows.
  static constexpr DataType input_limit = 1e300;
  // Added to every section's output: silence then settles on a tiny normal
  // number instead of decaying through the denormals. It lies far below any
  // level that matters (under -500 dB).
  static constexpr DataType settle_offset = 1e-30;
  // The qualities of the pole pairs: one pair for order 2, two for order 4.
  static constexpr DataType second_order_quality = std::numbers::sqrt2_v<DataType> / 2;
  static constexpr DataType fourth_order_qualities[2] = {0.54119610014619698, 1.3065629648763766};

  struct Coefficients
  {
    DataType b0 = 1;
    DataType b1 = 0;
    DataType b2 = 0;
    DataType a1 = 0;
    DataType a2 = 0;
  };

  // Direct form I keeps the last two inputs and outputs of each section.
  struct History
  {
    DataType x1 = 0;
    DataType x2 = 0;
    DataType y1 = 0;
    DataType y2 = 0;
  };

  // What a glide moves: the cutoff's logarithm and the first section's
  // quality, which differs between the orders. The second's never changes.
  struct Shape
  {
    DataType position;
    DataType quality;
  };

  Shape target_shape() const
  {
    return {cutoff_position, order == 2 ? second_order_quality : fourth_order_qualities[0]};
  }

  Shape shape_at(int64_t done) const
  {
    const Shape target = target_shape();
    if (done >= glide_length)
    {
      return target;
    }
    const DataType fraction = static_cast<DataType>(done) / static_cast<DataType>(glide_length);
    return {glide_start.position + (target.position - glide_start.position) * fraction,
            glide_start.quality + (target.quality - glide_start.quality) * fraction};
  }

  Shape current_shape() const { return glide_length > 0 ? shape_at(glide_done) : target_shape(); }

  Coefficients design(int section, const Shape& shape) const
  {
    const DataType quality = section == 0 ? shape.quality : fourth_order_qualities[1];
    const DataType k = std::tan(std::numbers::pi_v<DataType> * std::exp(shape.position));
    const DataType norm = 1 / (1 + k / quality + k * k);
    Coefficients c;
    c.b0 = response == Response::low_pass ? k * k * norm : norm;
    c.b1 = response == Response::low_pass ? 2 * c.b0 : -2 * c.b0;
    c.b2 = c.b0;
    c.a1 = 2 * (k * k - 1) * norm;
    c.a2 = (1 - k / quality + k * k) * norm;
    return c;
  }

  void settle_coefficients()
  {
    glide_length = 0;
    glide_done = 0;
    for (int section = 0; section < sections; ++section)
    {
      coefficients[section] = design(section, target_shape());
    }
  }

  // From `now` to the target. Nothing is heard of an inactive filter, so
  // its coefficients jump.
  void start_glide(const Shape& now)
  {
    if (!active && !presence[0].moving())
    {
      settle_coefficients();
      return;
    }
    glide_start = now;
    glide_done = 0;
    glide_length = glide;
  }

  // The coefficients for the next sample of the glide: at each segment's
  // start the filter at its end is designed, and each sample moves a
  // straight step towards it.
  void advance_glide()
  {
    if (glide_done % segment == 0)
    {
      segment_end = std::min(glide_done + segment, glide_length);
      const Shape shape = shape_at(segment_end);
      const auto steps_left = static_cast<DataType>(segment_end - glide_done);
      for (int section = 0; section < sections; ++section)
      {
        const Coefficients& from = coefficients[section];
        const Coefficients to = design(section, shape);
        segment_target[section] = to;
        steps[section] = {(to.b0 - from.b0) / steps_left, (to.b1 - from.b1) / steps_left,
                          (to.b2 - from.b2) / steps_left, (to.a1 - from.a1) / steps_left,
                          (to.a2 - from.a2) / steps_left};
      }
    }
    ++glide_done;
    for (int section = 0; section < sections; ++section)
    {
      Coefficients& c = coefficients[section];
      const Coefficients& d = steps[section];
      c = glide_done == segment_end
            ? segment_target[section]
            : Coefficients{c.b0 + d.b0, c.b1 + d.b1, c.b2 + d.b2, c.a1 + d.a1, c.a2 + d.a2};
    }
    if (glide_done == glide_length)
    {
      glide_length = 0;
      glide_done = 0;
    }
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

  [[gnu::always_inline]] static DataType limited(DataType x)
  {
    return std::min(std::max(x, -input_limit), input_limit);
  }

  // A section passes on `x` on the samples where its share is 0 and no fade
  // runs; otherwise it filters, and its share of the output moves with its
  // presence. The coefficients move with the glide.
  [[gnu::always_inline]] static DataType shared_step(const Coefficients& c, History& h, DataType x, DataType share,
                                                     bool out)
  {
    if (out)
    {
      h.x2 = h.x1;
      h.x1 = x;
      h.y2 = h.y1;
      h.y1 = x;
      return x;
    }
    return x + share * (section_step(c, h, x) - x);
  }

  void run_changing(int64_t count)
  {
    const int32_t channels = this->get_output_port_count();
    for (int64_t i = 0; i < count; ++i)
    {
      if (glide_length > 0)
      {
        advance_glide();
      }
      const DataType first_share = presence[0].next();
      const DataType second_share = presence[1].next();
      const bool first_out = first_share == 0 && !presence[0].moving();
      const bool second_out = second_share == 0 && !presence[1].moving();
      for (int32_t channel = 0; channel < channels; ++channel)
      {
        History* state = &history[static_cast<size_t>(channel) * sections];
        const DataType x = limited(this->input_arrays[channel][i]);
        const DataType first = shared_step(coefficients[0], state[0], x, first_share, first_out);
        this->output_arrays[channel][i] = shared_step(coefficients[1], state[1], first, second_share, second_out);
      }
    }
  }

  void run_steady(int64_t begin, int64_t count)
  {
    const bool first = presence[0].final_value() == 1;
    const bool second = presence[1].final_value() == 1;
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel] + begin;
      DataType* y = this->output_arrays[channel] + begin;
      History* state = &history[static_cast<size_t>(channel) * sections];
      if (first && second)
      {
        run_sections(x, y, count, coefficients[0], state[0], &coefficients[1], &state[1]);
      }
      else if (first || second)
      {
        // One section filters; the other passes on what it is given: the
        // output for the second section, the input for the first.
        const int working = first ? 0 : 1;
        run_sections(x, y, count, coefficients[working], state[working], nullptr, nullptr);
        pass_history(first ? y : x, count, state[1 - working]);
      }
      else
      {
        copy_samples(x, count, y);
        pass_history(x, count, state[0]);
        pass_history(x, count, state[1]);
      }
    }
  }

  // One section, or two in cascade when `second` is given.
  static void run_sections(const DataType* x, DataType* y, int64_t size, const Coefficients& first_coefficients,
                           History& first_history, const Coefficients* second_coefficients,
                           History* second_history)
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

  // The history of a section that passes `signal` through unchanged, so
  // that it starts from there when it is switched in.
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
  DataType cutoff_position = std::log(DataType(0.1));
  int order = 2;
  bool active = false;
  int64_t glide = 1;

  Shape glide_start{};
  // Samples run of the glide in progress, and its length; 0 when none runs.
  int64_t glide_done = 0;
  int64_t glide_length = 0;
  int64_t segment_end = 0;
  std::array<Coefficients, sections> coefficients{};
  std::array<Coefficients, sections> steps{};
  std::array<Coefficients, sections> segment_target{};
  std::array<LinearRamp<DataType>, sections> presence{};
  std::vector<History> history;
};

extern template class ButterworthFilter<double>;
} // namespace Varo
