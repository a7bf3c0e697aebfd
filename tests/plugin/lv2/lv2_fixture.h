#pragma once

#include "hostlib/lv2/lv2_host.h"
#include "plugin/abi/interfaces.h"

#include "plugin/binding/product.h"
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Varo::Testing
{
// One plug-in of our LV2 bundles, beside the VST 3 module of the same product.
struct Lv2Case
{
  // For the tests' names: letters only.
  const char* name;
  std::string uri;
  // The VST 3 module's name, and the bundle's.
  const char* module;
  int channels;
  const ProductDescriptor& product;
  // The key the state is stored under.
  std::string state_key;
};

// VaroExpander, and VaroGate's stereo and mono plug-ins.
const std::vector<Lv2Case>& Lv2Cases();

// A test over the plug-ins: its parameter is the case's place in Lv2Cases,
// named as the case (CaseName) in the tests' names.
class Lv2CaseTest : public testing::TestWithParam<std::size_t>
{
protected:
  const Lv2Case& plugin() const { return Lv2Cases()[GetParam()]; }
};
std::string CaseName(const testing::TestParamInfo<std::size_t>& info);
// Every plug-in, VaroExpander's alone, VaroGate's two.
inline auto AllPlugins()
{
  return testing::Range<std::size_t>(0, 3);
}
inline auto ExpanderPlugins()
{
  return testing::Range<std::size_t>(0, 1);
}
inline auto GatePlugins()
{
  return testing::Range<std::size_t>(1, 3);
}

// The bundles the build made, and nothing installed.
Lv2World& BuiltBundles();

// Plain values by control ID, over the defaults.
using Setting = std::vector<std::pair<std::uint32_t, double>>;
std::vector<double> ValuesOf(const ProductDescriptor& product, const Setting& setting);

// The port of a control, and the port value of a plain one.
std::string SymbolOf(const ProductParameter& row);
float PortValueOf(const ProductParameter& row, double plain);

using Channels = std::vector<std::vector<float>>;

// Bursts over a noise floor, a different take in each channel.
Channels TestInput(int channels, std::size_t frames, double sample_rate);

// Every control port set to `values`, activated, and `input` run through in
// blocks of `block` (the last one shorter).
class Lv2Run
{
public:
  Lv2Run(const Lv2Case& plugin, const std::vector<double>& values, double sample_rate, std::int32_t max_block = 4096);

  void Set(const std::vector<double>& values);
  Channels Run(const Channels& input, std::uint32_t block);
  // The same with the port `symbol` set to `value` from frame `from` on.
  Channels RunSwitching(const Channels& input, std::uint32_t block, std::size_t from, const std::string& symbol,
                        float value);
  Lv2Instance& instance() { return lv2; }

private:
  const Lv2Case& plugin;
  Lv2Instance lv2;
};

// The VST 3 module of the same product with `values` restored as its
// component state, processing single precision in blocks of `block`, the
// sidechain (where there is one) left inactive; `switched` goes with the
// block that starts at its frame.
struct Switch
{
  std::size_t from = SIZE_MAX;
  Vst::ParamID id = 0;
};
Channels Vst3Render(const Lv2Case& plugin, const std::vector<double>& values, const Channels& input, double sample_rate,
                    std::int32_t block = 512, Switch switched = {});
// The latency the VST 3 module reports with `values`.
std::uint32_t Vst3Latency(const Lv2Case& plugin, const std::vector<double>& values, double sample_rate);
// The VST 3 component's state with `values` restored.
std::vector<std::uint8_t> Vst3State(const Lv2Case& plugin, const std::vector<double>& values);
} // namespace Varo::Testing
