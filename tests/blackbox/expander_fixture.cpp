/*
 * Supplies what the black-box tests share: the plug-in module, its class ID, a test signal and
 * short helpers that move state and texts through the controller.
 */
#include "expander_fixture.h"

#include "host/vst3/text.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Varo::Testing
{
std::vector<std::uint8_t> ExpanderClassIdBytes()
{
  // Both rows are the same ID. The COM layout reverses the first four bytes and each of the next
  // two pairs; the last eight are equal.
  if (Vst::kComIdLayout)
  {
    return {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33};
  }
  return {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33};
}

std::shared_ptr<const Module> ExpanderModule()
{
  // Built on the first call and kept until the program ends, so the module stays loaded between
  // tests.
  static const std::shared_ptr<const Module> module = std::make_shared<Module>(VARO_MODULE_PATH);
  return module;
}

std::vector<double> Bursts(size_t frames, double sample_rate, unsigned seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 0.003);
  std::vector<double> signal(frames);
  for (size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / sample_rate;
    // The tone fills the first 20 ms of each 50 ms, about 882 of 2205 frames at 44100 Hz. The gaps
    // still get noise.
    const double envelope = std::fmod(t, 0.05) < 0.02 ? 0.5 : 0.0;
    signal[i] = envelope * std::sin(2 * std::numbers::pi * 440 * t) + noise(random);
  }
  return signal;
}

ExpanderTest::ExpanderTest() : LoadedPluginTest(ExpanderModule()) {}

std::vector<std::uint8_t> ExpanderTest::State()
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  // Not ASSERT_EQ, which cannot be used in a function that returns a value.
  EXPECT_EQ(controller().getState(stream.get()), Vst::kResultOk);
  return stream->bytes();
}

Vst::tresult ExpanderTest::SetState(std::vector<std::uint8_t> bytes, StreamFaults faults)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
  return controller().setState(stream.get());
}

std::string ExpanderTest::ParameterText(Vst::ParamID id, double normalized)
{
  Vst::String128 text{};
  if (controller().getParamStringByValue(id, normalized, text) != Vst::kResultOk)
  {
    return "(refused)";
  }
  return NarrowText(text);
}
} // namespace Varo::Testing
