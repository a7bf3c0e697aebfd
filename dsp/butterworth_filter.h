#pragma once

#include "dsp/clamped_setting.h"
#include "dsp/copy_samples.h"
#include "dsp/linear_ramp.h"
#include "dsp/time_conversion.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

namespace Varo
{
// High-pass or low-pass Butterworth filter of order 2 (12 dB per octave, one
// section) or 4 (24 dB per octave, two sections in cascade), channel by
// channel. A change of cutoff glides along the logarithm of the frequency
// through true Butterworth filters: straight lines between the coefficients
// of far-apart filters pass through ringing ones. A section switched in or
// out (the filter turned on or off, the order changed) crossfades between its
// input and its output. Once everything settles an inactive filter passes its
// input on. Settings out of range are brought to the nearest end, and NaN is
// ignored.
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

  // In hertz (see usable_sample_rate); the cutoff and the glide keep their
  // hertz and milliseconds, and the cutoff glides to where it now lies.
  void set_sample_rate(DataType hertz)
  {
    sample_rate = static_cast<DataType>(usable_sample_rate(hertz, sample_rate));
    set_glide(glide_ms);
    set_cutoff(cutoff_hz);
  }

  // In hertz, within 0.45 of the sampling rate, where the tangent that
  // designs a section still leaves room before the Nyquist frequency.
  void set_cutoff(DataType hertz)
  {
    cutoff_hz = clamped_setting(hertz, DataType(0), std::numeric_limits<DataType>::infinity(), cutoff_hz);
    const DataType frequency =
      std::max(std::min(cutoff_hz, highest_cutoff * sample_rate), lowest_cutoff * sample_rate) / sample_rate;
    const DataType position = std::log(frequency);
    if (position != cutoff_position)
    {
      const Shape now = current_shape();
      cutoff_position = position;
      start_glide(now);
    }
  }

  // 2 or 4: an order above 2 is 4, any other 2.
  void set_order(int requested_order)
  {
    const int new_order = requested_order > 2 ? 4 : 2;
    if (new_order != order)
    {
      const Shape now = current_shape();
      order = new_order;
      start_glide(now);
      aim_presence();
    }
  }

  void set_active(bool new_active)
  {
    active = new_active;
    aim_presence();
  }

  // In ms, at least one sample. Applies from the next change.
  void set_glide(DataType milliseconds)
  {
    glide_ms = static_cast<DataType>(usable_time(milliseconds, glide_ms));
    glide = std::max<int64_t>(1, samples_in(glide_ms, sample_rate));
    presence[0].set_length(glide);
    presence[1].set_length(glide);
  }

  // Silence in the history, everything at its target.
  void reset()
  {
    std::fill(history.begin(), history.end(), History{});
    warming = settling_samples;
    presence[0].settle();
    presence[1].settle();
    settle_coefficients();
  }

protected:
  void process_samples(int64_t size) override
  {
    // Changes run sample by sample until everything has settled; then two
    // samples in direct form I give the history the settled form needs, and
    // one loop per channel takes the rest.
    const int64_t changing =
      std::min(size, std::max({glide_length - glide_done, presence[0].moving_samples(), presence[1].moving_samples()}));
    if (changing == 0 && presence[0].final_value() == 0 && presence[1].final_value() == 0)
    {
      // Out of the path: the input is passed on, not copied.
      for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
      {
        const DataType* x = this->input_arrays[channel];
        History* state = &history[static_cast<size_t>(channel) * sections];
        this->pass_on(channel, x);
        pass_history(x, size, state[0]);
        pass_history(x, size, state[1]);
      }
      warming = std::max<int64_t>(0, warming - size);
      return;
    }
    if (changing > 0)
    {
      run_changing(changing);
      warming = settling_samples;
    }
    const int64_t warm = std::min(size - changing, warming);
    if (warm > 0)
    {
      run_steady(changing, warm, false);
      warming -= warm;
    }
    if (changing + warm < size)
    {
      run_steady(changing + warm, size - changing - warm, true);
    }
  }

private:
  static constexpr int sections = 2;
  // Shares of the sampling rate the cutoff stays within: the lowest lies far
  // below any audible frequency at any rate.
  static constexpr DataType highest_cutoff = 0.45;
  static constexpr DataType lowest_cutoff = 1e-9;
  // Direct form I samples after a change, before the settled form holds.
  static constexpr int64_t settling_samples = 2;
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

