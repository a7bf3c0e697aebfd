/*
 * Runs the same product as an LV2 plug-in and as a VST 3 module, so that tests can compare the
 * audio, latency and state of the two. Both sides start from one vector of plain values indexed by
 * parameter id: the LV2 side writes them to control ports by symbol, the VST 3 side restores them
 * as saved state. Audio then goes through in blocks, with the last one shortened to fit. The cases
 * and the LV2 world are built on first use and shared by all tests.
 */
#include "plugin/lv2/lv2_fixture.h"

#include "support/loaded_plugin_test.h"
#include "support/module_descriptions.h"
#include "support/test_signals.h"

#include "hostlib/audio_processing.h"
#include "hostlib/memory_stream.h"
#include "hostlib/parameter_changes.h"
#include "plugin/lv2/lv2_ports.h"
#include "products/expander/binding/expander_product.h"
#include "products/gate/binding/gate_product.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Varo::Testing
{
namespace
{
constexpr const char* project = "https://www.ketterwood.com/plugins/lv2/";

// Channel pointers of every block from `offset` on; null for a channel left out.
template <typename Sample>
std::vector<Sample*> From(std::vector<std::vector<float>>& channels, std::size_t offset)
{
  // The pointers lead into the channels' own storage, so the vectors must outlive them and must
  // not be resized while they are in use.
  std::vector<Sample*> pointers;
  for (std::vector<float>& channel : channels)
  {
    pointers.push_back(channel.data() + offset);
  }
  return pointers;
}

// Modules are found by the case's module name, so the mono and stereo gate cases load the same
// one.
std::shared_ptr<const Module> Vst3Module(const Lv2Case& plugin)
{
  return LoadedModule(DescriptionOf(plugin.module).module_path);
}

void Restore(PluginInstance& instance, const Lv2Case& plugin, const std::vector<double>& values)
{
  // The product's own writer makes the bytes, so the component reads them as it would a saved
  // state. A failed assertion leaves only this helper, and the caller carries on.
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(plugin.product.state.write(values));
  ASSERT_EQ(instance.component()->setState(stream.get()), Vst::kResultOk);
}

bool HasSidechain(const Lv2Case& plugin)
{
  return plugin.product.inputs.size() > 1;
}
} // namespace

const std::vector<Lv2Case>& Lv2Cases()
{
  // The order matters to the tests, which are parameterized by index. The two gate cases differ in
  // plug-in URI and channel count but share a module and a state URI.
  static const std::vector<Lv2Case> cases = {
    {"VaroExpander", std::string(project) + "VaroExpander/mono", "VaroExpander", 1, ExpanderProduct(),
     std::string(project) + "VaroExpander#state"},
    {"VaroGateStereo", std::string(project) + "VaroGate/stereo", "VaroGate", 2, GateProduct(),
     std::string(project) + "VaroGate#state"},
    {"VaroGateMono", std::string(project) + "VaroGate/mono", "VaroGate", 1, GateProduct(),
     std::string(project) + "VaroGate#state"},
  };
  return cases;
}

// The name becomes part of the test's name, so googletest needs it to be unique and made of
// letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<std::size_t>& info)
{
  return Lv2Cases()[info.param].name;
}

Lv2World& BuiltBundles()
{
  // Created on the first call and kept until the program ends, so plug-in and port pointers taken
  // from it stay usable across tests.
  static Lv2World world(VARO_LV2_FOLDER);
  return world;
}

std::vector<double> ValuesOf(const ProductDescriptor& product, const Setting& setting)
{
  // Parameters the setting does not mention keep their defaults. Ids are used as indices without a
  // check, so each must lie within the table.
  std::vector<double> values = product.parameters.Defaults();
  for (const auto& [id, plain] : setting)
  {
    values[id] = plain;
  }
  return values;
}

std::string SymbolOf(const ProductParameter& row)
{
  return row.bypass ? "enabled" : PortSymbol(row.name);
}

float PortValueOf(const ProductParameter& row, double plain)
{
  // Bypass and "enabled" are opposites: a plain value of 1, bypassed, is sent as 0, and 0 as 1.
  // Other values only narrow to float.
  return static_cast<float>(row.bypass ? 1 - plain : plain);
}

Channels TestInput(int channels, std::size_t frames, double sample_rate)
{
  Channels input;
  for (int channel = 0; channel < channels; ++channel)
  {
    // The last argument is 7 for the first channel and 8 for the second. The samples are narrowed
    // to float below.
    const std::vector<double> bursts = Bursts(frames, sample_rate, 7 + static_cast<unsigned>(channel));
    input.emplace_back(bursts.begin(), bursts.end());
  }
  return input;
}

Lv2Run::Lv2Run(const Lv2Case& plugin, const std::vector<double>& values, double sample_rate, std::int32_t max_block)
  : plugin(plugin), lv2(BuiltBundles(), plugin.uri, sample_rate, max_block)
{
  // The controls are set before activation, so the first block already runs with them.
  Set(values);
  lv2.Activate();
}

void Lv2Run::Set(const std::vector<double>& values)
{
  for (const ProductParameter& row : plugin.product.parameters.Controls())
  {
    // The values are looked up by row id, not by position among the controls, so the vector has to
    // cover the ids of the whole table.
    lv2.Set(SymbolOf(row), PortValueOf(row, values[row.id]));
  }
}

Channels Lv2Run::Run(const Channels& given, std::uint32_t block)
{
  // From() needs channels it may modify, hence the copy. The input must have at least one channel,
  // and a block of 0 would never finish.
  Channels input = given;
  Channels output(input.size(), std::vector<float>(input.front().size()));
  // The sidechain's ports are left out, as an inactive VST 3 bus is.
  std::vector<const float*> inputs(lv2.input_count(), nullptr);
  for (std::size_t done = 0; done < input.front().size();)
  {
    // With 24000 frames and blocks of 512, 46 full blocks cover 23552 frames and the last one
    // takes the remaining 448.
    const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(block, input.front().size() - done));
    const std::vector<const float*> main = From<const float>(input, done);
    std::copy(main.begin(), main.end(), inputs.begin());
    // The temporary vector of output pointers lives until the call returns, which is as long as
    // its data() is needed.
    lv2.Run(frames, inputs.data(), From<float>(output, done).data());
    done += frames;
  }
  return output;
}

