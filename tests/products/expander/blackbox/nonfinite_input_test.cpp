/*
 * Sends a loud tone, a burst of extreme samples and a quiet tone through a new plug-in instance,
 * at either sample size. The output must stay finite throughout, and the quiet tone must be gated
 * again soon after the burst. For NaN and infinity the whole output must also equal that of a
 * second render with zeros in place of the burst.
 */
#include "products/expander/blackbox/expander_fixture.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 44100;
// At 44100 Hz the loud tone lasts half a second, the burst about 45 ms and the quiet tone one
// second, 68150 samples in all.
constexpr size_t burst_start = 22050;
constexpr size_t burst_length = 2000;
constexpr size_t quiet_start = burst_start + burst_length;
constexpr size_t quiet_length = 44100;

// A loud tone, a burst of `bad` samples, then a quiet tone the default
// threshold of 0 dB gates.
std::vector<double> SignalWithBurst(double bad)
{
  std::vector<double> signal(quiet_start + quiet_length);
  for (size_t i = 0; i < signal.size(); ++i)
  {
    // The peaks are about -2 dB and -50 dB.
    const double amplitude = i < burst_start ? 0.8 : 0.003;
    signal[i] = amplitude * std::sin(2 * std::numbers::pi * 300 * static_cast<double>(i) / rate);
  }
  for (size_t i = burst_start; i < quiet_start; ++i)
  {
    // The sign alternates, so infinities of both signs arrive next to each other, where a filter
    // that adds them would get NaN.
    signal[i] = i % 2 == 0 ? bad : -bad;
  }
  return signal;
}

double RmsDb(const std::vector<double>& signal, size_t from, size_t to)
{
  double sum = 0;
  for (size_t i = from; i < to; ++i)
  {
    sum += signal[i] * signal[i];
  }
  // The tiny term keeps the logarithm finite: pure silence gives -3000 dB. `to` must be greater
  // than `from`, since an empty range would divide zero by zero.
  return 10 * std::log10(sum / static_cast<double>(to - from) + 1e-300);
}

struct Burst
{
  const char* name;
  double value;
  // Set for the values that must act like zeros; the huge finite ones only have to leave the
  // output finite and the gate working.
  bool counts_as_silence;
};

class NonFiniteInput : public ExpanderTest, public testing::WithParamInterface<std::tuple<Burst, Vst::int32>>
{
protected:
  std::vector<double> RenderEither(const std::vector<double>& input, Vst::int32 sample_size)
  {
    // Each render gets its own instance, so the comparison with silence starts from the same
    // filter state as the burst did.
    PluginInstance fresh(ExpanderModule());
    fresh.Initialize();
    MonoProcessing processing(fresh, {rate, 512, sample_size});
    if (sample_size == Vst::kSample64)
    {
      return Render(processing, input, 512);
    }
    const std::vector<float> narrow(input.begin(), input.end());
    const std::vector<float> output = Render(processing, narrow, 512);
    // Widening float to double is exact, so comparing the results still compares the floats the
    // plug-in wrote.
    return std::vector<double>(output.begin(), output.end());
  }
};

TEST_P(NonFiniteInput, NeverReachesTheOutputAndTheExpanderGatesAgain)
{
  const auto& [burst, sample_size] = GetParam();
  const std::vector<double> input = SignalWithBurst(burst.value);
  const std::vector<double> output = RenderEither(input, sample_size);

  for (size_t i = 0; i < output.size(); ++i)
  {
    ASSERT_TRUE(std::isfinite(output[i])) << "sample " << i;
  }
  if (burst.counts_as_silence)
  {
    // Exactly as if the burst had been silence: nothing of it stays in the filters.
    std::vector<double> silent = input;
    std::fill(silent.begin() + burst_start, silent.begin() + quiet_start, 0.0);
    EXPECT_EQ(output, RenderEither(silent, sample_size));
  }
  // A tenth of a second after the burst the quiet tone is gated once more.
  const size_t settled = quiet_start + 4410;
  // Measures from sample 28460 to the end, 39690 samples, and asks for at least 30 dB of
  // attenuation.
  EXPECT_LT(RmsDb(output, settled, output.size()), RmsDb(input, settled, input.size()) - 30);
}

INSTANTIATE_TEST_SUITE_P(
  Bursts, NonFiniteInput,
  testing::Combine(testing::Values(Burst{"NaN", std::numeric_limits<double>::quiet_NaN(), true},
                                   Burst{"Infinity", std::numeric_limits<double>::infinity(), true},
                                   Burst{"Huge", 1e300, false}, Burst{"FloatMaximum", 3.4e38, false}),
                   testing::Values(Vst::kSample32, Vst::kSample64)),
  [](const testing::TestParamInfo<NonFiniteInput::ParamType>& info)
  {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Vst::kSample32 ? "_32bit" : "_64bit");
  });
} // namespace
} // namespace Varo::Testing