  // The last four inputs and outputs of each section: direct form I reads
  // two of each, the settled two-sample form all of them.
  struct History
  {
    DataType x1 = 0;
    DataType x2 = 0;
    DataType x3 = 0;
    DataType x4 = 0;
    DataType y1 = 0;
    DataType y2 = 0;
    DataType y3 = 0;
    DataType y4 = 0;
  };

  // A settled section as y[i] = e2 y[i - 2] + e4 y[i - 4] + sum h[k] x[i - k]:
  // direct form I's denominator 1 + a1/z + a2/z^2 times 1 - a1/z + a2/z^2
  // leaves only even powers, whose poles are the section's own with their
  // signs both ways, so it is as stable. A sample then waits for the one two
  // before it rather than the one before, which halves the recursion's
  // latency. It holds once the two samples before were computed with the
  // same coefficients.
  struct Lookahead
  {
    DataType h0, h1, h2, h3, h4, offset, e2, e4;

    explicit Lookahead(const Coefficients& c)
      : h0(c.b0), h1(c.b1 - c.a1 * c.b0), h2((c.b2 - c.a1 * c.b1) + c.a2 * c.b0), h3(c.a2 * c.b1 - c.a1 * c.b2),
        h4(c.a2 * c.b2), offset(settle_offset * ((1 - c.a1) + c.a2)), e2(c.a1 * c.a1 - 2 * c.a2), e4(-(c.a2 * c.a2))
    {
    }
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

  // The first section is in the path while the filter is on, the second
  // while it is on at order 4; a target already aimed at changes nothing.
  void aim_presence()
  {
    presence[0].set_target(active ? 1 : 0);
    presence[1].set_target(active && order == 4 ? 1 : 0);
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
      c = glide_done == segment_end ? segment_target[section]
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
    shift(h, x, y);
    return y;
  }

  [[gnu::always_inline]] static void shift(History& h, DataType x, DataType y)
  {
    h.x4 = h.x3;
    h.x3 = h.x2;
    h.x2 = h.x1;
    h.x1 = x;
    h.y4 = h.y3;
    h.y3 = h.y2;
    h.y2 = h.y1;
    h.y1 = y;
  }

