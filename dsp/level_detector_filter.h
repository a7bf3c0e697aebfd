#pragma once

#include "dsp/clamped_setting.h"
#include "dsp/code_path.h"
#include "dsp/copy_samples.h"
#include "dsp/decibels.h"
#include "dsp/time_conversion.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace Varo
{
// The level of each channel in dB: Peak follows |x| with an instant rise and
// an exponential fall, RMS smooths the mean square. A mean is late on a
// transient, so RMS may be given a crest allowance: its level is then the
// higher of the mean square and each sample's square less the allowance,
// which no steady signal's peaks exceed their mean by, while an onset's do
// at once.
// Linking blends, in dB, each channel's level with the loudest one's:
// (1 - link) * own + link * loudest; fully linked, every channel passes on
// the first one's levels. Settings out of range are brought to the nearest
// end, and NaN is ignored.
template <typename DataType>
class LevelDetectorFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  enum class Detection
  {
    peak,
    rms
  };

  // The lowest level reported, where digital silence settles.
  static constexpr DataType floor_db = -200;

  explicit LevelDetectorFilter(int channels) : Parent(channels, channels), states(static_cast<size_t>(channels)) {}
  ~LevelDetectorFilter() override = default;

  // In hertz (see usable_sample_rate); the time constant keeps its milliseconds.
  void set_sample_rate(DataType hertz)
  {
    sample_rate = static_cast<DataType>(usable_sample_rate(hertz, sample_rate));
    set_time_constant(time_constant);
  }

  void set_detection(Detection new_detection) { detection = new_detection; }

  // How fast the level follows, in ms: the time constant of the mean square
  // for RMS, of the amplitude's fall for Peak; 0 for none.
  void set_time_constant(DataType milliseconds)
  {
    time_constant = static_cast<DataType>(usable_time(milliseconds, time_constant));
    memory = static_cast<DataType>(moving_weight(time_constant, sample_rate));
  }

  void set_link(DataType new_link) { link = clamped_setting(new_link, DataType(0), DataType(1), link); }

  // How far, in dB, a sample must stand above the level RMS detection gives
  // it; infinite (the default) leaves the mean square alone.
  void set_crest_allowance(DataType decibels)
  {
    if (!std::isnan(decibels))
    {
      crest_factor =
        decibels < largest_allowance_db ? std::pow(DataType(10), -std::max(decibels, DataType(0)) / 10) : DataType(0);
    }
  }

  // Back to silence.
  void reset() { std::fill(states.begin(), states.end(), State{}); }

protected:
  void process_samples(int64_t size) override
  {
    const int32_t channels = this->get_output_port_count();
    // Two channels at a time: their recursions then overlap.
    for (int32_t channel = 0; channel < channels; channel += 2)
    {
      const int32_t count = std::min(2, channels - channel);
      const DataType* const* x = &this->input_arrays[channel];
      DataType* const* y = &this->output_arrays[channel];
      State* state = &states[static_cast<size_t>(channel)];
      if (detection == Detection::rms)
      {
        for (int c = 0; c < count; ++c)
        {
          run_rms(x[c], y[c], size, state[c]);
        }
      }
      else
      {
        count == 2 ? run_peak<2>(x, y, size, state) : run_peak<1>(x, y, size, state);
      }
    }
    if (channels > 1 && link == 1)
    {
      // Fully linked, every channel's level is the loudest one's: the
      // decibels of the largest power, as the decibels rise with the power.
      DataType* loudest = this->output_arrays[0];
      for (int32_t channel = 1; channel < channels; ++channel)
      {
        const DataType* other = this->output_arrays[channel];
        for (int64_t i = 0; i < size; ++i)
        {
          loudest[i] = loudest[i] < other[i] ? other[i] : loudest[i];
        }
      }
      power_to_decibels(loudest, static_cast<size_t>(size), loudest);
      for (int32_t channel = 1; channel < channels; ++channel)
      {
        this->pass_on(channel, loudest);
      }
      return;
    }
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      power_to_decibels(this->output_arrays[channel], static_cast<size_t>(size), this->output_arrays[channel]);
    }
    if (channels > 1 && link > 0)
    {
      run_link(size);
    }
  }

