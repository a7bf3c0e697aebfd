/*
 * Supplies the signals, measurements and plug-in runs for the gate tests. Generators build
 * repeatable test signals, and two functions turn output and input into a gain in dB. The run
 * queues parameter changes, cuts the signal into blocks, converts to 32-bit samples where asked,
 * and gathers the output together with what the plug-in reported in each block. Processing state
 * lasts from one Run to the next, while queued changes and reports belong to a single Run.
 */
#include "products/gate/blackbox/gate_fixture.h"

#include "support/module_descriptions.h"

#include "hostlib/parameter_change_reading.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace Varo::Testing
{
std::shared_ptr<const Module> GateModule()
{
  return LoadedModule(DescriptionOf("VaroGate").module_path);
}

std::vector<double> Square(std::size_t frames, double level_db, double frequency)
{
  const double amplitude = std::pow(10.0, level_db / 20);
  // Rounded to whole samples, so each sample is exactly plus or minus the amplitude; 1000 Hz at
  // 48000 gives 24. The frequency must not exceed the sample rate, or this becomes 0 and the
  // division below is undefined.
  const auto half_period = static_cast<std::size_t>(std::lround(rate / frequency / 2));
  std::vector<double> signal(frames);
  for (std::size_t i = 0; i < frames; ++i)
  {
    signal[i] = (i / half_period) % 2 == 0 ? amplitude : -amplitude;
  }
  return signal;
}

std::vector<double> Sine(std::size_t frames, double amplitude, double frequency)
{
  std::vector<double> signal(frames);
  for (std::size_t i = 0; i < frames; ++i)
  {
    signal[i] = amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
  }
  return signal;
}

std::vector<double> Sum(const std::vector<double>& a, const std::vector<double>& b)
{
  std::vector<double> sum(a);
  // The result is as long as the first signal: a shorter second one counts as silence past its
  // end, a longer one is cut.
  for (std::size_t i = 0; i < sum.size() && i < b.size(); ++i)
  {
    sum[i] += b[i];
  }
  return sum;
}

std::vector<double> SpeechOverNoise(std::size_t frames, unsigned seed)
{
  // Length, level and gap are drawn in turn from one generator, so changing the order of the draws
  // changes the signal a seed gives. The noises use other seeds, which keeps voice and background
  // different.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> signal = PinkNoise(frames, -50, seed + 1);
  const std::vector<double> voice = PinkNoise(frames, 0, seed + 2);
  std::size_t at = static_cast<std::size_t>(0.1 * rate);
  while (at < frames)
  {
    // Bursts last 80 to 300 ms at a gain of -30 to -12 dB, with gaps of 100 to 400 ms between
    // them. The first 100 ms hold background only.
    const auto length = static_cast<std::size_t>((0.08 + 0.22 * unit(random)) * rate);
    const double level = std::pow(10.0, (-30 + 18 * unit(random)) / 20);
    for (std::size_t i = at; i < std::min(frames, at + length); ++i)
    {
      // Syllables: a 4 Hz swell inside each burst.
      const double swell = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 4 * static_cast<double>(i - at) / rate);
      signal[i] += level * swell * voice[i];
    }
    at += length + static_cast<std::size_t>((0.1 + 0.3 * unit(random)) * rate);
  }
  return signal;
}

double GainDb(const std::vector<double>& output, const std::vector<double>& input, std::size_t from, std::size_t to)
{
  double out = 0;
  double in = 0;
  for (std::size_t i = from; i < to; ++i)
  {
    out += output[i] * output[i];
    in += input[i] * input[i];
  }
  // The ratio of energies over from up to but not including to: half the amplitude gives 10
  // log10(0.25) = -6 dB. The tiny terms make two silent signals 0 dB and a silent output a large
  // negative number instead of infinity.
  return 10 * std::log10((out + 1e-300) / (in + 1e-300));
}

double SampleGainDb(const std::vector<double>& output, const std::vector<double>& input, std::size_t at)
{
  // Meaningful only where the input is well away from zero, as in a square wave; at a zero
  // crossing the ratio says nothing about the gain.
  return 20 * std::log10((std::abs(output[at]) + 1e-300) / (std::abs(input[at]) + 1e-300));
}

GateTest::GateTest() : LoadedPluginTest(GateModule()), handler(MakeObject<ComponentHandler>())
{
  controller().setComponentHandler(handler.get());
}

std::vector<std::uint8_t> GateTest::State()
{
  return SavedBytes(component());
}

Vst::tresult GateTest::SetState(std::vector<std::uint8_t> bytes)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes));
  return component().setState(stream.get());
}

