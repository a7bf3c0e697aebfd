// What hosts read of our bundles before they load a binary: the ports of
// every plug-in, as lilv and lv2info list them, against the product's table.
#include "plugin/lv2/lv2_fixture.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace Varo::Testing
{
namespace
{
// In the vocabulary, though lv2-dev's header names no macro for it.
constexpr const char* is_side_chain = LV2_CORE_PREFIX "isSideChain";

// Queries go to the one world BuiltBundles() keeps for the whole run, so a test reads the
// description without instantiating the plug-in. The suite runs once for each index into
// Lv2Cases().
class Lv2DescriptionTest : public Lv2CaseTest
{
protected:
  const LilvPlugin* described() const { return BuiltBundles().Plugin(plugin().uri); }
  LilvWorld* world() const { return BuiltBundles().world(); }

  const LilvPort* Port(const std::string& symbol) const
  {
    // lilv looks symbols up by node, and the caller owns the node it creates. The returned port
    // belongs to the plug-in, so it stays valid once the node is freed; a symbol that is not found
    // gives null.
    LilvNode* node = lilv_new_string(world(), symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(described(), node);
    lilv_node_free(node);
    return port;
  }

  bool Has(const std::string& symbol, const char* property) const
  {
    // The symbol must name an existing port, because the result of Port() goes to lilv unchecked.
    // That is why the audio port test asserts the port before it asks for properties.
    LilvNode* node = lilv_new_uri(world(), property);
    const bool has = lilv_port_has_property(described(), Port(symbol), node);
    lilv_node_free(node);
    return has;
  }

  bool IsOutput(const std::string& symbol) const
  {
    return lilv_port_is_a(described(), Port(symbol), BuiltBundles().output_port);
  }
};

// What a port's range should read as: minimum, maximum, default.
struct Range
{
  float minimum;
  float maximum;
  float default_value;
};

// Keys are LV2 symbols, so the map can be compared directly with what lv2info lists. Bypass is
// tested before momentary, and only the remaining rows take their limits from the table.
std::map<std::string, Range> ExpectedRanges(const Lv2Case& plugin)
{
  std::map<std::string, Range> ranges;
  const ParameterTable& table = plugin.product.parameters;
  for (const ProductParameter& row : table.Rows())
  {
    const auto range = [&row](double default_value) {
      return Range{static_cast<float>(row.minimum), static_cast<float>(row.maximum), static_cast<float>(default_value)};
    };
    // The bypass port is inverted: a row default of 0, not bypassed, is expected as 1, enabled. A
    // momentary control rests at 0 whatever default its row holds.
    ranges[SymbolOf(row)] = row.bypass      ? Range{0, 1, PortValueOf(row, row.default_value)}
                            : row.momentary ? Range{0, 1, 0}
                                            : range(row.default_value);
  }
  return ranges;
}

// Each port's lines as lv2info prints them, by symbol.
std::map<std::string, std::map<std::string, std::string>> Lv2InfoPorts(const std::string& uri)
{
  const std::string command = "LV2_PATH='" + std::string(VARO_LV2_FOLDER) + "' lv2info '" + uri + "'";
  // The pointer closes the pipe on return. If popen fails it holds null, the reading loop is
  // skipped and the map comes back empty, which the caller asserts against.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::map<std::string, std::map<std::string, std::string>> ports;
  std::map<std::string, std::string> port;
  char line[512];
  // Stores the port collected so far. Lines ahead of the first port have gathered no symbol, so
  // they are dropped here instead of becoming an entry.
  const auto finish = [&ports, &port]
  {
    if (port.contains("Symbol"))
    {
      ports[port["Symbol"]] = port;
    }
    port.clear();
  };
  while (pipe && std::fgets(line, sizeof(line), pipe.get()) != nullptr)
  {
    std::istringstream words(line);
    std::string key;
    std::string value;
    // Only the first two words count: "Minimum: 0.500000" gives the key "Minimum:" and the value
    // "0.500000", while a value of several words keeps just its first.
    words >> key >> value;
    if (key == "Port")
    {
      // A line beginning with "Port" opens the next port, so the one before it is complete and
      // must be stored before its fields are overwritten.
      finish();
    }
    else if (key.ends_with(":"))
    {
      key.pop_back();
      port[key] = value;
    }
  }
  // No further "Port" line follows the last port, so without this call it would be missing from
  // the result.
  finish();
  return ports;
}

// Ranges are compared as text, with six decimals: 0.5 becomes "0.500000". Even the largest float
// needs fewer than 50 characters in this form, so the buffer holds any value.
std::string Printed(float value)
{
  char text[64];
  std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
  return text;
}

// The loop runs over the expected controls only, so audio ports in the listing are ignored. The
// check that a symbol is listed has to be fatal, since at() would throw on a missing one.
TEST_P(Lv2DescriptionTest, Lv2InfoListsEveryControlWithItsRangeAndDefault)
{
  const std::map<std::string, std::map<std::string, std::string>> listed = Lv2InfoPorts(plugin().uri);
  const std::map<std::string, Range> expected = ExpectedRanges(plugin());
  ASSERT_FALSE(listed.empty()) << "lv2info listed no ports";
  for (const auto& [symbol, range] : expected)
  {
    ASSERT_TRUE(listed.contains(symbol)) << symbol;
    const std::map<std::string, std::string>& port = listed.at(symbol);
    EXPECT_EQ(port.at("Minimum"), Printed(range.minimum)) << symbol;
    EXPECT_EQ(port.at("Maximum"), Printed(range.maximum)) << symbol;
    EXPECT_EQ(port.at("Default"), Printed(range.default_value)) << symbol;
  }
}

TEST_P(Lv2DescriptionTest, HasAudioPortsForEveryChannelAndTheSidechainMayBeLeftOut)
{
  const bool stereo = plugin().channels == 2;
  const std::vector<std::string> main =
    stereo ? std::vector<std::string>{"in_l", "in_r", "out_l", "out_r"} : std::vector<std::string>{"in", "out"};
  for (const std::string& symbol : main)
  {
    ASSERT_NE(Port(symbol), nullptr) << symbol;
    EXPECT_TRUE(lilv_port_is_a(described(), Port(symbol), BuiltBundles().audio_port)) << symbol;
    EXPECT_FALSE(Has(symbol, is_side_chain)) << symbol;
  }
  const bool sidechain = plugin().product.inputs.size() > 1;
  // The symbols follow the channel count even for a plug-in without a sidechain, because the test
  // then checks that these ports are absent.
  const std::vector<std::string> keys =
    stereo ? std::vector<std::string>{"sidechain_in_l", "sidechain_in_r"} : std::vector<std::string>{"sidechain_in"};
  for (const std::string& symbol : keys)
  {
    EXPECT_EQ(Port(symbol) != nullptr, sidechain) << symbol;
    if (sidechain)
    {
      EXPECT_TRUE(Has(symbol, is_side_chain)) << symbol;
      // Lv2Run::Run passes null for the sidechain's ports, and a host may do that only where the
      // port is marked as optional to connect.
      EXPECT_TRUE(Has(symbol, LV2_CORE__connectionOptional)) << symbol;
    }
  }
}

TEST_P(Lv2DescriptionTest, MarksEachControlAsItsKnobMovesAndItsValueReads)
{
  for (const ProductParameter& row : plugin().product.parameters.Rows())
  {
    const std::string symbol = SymbolOf(row);
    EXPECT_EQ(IsOutput(symbol), row.read_only) << symbol;
    EXPECT_EQ(Has(symbol, LV2_PORT_PROPS__logarithmic), row.law == KnobLaw::logarithmic) << symbol;
    // A list counts as a switch only if it has two entries and the first is "Off". {"Off", "On"}
    // must be toggled, whereas {"Peak", "RMS"} must be an enumeration with two scale points.
    const bool toggle = row.is_list() && row.entries.size() == 2 && row.entries[0] == "Off";
    // Bypass has to be toggled whether or not its row is a list.
    EXPECT_EQ(Has(symbol, LV2_CORE__toggled), toggle || row.bypass) << symbol;
    EXPECT_EQ(Has(symbol, LV2_CORE__enumeration), row.is_list() && !toggle) << symbol;
    EXPECT_EQ(Has(symbol, LV2_PORT_PROPS__trigger), row.momentary) << symbol;
    if (row.is_list() && !toggle)
    {
      LilvScalePoints* points = lilv_port_get_scale_points(described(), Port(symbol));
      EXPECT_EQ(lilv_scale_points_size(points), row.entries.size()) << symbol;
      lilv_scale_points_free(points);
    }
  }
}

TEST_P(Lv2DescriptionTest, BypassIsTheEnabledDesignationAndLatencyIsReported)
{
  LilvNode* input = lilv_new_uri(world(), LV2_CORE__InputPort);
  LilvNode* enabled = lilv_new_uri(world(), LV2_CORE__enabled);
  // The designation is looked up among input ports only. A host finds bypass this way, without
  // knowing the symbol, so the symbol is checked separately.
  const LilvPort* port = lilv_plugin_get_port_by_designation(described(), input, enabled);
  ASSERT_NE(port, nullptr);
  EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(described(), port)), "enabled");
  lilv_node_free(enabled);
  lilv_node_free(input);

  EXPECT_EQ(lilv_plugin_has_latency(described()), plugin().product.latency.has_value());
  // lilv's latency port index has a meaning only for a plug-in that reports latency, so it is
  // asked for only when the product has one.
  if (plugin().product.latency)
  {
    const LilvPort* latency =
      lilv_plugin_get_port_by_index(described(), lilv_plugin_get_latency_port_index(described()));
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(described(), latency)), "latency");
  }
}

TEST_P(Lv2DescriptionTest, PromisesRealTimeSafetyAndKeepsItsState)
{
  LilvNode* hard_real_time = lilv_new_uri(world(), LV2_CORE__hardRTCapable);
  // lilv hands over a new collection here, so it is freed along with the node used to search it.
  LilvNodes* optional = lilv_plugin_get_optional_features(described());
  EXPECT_TRUE(lilv_nodes_contains(optional, hard_real_time));
  lilv_nodes_free(optional);
  lilv_node_free(hard_real_time);
  LilvNode* state = lilv_new_uri(world(), "http://lv2plug.in/ns/ext/state#interface");
  // This reads the extension data the bundle declares; saving and restoring through the interface
  // is not exercised here.
  EXPECT_TRUE(lilv_plugin_has_extension_data(described(), state));
  lilv_node_free(state);
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2DescriptionTest, AllPlugins(), CaseName);
} // namespace
} // namespace Varo::Testing
