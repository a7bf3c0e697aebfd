// Built into varo_peer_bench; run it as peer_bench.cpp's first lines say
// (<build>/bench/varo_peer_bench after scripts/setup bench).
#include "bench/peer/contenders.h"

#include "support/gate_material.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace Varo::Bench
{
namespace
{
PluginInstance& Initialized(PluginInstance& instance)
{
  instance.Initialize();
  return instance;
}

std::vector<float> Floats(const std::vector<double>& samples)
{
  return {samples.begin(), samples.end()};
}
} // namespace

PeerMaterial SpeechOverNoiseMaterial(double sample_rate, double seconds)
{
  Testing::SpeechOptions options;
  options.sample_rate = sample_rate;
  options.seconds = seconds;
  const Testing::SpeechMaterial speech = Testing::SpeechOverNoise(options);
  const Testing::Signal noise = Testing::SteadyNoise(sample_rate, seconds, options.noise_db, 11, true);
  std::vector<double> right(speech.signal.size());
  for (std::size_t index = 0; index < right.size(); ++index)
  {
    right[index] = 0.8 * speech.speech[index] + (index < noise.size() ? noise[index] : 0.0);
  }
  std::vector<bool> pause(speech.speech_mask.size(), true);
  const auto margin = static_cast<std::size_t>(0.1 * sample_rate);
  for (const Testing::Span& syllable : speech.syllables)
  {
    const std::size_t begin = syllable.begin > margin ? syllable.begin - margin : 0;
    std::fill(pause.begin() + static_cast<std::ptrdiff_t>(begin),
              pause.begin() + static_cast<std::ptrdiff_t>(std::min(pause.size(), syllable.end + margin)), false);
  }
  return {sample_rate, {Floats(speech.signal), Floats(right)}, pause};
}

double PauseLevelDb(const PeerMaterial& material)
{
  double power = 0;
  std::size_t count = 0;
  for (std::size_t index = 0; index < material.frames(); ++index)
  {
    if (material.pause[index])
    {
      power += static_cast<double>(material.channels[0][index]) * material.channels[0][index];
      ++count;
    }
  }
  return count == 0 || power <= 0 ? -200.0 : 10 * std::log10(power / static_cast<double>(count));
}

Contender::Contender(std::string name, int channels, std::int32_t block)
  : contender_name(std::move(name)), channel_count(channels), block_length(block),
    outputs(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(block))),
    input_pointers(static_cast<std::size_t>(channels)), output_pointers(static_cast<std::size_t>(channels))
{
  for (std::size_t channel = 0; channel < outputs.size(); ++channel)
  {
    output_pointers[channel] = outputs[channel].data();
  }
}

double Contender::Pass(const PeerMaterial& material)
{
  const auto block = static_cast<std::size_t>(block_length);
  const std::size_t frames = material.frames();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // The input is read where it lies, as a host hands over its own buffers;
  // the output goes to one block per channel.
  for (std::size_t at = 0; at + block <= frames; at += block)
  {
    for (std::size_t channel = 0; channel < input_pointers.size(); ++channel)
    {
      input_pointers[channel] = material.channels[channel].data() + at;
    }
    RunBlock(block_length, input_pointers.data(), output_pointers.data());
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Contender::Levels Contender::RecordedPass(const PeerMaterial& material)
{
  const auto block = static_cast<std::size_t>(block_length);
  double power = 0;
  double pause_power = 0;
  std::size_t count = 0;
  std::size_t pause_count = 0;
  for (std::size_t at = 0; at + block <= material.frames(); at += block)
  {
    for (std::size_t channel = 0; channel < input_pointers.size(); ++channel)
    {
      input_pointers[channel] = material.channels[channel].data() + at;
    }
    RunBlock(block_length, input_pointers.data(), output_pointers.data());
    for (const std::vector<float>& output : outputs)
    {
      for (std::size_t index = 0; index < block; ++index)
      {
        const double square = static_cast<double>(output[index]) * output[index];
        power += square;
        ++count;
        if (material.pause[at + index])
        {
          pause_power += square;
          ++pause_count;
        }
      }
    }
  }
  const auto decibels = [](double sum, std::size_t samples)
  { return samples == 0 || sum <= 0 ? -200.0 : 10 * std::log10(sum / static_cast<double>(samples)); };
  return {decibels(power, count), decibels(pause_power, pause_count)};
}

Vst3Contender::Vst3Contender(std::string name, std::shared_ptr<const Module> module, int channels, std::int32_t block,
                             double sample_rate, const std::vector<Setting>& settings)
  : Contender(std::move(name), channels, block), instance(std::move(module)),
    processing(Initialized(instance), {sample_rate, block, Vst::kSample32}, BusPlan::Main(channels)),
    input_changes(MakeObject<ParameterChanges>(32, 4)), output_changes(MakeObject<ParameterChanges>(32, 4)),
    channel_count(channels)
{
  for (const Setting& setting : settings)
  {
    const Vst::ParamValue value = instance.controller()->plainParamToNormalized(setting.id, setting.plain);
    instance.controller()->setParamNormalized(setting.id, value);
    if (input_changes->AddChange(setting.id, 0, value) != Vst::kResultOk)
    {
      throw std::runtime_error("No room for the settings of " + this->name());
    }
  }
  const Vst::uint32 latency_before = processing.latency();
  std::vector<float> silence(static_cast<std::size_t>(block));
  std::vector<const float*> in(static_cast<std::size_t>(channels), silence.data());
  std::vector<float> scratch(static_cast<std::size_t>(block) * static_cast<std::size_t>(channels));
  std::vector<float*> out;
  for (int channel = 0; channel < channels; ++channel)
  {
    out.push_back(scratch.data() + static_cast<std::ptrdiff_t>(channel) * block);
  }
  if (processing.Process(block, in, out, input_changes.get(), output_changes.get()) != Vst::kResultOk)
  {
    throw std::runtime_error(this->name() + " refused its first block");
  }
  // What a host does when the plug-in reports a new latency.
  if (processing.latency() != latency_before)
  {
    processing.Restart();
  }
}

void Vst3Contender::RunBlock(std::int32_t frames, const float* const* inputs, float* const* outputs)
{
  const auto channels = static_cast<std::size_t>(channel_count);
  input_changes->Clear();
  output_changes->Clear();
  processing.Process(frames, std::span<const float* const>(inputs, channels),
                     std::span<float* const>(outputs, channels), input_changes.get(), output_changes.get());
}

Lv2Contender::Lv2Contender(std::string name, Lv2World& world, const std::string& uri, int channels, std::int32_t block,
                           double sample_rate, const std::vector<Setting>& settings)
  : Contender(std::move(name), channels, block), instance(world, uri, sample_rate, block)
{
  if (instance.input_count() != static_cast<std::size_t>(channels) ||
      instance.output_count() != static_cast<std::size_t>(channels))
  {
    throw std::runtime_error(this->name() + " has other audio ports than " + std::to_string(channels) + " in and out");
  }
  for (const auto& [symbol, value] : settings)
  {
    instance.Set(symbol, value);
  }
  instance.Activate();
}

void Lv2Contender::RunBlock(std::int32_t frames, const float* const* inputs, float* const* outputs)
{
  instance.Run(static_cast<std::uint32_t>(frames), inputs, outputs);
}
} // namespace Varo::Bench