  [[gnu::always_inline]] static DataType lookahead_step(const Lookahead& k, History& h, DataType x)
  {
    const DataType feed = ((((k.h0 * x + k.h1 * h.x1) + k.h2 * h.x2) + k.h3 * h.x3) + k.h4 * h.x4) + k.offset;
    const DataType y = k.e2 * h.y2 + (k.e4 * h.y4 + feed);
    shift(h, x, y);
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
      shift(h, x, x);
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

  void run_steady(int64_t begin, int64_t count, bool settled)
  {
    const bool first = presence[0].final_value() == 1;
    const bool second = presence[1].final_value() == 1;
    if constexpr (std::is_same_v<DataType, double>)
    {
      if (settled && this->get_output_port_count() == 2 && (first || second))
      {
        // A pair of channels in one loop: their recursions overlap.
        const DataType* x[2] = {this->input_arrays[0] + begin, this->input_arrays[1] + begin};
        DataType* y[2] = {this->output_arrays[0] + begin, this->output_arrays[1] + begin};
        History* left = &history[0];
        History* right = &history[sections];
        if (first && second)
        {
          run_settled_pair<2>(x, y, count, coefficients[0], {&left[0], &right[0]}, coefficients[1],
                              {&left[1], &right[1]});
          return;
        }
        const int working = first ? 0 : 1;
        run_settled_pair<1>(x, y, count, coefficients[working], {&left[working], &right[working]}, Coefficients{},
                            {nullptr, nullptr});
        for (int channel = 0; channel < 2; ++channel)
        {
          pass_history(first ? y[channel] : x[channel], count,
                       history[static_cast<size_t>(channel) * sections + 1 - working]);
        }
        return;
      }
    }
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel] + begin;
      DataType* y = this->output_arrays[channel] + begin;
      History* state = &history[static_cast<size_t>(channel) * sections];
      if (first && second)
      {
        run_sections(x, y, count, settled, coefficients[0], state[0], &coefficients[1], &state[1]);
      }
      else if (first || second)
      {
        // One section filters; the other passes on what it is given: the
        // output for the second section, the input for the first.
        const int working = first ? 0 : 1;
        run_sections(x, y, count, settled, coefficients[working], state[working], nullptr, nullptr);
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

  // One section, or two in cascade when `second` is given, in direct form I
  // or, `settled`, in the two-sample form.
  static void run_sections(const DataType* x, DataType* y, int64_t size, bool settled,
                           const Coefficients& first_coefficients, History& first_history,
                           const Coefficients* second_coefficients, History* second_history)
  {
    // Locals: stores through y could otherwise alias them every sample.
    History h0 = first_history;
    History h1 = second_history != nullptr ? *second_history : History{};
    if (settled)
    {
      const Lookahead k0(first_coefficients);
      const Lookahead k1(second_coefficients != nullptr ? *second_coefficients : Coefficients{});
      int64_t i = 0;
      if constexpr (std::is_same_v<DataType, double>)
      {
        i = second_coefficients == nullptr ? run_pairs<1>(x, y, size, k0, h0, k1, h1)
                                           : run_pairs<2>(x, y, size, k0, h0, k1, h1);
      }
      for (; i < size; ++i)
      {
        const DataType v = lookahead_step(k0, h0, limited(x[i]));
        y[i] = second_coefficients != nullptr ? lookahead_step(k1, h1, v) : v;
      }
    }
    else
    {
      const Coefficients c0 = first_coefficients;
      const Coefficients c1 = second_coefficients != nullptr ? *second_coefficients : Coefficients{};
      for (int64_t i = 0; i < size; ++i)
      {
        const DataType v = section_step(c0, h0, limited(x[i]));
        y[i] = second_coefficients != nullptr ? section_step(c1, h1, v) : v;
      }
    }
    first_history = h0;
    if (second_history != nullptr)
    {
      *second_history = h1;
    }
  }

  // One settled section, two samples at a time in the two halves of a
  // vector: in the two-sample form even and odd samples are separate
  // recursions. Each half does exactly what `lookahead_step` does.
  struct PairSection
  {
    __m128d h0, h1, h2, h3, h4, offset, e2, e4;
    // Inputs and outputs two and four samples back, and the inputs shifted
    // by one: (x[i - 3], x[i - 2]).
    __m128d x2, x4, x3, y2, y4;

    PairSection(const Lookahead& k, const History& h)
      : h0(_mm_set1_pd(k.h0)), h1(_mm_set1_pd(k.h1)), h2(_mm_set1_pd(k.h2)), h3(_mm_set1_pd(k.h3)),
        h4(_mm_set1_pd(k.h4)), offset(_mm_set1_pd(k.offset)), e2(_mm_set1_pd(k.e2)), e4(_mm_set1_pd(k.e4)),
        x2(_mm_set_pd(h.x1, h.x2)), x4(_mm_set_pd(h.x3, h.x4)), x3(_mm_set_pd(h.x2, h.x3)), y2(_mm_set_pd(h.y1, h.y2)),
        y4(_mm_set_pd(h.y3, h.y4))
    {
    }

    // (x[i], x[i + 1]) in, (y[i], y[i + 1]) out.
    [[gnu::always_inline]] __m128d step(__m128d x)
    {
      const __m128d x1 = _mm_shuffle_pd(x2, x, 1); // (x[i - 1], x[i])
      const __m128d feed = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(h0, x), _mm_mul_pd(h1, x1)), _mm_mul_pd(h2, x2)),
                              _mm_mul_pd(h3, x3)),
                   _mm_mul_pd(h4, x4)),
        offset);
      const __m128d y = _mm_add_pd(_mm_mul_pd(e2, y2), _mm_add_pd(_mm_mul_pd(e4, y4), feed));
      x4 = x2;
      x2 = x;
      x3 = x1;
      y4 = y2;
      y2 = y;
      return y;
    }

    void store(History& h) const
    {
      h.x1 = _mm_cvtsd_f64(_mm_unpackhi_pd(x2, x2));
      h.x2 = _mm_cvtsd_f64(x2);
      h.x3 = _mm_cvtsd_f64(_mm_unpackhi_pd(x4, x4));
      h.x4 = _mm_cvtsd_f64(x4);
      h.y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(y2, y2));
      h.y2 = _mm_cvtsd_f64(y2);
      h.y3 = _mm_cvtsd_f64(_mm_unpackhi_pd(y4, y4));
      h.y4 = _mm_cvtsd_f64(y4);
    }
  };

  // The pairs of a block through `sections` settled sections; returns how
  // many samples were done.
  template <int sections_used>
  static int64_t run_pairs(const double* x, double* y, int64_t size, const Lookahead& k0, History& h0,
                           const Lookahead& k1, History& h1)
  {
    PairSection first(k0, h0);
    PairSection second(k1, h1);
    const __m128d low = _mm_set1_pd(-input_limit);
    const __m128d high = _mm_set1_pd(input_limit);
    int64_t i = 0;
    for (; i + 2 <= size; i += 2)
    {
      // As `limited`: min(max(x, -limit), limit), NaN passing through.
      const __m128d v = _mm_min_pd(high, _mm_max_pd(low, _mm_loadu_pd(x + i)));
      const __m128d out = first.step(v);
      _mm_storeu_pd(y + i, sections_used == 2 ? second.step(out) : out);
    }
    first.store(h0);
    if (sections_used == 2)
    {
      second.store(h1);
    }
    return i;
  }

  // Two channels through `sections_used` settled sections side by side,
  // each exactly as `run_sections` would run it alone.
  template <int sections_used>
  static void run_settled_pair(const double* const x[2], double* const y[2], int64_t size,
                               const Coefficients& first_coefficients, std::array<History*, 2> first_histories,
                               const Coefficients& second_coefficients, std::array<History*, 2> second_histories)
  {
    const Lookahead k0(first_coefficients);
    const Lookahead k1(second_coefficients);
    History h0[2] = {*first_histories[0], *first_histories[1]};
    History h1[2] = {};
    if (sections_used == 2)
    {
      h1[0] = *second_histories[0];
      h1[1] = *second_histories[1];
    }
    PairSection first[2] = {PairSection(k0, h0[0]), PairSection(k0, h0[1])};
    PairSection second[2] = {PairSection(k1, h1[0]), PairSection(k1, h1[1])};
    const __m128d low = _mm_set1_pd(-input_limit);
    const __m128d high = _mm_set1_pd(input_limit);
    int64_t i = 0;
    for (; i + 2 <= size; i += 2)
    {
      for (int c = 0; c < 2; ++c)
      {
        const __m128d v = _mm_min_pd(high, _mm_max_pd(low, _mm_loadu_pd(x[c] + i)));
        const __m128d out = first[c].step(v);
        _mm_storeu_pd(y[c] + i, sections_used == 2 ? second[c].step(out) : out);
      }
    }
    for (int c = 0; c < 2; ++c)
    {
      first[c].store(h0[c]);
      if (sections_used == 2)
      {
        second[c].store(h1[c]);
      }
      for (int64_t j = i; j < size; ++j)
      {
        const DataType v = lookahead_step(k0, h0[c], limited(x[c][j]));
        y[c][j] = sections_used == 2 ? lookahead_step(k1, h1[c], v) : v;
      }
      *first_histories[c] = h0[c];
      if (sections_used == 2)
      {
        *second_histories[c] = h1[c];
      }
    }
  }

  // The history of a section that passes `signal` through unchanged, so
  // that it starts from there when it is switched in.
  static void pass_history(const DataType* signal, int64_t size, History& h)
  {
    if (size >= 4)
    {
      // What four shifts leave, at once.
      const DataType* last = signal + size - 4;
      h = History{last[3], last[2], last[1], last[0], last[3], last[2], last[1], last[0]};
      return;
    }
    for (int64_t i = 0; i < size; ++i)
    {
      shift(h, signal[i], signal[i]);
    }
  }

  Response response;
  DataType sample_rate = 44100;
  DataType cutoff_hz = 4410;
  DataType cutoff_position = std::log(cutoff_hz / sample_rate);
  int order = 2;
  bool active = false;
  DataType glide_ms = 0;
  // In samples.
  int64_t glide = 1;

  Shape glide_start{};
  // Samples run of the glide in progress, and its length; 0 when none runs.
  int64_t glide_done = 0;
  int64_t glide_length = 0;
  int64_t segment_end = 0;
  int64_t warming = settling_samples;
  std::array<Coefficients, sections> coefficients{};
  std::array<Coefficients, sections> steps{};
  std::array<Coefficients, sections> segment_target{};
  std::array<LinearRamp<DataType>, sections> presence{};
  std::vector<History> history;
};

extern template class ButterworthFilter<double>;
} // namespace Varo