private:
  // Both detectors keep a power (for Peak the square of the peak), never
  // below the floor, so silence settles there and no state turns denormal.
  static constexpr DataType floor_power = 1e-20;
  // Squares beyond this count as this: no finite input overflows the state.
  static constexpr DataType power_limit = 1e300;

  // The last four levels as powers and the last three samples' squares:
  // what the recursions start from, whichever detection ran before.
  struct State
  {
    DataType power[4] = {floor_power, floor_power, floor_power, floor_power};
    DataType square[3] = {0, 0, 0};
  };

  // x^2, no more than the limit, as the vector minimum takes it: NaN too
  // counts as the limit.
  static DataType square_of(DataType x)
  {
    const DataType square = x * x;
    return square < power_limit ? square : power_limit;
  }

  // Takes the last samples of a block into the state.
  static void remember(State& state, const DataType* x, const DataType* y, int64_t size)
  {
    for (int64_t i = std::max<int64_t>(0, size - 4); i < size; ++i)
    {
      state.power[3] = state.power[2];
      state.power[2] = state.power[1];
      state.power[1] = state.power[0];
      state.power[0] = y[i];
      state.square[2] = state.square[1];
      state.square[1] = state.square[0];
      state.square[0] = square_of(x[i]);
    }
  }

  // The mean square y[i] = m y[i - 1] + u[i] is run four samples at a time,
  //   y[i] = m^4 y[i - 4] + b[i], b[i] = a[i] + m^2 a[i - 2], a[i] = u[i] + m u[i - 1],
  // so that a sample waits for the one four before it rather than the one
  // before: four samples side by side in a vector, each lane exactly the
  // scalar step. With a crest allowance each level is then raised to its
  // sample's square less the allowance where that is higher, while the
  // recursion goes on from the mean square alone.
  void run_rms(const DataType* x, DataType* y, int64_t size, State& state) const
  {
    const DataType m = memory;
    const DataType m2 = m * m;
    const DataType m4 = m2 * m2;
    const DataType fresh = 1 - m;
    // Adding (1 - m) * floor each sample settles silence on the floor without
    // a comparison in the recursion; against any real level it is nothing.
    const DataType offset = fresh * floor_power;
    const DataType crest = crest_factor;
    // What the recursion starts from: y[i - 1] to y[i - 4], u[i - 1], a[i - 1]
    // and a[i - 2], and the squares of the last three samples.
    DataType y1 = state.power[0], y2 = state.power[1], y3 = state.power[2], y4 = state.power[3];
    DataType q1 = state.square[0], q2 = state.square[1], q3 = state.square[2];
    DataType u1 = fresh * q1 + offset;
    const DataType u2 = fresh * q2 + offset;
    const DataType u3 = fresh * q3 + offset;
    DataType a1 = u1 + m * u2;
    DataType a2 = u2 + m * u3;
    int64_t i = 0;
    if constexpr (std::is_same_v<DataType, double>)
    {
      using Four = double __attribute__((vector_size(32)));
      struct Carry
      {
        Four y, u, a, q;
      };
      Carry carry{{y4, y3, y2, y1}, {0, 0, 0, u1}, {0, 0, a2, a1}, {0, q3, q2, q1}};
      const double weights[] = {m, m2, m4, fresh, offset, crest};
      i = on_code_path(
        [](const double* x, double* y, int64_t size, Carry* carry, const double* weights)
          __attribute__((always_inline)) {
            // Each weight in every lane (adding a scalar to a vector adds it to each).
            const Four m = Four{} + weights[0], m2 = Four{} + weights[1], m4 = Four{} + weights[2],
                       fresh = Four{} + weights[3], offset = Four{} + weights[4], crest = Four{} + weights[5],
                       limit = Four{} + power_limit;
            Four y_before = carry->y, u_before = carry->u, a_before = carry->a, q = carry->q;
            int64_t i = 0;
            for (; i + 4 <= size; i += 4)
            {
              Four v;
              __builtin_memcpy(&v, x + i, sizeof v);
              const Four square = v * v;
              q = square < limit ? square : limit;
              const Four u = fresh * q + offset;
              const Four a = u + m * __builtin_shufflevector(u_before, u, 3, 4, 5, 6);
              const Four b = a + m2 * __builtin_shufflevector(a_before, a, 2, 3, 4, 5);
              const Four p = m4 * y_before + b;
              const Four onset = q * crest;
              const Four level = p < onset ? onset : p;
              __builtin_memcpy(y + i, &level, sizeof level);
              y_before = p;
              u_before = u;
              a_before = a;
            }
            *carry = Carry{y_before, u_before, a_before, q};
            return i;
          },
        x, y, size, &carry, weights);
      y1 = carry.y[3];
      y2 = carry.y[2];
      y3 = carry.y[1];
      y4 = carry.y[0];
      u1 = carry.u[3];
      a1 = carry.a[3];
      a2 = carry.a[2];
      q1 = carry.q[3];
      q2 = carry.q[2];
      q3 = carry.q[1];
    }
    for (; i < size; ++i)
    {
      const DataType square = square_of(x[i]);
      const DataType u = fresh * square + offset;
      const DataType a = u + m * u1;
      const DataType b = a + m2 * a2;
      const DataType p = m4 * y4 + b;
      y4 = y3;
      y3 = y2;
      y2 = y1;
      y1 = p;
      u1 = u;
      a2 = a1;
      a1 = a;
      q3 = q2;
      q2 = q1;
      q1 = square;
      const DataType onset = square * crest;
      y[i] = p < onset ? onset : p;
    }
    state = State{{y1, y2, y3, y4}, {q1, q2, q3}};
  }

  template <int lanes>
  void run_peak(const DataType* const* x, DataType* const* y, int64_t size, State* state) const
  {
    // The peak falls by `memory` per sample, its square by the square of it.
    const DataType m = memory * memory;
    const DataType m2 = m * m;
    DataType y2[lanes], y1[lanes], q1[lanes];
    const DataType* in[lanes];
    DataType* out[lanes];
    for (int c = 0; c < lanes; ++c)
    {
      y1[c] = state[c].power[0];
      y2[c] = state[c].power[1];
      q1[c] = std::max(state[c].square[0], floor_power);
      in[c] = x[c];
      out[c] = y[c];
    }
    for (int64_t i = 0; i < size; ++i)
    {
      for (int c = 0; c < lanes; ++c)
      {
        // y[i] = max(q[i], m y[i - 1]) = max(q[i], m q[i - 1], m^2 y[i - 2]).
        const DataType q = std::max(square_of(in[c][i]), floor_power);
        const DataType p = std::max(std::max(q, m * q1[c]), m2 * y2[c]);
        y2[c] = y1[c];
        y1[c] = p;
        q1[c] = q;
        out[c][i] = p;
      }
    }
    for (int c = 0; c < lanes; ++c)
    {
      remember(state[c], x[c], y[c], size);
    }
  }

  void run_link(int64_t size)
  {
    const int32_t channels = this->get_output_port_count();
    const DataType own = 1 - link;
    const DataType loudest_share = link;
    if (channels == 2)
    {
      // Written out for a pair, the loop vectorises.
      DataType* left = this->output_arrays[0];
      DataType* right = this->output_arrays[1];
      for (int64_t i = 0; i < size; ++i)
      {
        const DataType loudest = left[i] < right[i] ? right[i] : left[i];
        left[i] = own * left[i] + loudest_share * loudest;
        right[i] = own * right[i] + loudest_share * loudest;
      }
      return;
    }
    for (int64_t i = 0; i < size; ++i)
    {
      DataType loudest = this->output_arrays[0][i];
      for (int32_t channel = 1; channel < channels; ++channel)
      {
        loudest = std::max(loudest, this->output_arrays[channel][i]);
      }
      for (int32_t channel = 0; channel < channels; ++channel)
      {
        DataType& level = this->output_arrays[channel][i];
        level = own * level + loudest_share * loudest;
      }
    }
  }

  static constexpr DataType largest_allowance_db = 1000;

  Detection detection = Detection::rms;
  DataType sample_rate = 44100;
  DataType time_constant = 0;
  // The weight of the previous level in each sample.
  DataType memory = 0;
  DataType link = 1;
  // The power share of the peak that counts, 0 for none.
  DataType crest_factor = 0;
  std::vector<State> states;
};

extern template class LevelDetectorFilter<double>;
} // namespace Varo
