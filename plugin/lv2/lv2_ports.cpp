/*
 * Builds the ordered port list of one plug-in variant from the product's buses, controls and
 * meters, and turns display names into port symbols. A port's index is its place in the list, so
 * the order in which Lv2Ports appends the groups gives each port its number, and the UI finds its
 * ports by building the same list. Symbols must be unique across all groups, which is checked once
 * the list is complete.
 */
#include "plugin/lv2/lv2_ports.h"

#include <algorithm>
#include <stdexcept>

namespace Varo
{
namespace
{
bool IsAlphanumeric(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void AddBus(std::vector<Lv2Port>& ports, const BusDescription& bus, int index, int channels, bool input)
{
  // The main buses are "in" and "out"; another is named after itself.
  const bool main = bus.type == Vst::kMain;
  const std::string symbol = main ? (input ? "in" : "out") : PortSymbol(bus.name) + "_in";
  const Lv2PortRole role = !input ? Lv2PortRole::audio_output
                           : main ? Lv2PortRole::audio_input
                                  : Lv2PortRole::auxiliary_input;
  for (int channel = 0; channel < channels; ++channel)
  {
    // Stereo sides are L and R, more channels numbered.
    const std::string side = channels == 2 ? (channel == 0 ? "l" : "r") : std::to_string(channel + 1);
    std::string name(bus.name);
    if (channels > 1)
    {
      name += ' ';
      name += channels == 2 ? (channel == 0 ? "L" : "R") : side;
    }
    // A mono bus keeps the bare symbol: the main input is "in" in mono, "in_l" and "in_r" in
    // stereo, "in_1" to "in_6" with six channels.
    ports.push_back({.role = role,
                     .symbol = channels == 1 ? symbol : symbol + "_" + side,
                     .name = name,
                     .bus = index,
                     .channel = channel});
  }
}
} // namespace

std::string PortSymbol(std::string_view name)
{
  std::string symbol;
  // A separator is only remembered here and written before the next letter or digit, so runs of
  // them collapse and those at either end vanish: " Hi--cut " gives "hi_cut".
  bool gap = false;
  for (const char c : name)
  {
    if (!IsAlphanumeric(c))
    {
      gap = !symbol.empty();
      continue;
    }
    if (gap)
    {
      symbol += '_';
      gap = false;
    }
    symbol += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // A symbol starts with a letter.
  if (symbol.empty() || (symbol.front() >= '0' && symbol.front() <= '9'))
  {
    // "2nd stage" becomes "p_2nd_stage", and a name without a letter or digit becomes "p_".
    symbol.insert(0, "p_");
  }
  return symbol;
}

std::vector<Lv2Port> Lv2Ports(const Lv2Product& product, const Lv2Variant& variant)
{
  const ProductDescriptor& descriptor = product.product;
  std::vector<Lv2Port> ports;
  for (std::size_t bus = 0; bus < descriptor.inputs.size(); ++bus)
  {
    AddBus(ports, descriptor.inputs[bus], static_cast<int>(bus), variant.channels, true);
  }
  for (std::size_t bus = 0; bus < descriptor.outputs.size(); ++bus)
  {
    AddBus(ports, descriptor.outputs[bus], static_cast<int>(bus), variant.channels, false);
  }
  const ParameterTable& table = descriptor.parameters;
  for (const ProductParameter& row : table.Controls())
  {
    const Lv2PortRole role = row.bypass      ? Lv2PortRole::enabled
                             : row.momentary ? Lv2PortRole::trigger
                                             : Lv2PortRole::control;
    ports.push_back({.role = role,
                     .symbol = row.bypass ? "enabled" : PortSymbol(row.name),
                     .name = row.bypass ? "Enabled" : std::string(row.name),
                     .row = &row});
  }
  for (const std::uint32_t id : product.shown_controls)
  {
    // The ID doubles as the index into the controls, so a shown ID must be a control's.
    const ProductParameter& row = table.Controls()[id];
    ports.push_back({.role = Lv2PortRole::shown,
                     .symbol = PortSymbol(row.name) + "_in_effect",
                     .name = std::string(row.name) + " in effect",
                     .row = &row});
  }
  for (const ProductParameter& row : table.Meters())
  {
    ports.push_back(
      {.role = Lv2PortRole::meter, .symbol = PortSymbol(row.name), .name = std::string(row.name), .row = &row});
  }
  if (descriptor.latency)
  {
    ports.push_back({.role = Lv2PortRole::latency, .symbol = "latency", .name = "Latency"});
  }
  for (std::size_t index = 0; index < ports.size(); ++index)
  {
    // The count includes the port itself, so a unique symbol gives 1. A control named "In" would
    // clash with the main input of a mono variant, but not with the "in_l" and "in_r" of a stereo
    // one.
    const auto same = [&ports, index](const Lv2Port& port) { return port.symbol == ports[index].symbol; };
    if (std::count_if(ports.begin(), ports.end(), same) > 1)
    {
      throw std::logic_error("two ports share the symbol " + ports[index].symbol);
    }
  }
  return ports;
}
} // namespace Varo