// In VST 3 the controller learns the processor's state through this separate call, so a test can
// restore either side alone.
Vst::tresult GateTest::SetComponentState(std::vector<std::uint8_t> bytes)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes));
  return controller().setComponentState(stream.get());
}

GateRun::GateRun(PluginInstance& instance, BusPlan plan, Vst::int32 block, Vst::int32 sample_size)
  : instance(instance), block(block), processing(instance, {rate, block, sample_size}, std::move(plan)),
    pending(MakeObject<ParameterChanges>(32, 16)), reported(MakeObject<ParameterChanges>(32, 16))
{
}

void GateRun::Set(Vst::ParamID id, double plain, Vst::int32 offset)
{
  // The controller does the conversion, so tests can give plain values such as dB or ms while the
  // plug-in receives normalised ones.
  pending->AddChange(id, offset, instance.controller()->plainParamToNormalized(id, plain));
}

// Needs at least one input channel, with the other channels and the key at least as long as the
// first, since each block is read from all of them at the same position.
Signal GateRun::Run(const Signal& input, const Signal& key)
{
  const std::size_t frames = input.at(0).size();
  const bool single = processing.setup().sample_size == Vst::kSample32;
  Signal output(input.size(), std::vector<double>(frames));
  block_reports.clear();
  for (std::size_t done = 0; done < frames; done += static_cast<std::size_t>(block))
  {
    const auto size = static_cast<Vst::int32>(std::min<std::size_t>(static_cast<std::size_t>(block), frames - done));
    // Emptied for each block, so that a report holds only what that block sent.
    reported->Clear();
    // Single precision goes through copies of each piece.
    std::vector<std::vector<float>> narrow_in(input.size()), narrow_key(key.size()), narrow_out(input.size());
    // The main channels, then the key's.
    std::vector<const double*> in_arrays;
    std::vector<double*> out_arrays;
    std::vector<const float*> in_floats;
    std::vector<float*> out_floats;
    for (std::size_t channel = 0; channel < input.size(); ++channel)
    {
      in_arrays.push_back(input[channel].data() + done);
      out_arrays.push_back(output[channel].data() + done);
      narrow_in[channel].assign(input[channel].begin() + static_cast<std::ptrdiff_t>(done),
                                input[channel].begin() + static_cast<std::ptrdiff_t>(done) + size);
      // Sized before its address is taken; growing the vector afterwards could leave the plug-in
      // with a dangling pointer.
      narrow_out[channel].resize(static_cast<std::size_t>(size));
      in_floats.push_back(narrow_in[channel].data());
      out_floats.push_back(narrow_out[channel].data());
    }
    for (std::size_t channel = 0; channel < key.size(); ++channel)
    {
      in_arrays.push_back(key[channel].data() + done);
      narrow_key[channel].assign(key[channel].begin() + static_cast<std::ptrdiff_t>(done),
                                 key[channel].begin() + static_cast<std::ptrdiff_t>(done) + size);
      in_floats.push_back(narrow_key[channel].data());
    }
    // Queued changes go out once, with the first block, so their offsets count from the start of
    // the run.
    Vst::IParameterChanges* changes = done == 0 ? pending.get() : nullptr;
    Vst::tresult result = Vst::kResultOk;
    if (single)
    {
      result = processing.Process(size, in_floats, out_floats, changes, reported.get());
      for (std::size_t channel = 0; channel < input.size(); ++channel)
      {
        std::copy(narrow_out[channel].begin(), narrow_out[channel].end(),
                  output[channel].begin() + static_cast<std::ptrdiff_t>(done));
      }
    }
    else
    {
      result = processing.Process(size, in_arrays, out_arrays, changes, reported.get());
    }
    // EXPECT, because ASSERT can only be used in a function returning void; the run goes on after
    // a failed block.
    EXPECT_EQ(result, Vst::kResultOk);
    Reported values;
    for (Vst::int32 index = 0; index < reported->getParameterCount(); ++index)
    {
      const Vst::ParamID id = reported->getParameterData(index)->getParameterId();
      values[id] = ChangePoints(*reported, id);
    }
    block_reports.push_back(std::move(values));
  }
  // Otherwise the next Run would send the same changes again.
  pending->Clear();
  return output;
}

// Searches back from the newest block, since a block may carry no value for the parameter.
// Reported values are normalised to 0 to 1, so -1 cannot be mistaken for one.
double GateRun::LastReported(Vst::ParamID id) const
{
  for (auto report = block_reports.rbegin(); report != block_reports.rend(); ++report)
  {
    const auto found = report->find(id);
    if (found != report->end() && !found->second.empty())
    {
      return found->second.back().second;
    }
  }
  return -1;
}
} // namespace Varo::Testing