Channels Lv2Run::RunSwitching(const Channels& input, std::uint32_t block, std::size_t from, const std::string& symbol,
                              float value)
{
  Channels first(input.size());
  Channels second(input.size());
  for (std::size_t channel = 0; channel < input.size(); ++channel)
  {
    // The split must not lie beyond the end of the input. Blocks start afresh there: from 700 with
    // blocks of 512 gives 512 and 188 frames, then the new value, then 512 again.
    const auto split = input[channel].begin() + static_cast<std::ptrdiff_t>(from);
    first[channel].assign(input[channel].begin(), split);
    second[channel].assign(split, input[channel].end());
  }
  // Both parts run on the same instance, so its state carries over the switch. A switch at 0 has
  // no first part, and the output starts as empty channels.
  Channels output = from > 0 ? Run(first, block) : Channels(input.size());
  lv2.Set(symbol, value);
  const Channels rest = Run(second, block);
  for (std::size_t channel = 0; channel < output.size(); ++channel)
  {
    output[channel].insert(output[channel].end(), rest[channel].begin(), rest[channel].end());
  }
  return output;
}

Channels Vst3Render(const Lv2Case& plugin, const std::vector<double>& values, const Channels& given, double sample_rate,
                    std::int32_t block, Switch switched)
{
  Ptr<ParameterChanges> change = MakeObject<ParameterChanges>(1, 1);
  change->AddChange(switched.id, 0, 1);
  PluginInstance instance(Vst3Module(plugin));
  instance.Initialize();
  const int channels = plugin.channels;
  AudioProcessing processing(instance, {sample_rate, block, Vst::kSample32},
                             HasSidechain(plugin) ? BusPlan::Main(channels, channels, false) : BusPlan::Main(channels));
  // Once set up: VaroExpander's set-up lets Bypass go.
  Restore(instance, plugin, values);
  Channels input = given;
  // Without a sidechain this holds no channels, so the key pointers below are empty and only the
  // main input is passed.
  Channels silence(HasSidechain(plugin) ? static_cast<std::size_t>(channels) : 0,
                   std::vector<float>(input.front().size()));
  Channels output(input.size(), std::vector<float>(input.front().size()));
  for (std::size_t done = 0; done < input.front().size();)
  {
    const auto frames =
      static_cast<Vst::int32>(std::min<std::size_t>(static_cast<std::size_t>(block), input.front().size() - done));
    std::vector<const float*> inputs = From<const float>(input, done);
    const std::vector<const float*> key = From<const float>(silence, done);
    inputs.insert(inputs.end(), key.begin(), key.end());
    // The change goes in with the block that begins exactly at the switch, so its position must be
    // a multiple of the block size: with blocks of 512, 1024 is reached but 1000 never is.
    Vst::IParameterChanges* changes = done == switched.from ? change.get() : nullptr;
    EXPECT_EQ(processing.Process(frames, inputs, From<float>(output, done), changes), Vst::kResultOk);
    done += static_cast<std::size_t>(frames);
  }
  return output;
}

std::uint32_t Vst3Latency(const Lv2Case& plugin, const std::vector<double>& values, double sample_rate)
{
  PluginInstance instance(Vst3Module(plugin));
  instance.Initialize();
  // The state goes in before processing is set up, the reverse of Vst3Render, so the latency is
  // read from a set-up that started with these values.
  Restore(instance, plugin, values);
  const int channels = plugin.channels;
  AudioProcessing processing(instance, {sample_rate, 512, Vst::kSample32},
                             HasSidechain(plugin) ? BusPlan::Main(channels, channels, false) : BusPlan::Main(channels));
  return processing.latency();
}

std::vector<std::uint8_t> Vst3State(const Lv2Case& plugin, const std::vector<double>& values)
{
  PluginInstance instance(Vst3Module(plugin));
  instance.Initialize();
  Restore(instance, plugin, values);
  // The bytes come back from the component after it has read the values, without any processing
  // set up, so they are what the module itself saves.
  return SavedBytes(*instance.component());
}
} // namespace Varo::Testing
