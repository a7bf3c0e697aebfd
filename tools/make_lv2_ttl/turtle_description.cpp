/*
 * Builds the Turtle text of an LV2 bundle from the product's table, as strings that the caller
 * writes out. Small helpers write literals, URIs and numbers; RangeLines and PortTurtle turn a
 * port into a bracketed node; the two public functions put these under the plug-in and editor
 * URIs. Statements are gathered as lines first, and the separators are added at the end, when it
 * is known which line is last. The manifest names each variant and points to the description,
 * which holds the ports.
 */
#include "tools/make_lv2_ttl/turtle_description.h"

#include "plugin/lv2/lv2_ports.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace Varo
{
namespace
{
// The rate the latency's range is worked out at: the highest a set-up may have.
constexpr double highest_rate = 8 * 192000.0;

constexpr const char* prefixes = R"(@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix foaf: <http://xmlns.com/foaf/0.1/> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix opts: <http://lv2plug.in/ns/ext/options#> .
@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid: <http://lv2plug.in/ns/ext/urid#> .

)";

// Parts appended in order: GCC 12 warns falsely of a literal before a string
// (operator+ inserting at the front).
std::string Joined(std::initializer_list<std::string_view> parts)
{
  std::string joined;
  for (const std::string_view part : parts)
  {
    joined += part;
  }
  return joined;
}

// Puts a backslash before quotes and backslashes, so that neither can end the literal early: 3" is
// written as "3\"".
std::string Quoted(std::string_view text)
{
  std::string quoted = "\"";
  for (const char c : text)
  {
    if (c == '"' || c == '\\')
    {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

std::string Uri(std::string_view uri)
{
  return Joined({"<", uri, ">"});
}

// A decimal that reads back as the same double, with a point or an exponent
// so that Turtle takes it for one.
std::string Number(double value)
{
  // The shortest form that reads back exactly takes at most 24 characters for a double, so the
  // buffer cannot run out.
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  std::string written(text, result.ptr);
  // 20 comes out of to_chars as "20", which Turtle would read as an integer, and is written
  // "20.0"; 0.5 and 1e+20 stay as they are.
  if (written.find_first_of(".e") == std::string::npos)
  {
    written += ".0";
  }
  return written;
}

// A unit without a match here gives an empty view, and RangeLines then writes no unit line.
std::string_view UnitOf(std::string_view unit)
{
  if (unit == "dB")
  {
    return "units:db";
  }
  if (unit == "ms")
  {
    return "units:ms";
  }
  if (unit == "Hz")
  {
    return "units:hz";
  }
  if (unit == "%")
  {
    return "units:pc";
  }
  return {};
}

// The order counts: entry 0 must be "Off" and entry 1 "On", to agree with the 0 and 1 of a toggled
// port.
bool IsToggle(const ProductParameter& row)
{
  return row.is_list() && row.entries.size() == 2 && row.entries[0] == "Off" && row.entries[1] == "On";
}

std::string ScalePoint(std::string_view label, double value)
{
  return Joined({"[ rdfs:label ", Quoted(label), " ; rdf:value ", Number(value), " ]"});
}

// The lines of a port beyond its kind, index, symbol and name.
std::vector<std::string> RangeLines(const ProductParameter& row, double default_value)
{
  // Properties and scale points are gathered apart from the lines, so that each kind ends up
  // together after the range and the unit, whichever tests below add to it.
  std::vector<std::string> lines = {Joined({"lv2:default ", Number(default_value)}),
                                    Joined({"lv2:minimum ", Number(row.minimum)}),
                                    Joined({"lv2:maximum ", Number(row.maximum)})};
  std::vector<std::string> properties;
  std::vector<std::string> points;
  // An Off/On list becomes a plain switch without scale points. Another list becomes an integer
  // enumeration whose values are the entries' positions: the third entry gets 2.0.
  if (IsToggle(row))
  {
    properties.push_back("lv2:toggled");
  }
  else if (row.is_list())
  {
    properties.push_back("lv2:integer");
    properties.push_back("lv2:enumeration");
    for (std::size_t entry = 0; entry < row.entries.size(); ++entry)
    {
      points.push_back(ScalePoint(row.entries[entry], static_cast<double>(entry)));
    }
  }
  if (row.law == KnobLaw::logarithmic)
  {
    properties.push_back("pprops:logarithmic");
  }
  // A read-only row is left out, since a host has no value to set there.
  if (!row.automatable && !row.read_only)
  {
    properties.push_back("pprops:notAutomatic");
  }
  // A range end with a name of its own, in place of a number, becomes a scale point at that value.
  if (!row.at_minimum.empty())
  {
    points.push_back(ScalePoint(row.at_minimum, row.minimum));
  }
  if (!row.at_maximum.empty())
  {
    points.push_back(ScalePoint(row.at_maximum, row.maximum));
  }
  if (const std::string_view unit = UnitOf(row.unit); !unit.empty())
  {
    lines.push_back(Joined({"units:unit ", unit}));
  }
  for (const std::string& property : properties)
  {
    lines.push_back(Joined({"lv2:portProperty ", property}));
  }
  for (const std::string& point : points)
  {
    lines.push_back(Joined({"lv2:scalePoint ", point}));
  }
  return lines;
}

// Writes one port as a blank node in brackets. The four lines every port has come first, then
// those its role calls for. The index is the caller's, and must be the port's place in the list
// from Lv2Ports.
std::string PortTurtle(const Lv2Product& product, const Lv2Port& port, std::size_t index)
{
  const bool control = !port.audio();
  std::vector<std::string> lines = {
    Joined({"a lv2:", port.input() ? "InputPort" : "OutputPort", ", lv2:", control ? "ControlPort" : "AudioPort"}),
    Joined({"lv2:index ", std::to_string(index)}), Joined({"lv2:symbol ", Quoted(port.symbol)}),
    Joined({"lv2:name ", Quoted(port.name)})};
  const auto add = [&lines](const std::vector<std::string>& more)
  { lines.insert(lines.end(), more.begin(), more.end()); };
  switch (port.role)
  {
  case Lv2PortRole::auxiliary_input:
    add({"lv2:portProperty lv2:isSideChain", "lv2:portProperty lv2:connectionOptional"});
    break;
  case Lv2PortRole::control:
  case Lv2PortRole::shown:
  // These three roles take their range from their table row, so port.row must be set for them.
  case Lv2PortRole::meter: add(RangeLines(*port.row, port.row->default_value)); break;
  case Lv2PortRole::enabled:
    // The sense is turned round: a row default above 0.5 gives an enabled default of 0, another
    // gives 1.
    add({"lv2:designation lv2:enabled", Joined({"lv2:default ", Number(port.row->default_value > 0.5 ? 0 : 1)}),
         "lv2:minimum 0.0", "lv2:maximum 1.0", "lv2:portProperty lv2:toggled"});
    break;
  case Lv2PortRole::trigger:
    add({"lv2:default 0.0", "lv2:minimum 0.0", "lv2:maximum 1.0", "lv2:portProperty lv2:toggled",
         "lv2:portProperty pprops:trigger"});
    break;
  case Lv2PortRole::latency:
  {
    // The role needs a product with a latency rule. Its maximum is the delay at the parameter's
    // maximum and at 8 * 192000 = 1536000 Hz, so the range leaves room for high rates.
    const LatencyRule& rule = *product.product.latency;
    const ProductParameter& row = product.product.parameters.Controls()[rule.parameter];
    add({"lv2:designation lv2:latency", "lv2:portProperty lv2:reportsLatency", "lv2:portProperty lv2:integer",
         "lv2:default 0.0", "lv2:minimum 0.0",
         Joined({"lv2:maximum ", Number(static_cast<double>(rule.samples(row.maximum, highest_rate)))})});
    break;
  }
  // Other roles need no more than the four common lines.
  default: break;
  }
  std::string turtle = "[\n";
  for (std::size_t line = 0; line < lines.size(); ++line)
  {
    turtle += Joined({"    ", lines[line], line + 1 < lines.size() ? " ;\n" : "\n"});
  }
  return turtle + "  ]";
}

// "1.2.3" as LV2's minor and micro versions, 4 and 6: the major one has no
// place there, and LV2 takes an odd number for a development release, which
// hosts may refuse to load. Doubled, a later release still reads as later.
std::pair<int, int> MinorAndMicro(std::string_view version)
{
  int numbers[3] = {0, 0, 0};
  std::size_t part = 0;
  for (const char c : version)
  {
    if (c == '.')
    {
      if (++part == 3)
      {
        break;
      }
    }
    else if (c >= '0' && c <= '9')
    {
      numbers[part] = numbers[part] * 10 + (c - '0');
    }
  }
  return {2 * numbers[1], 2 * numbers[2]};
}

void CheckUri(std::string_view uri)
{
  // A URI shorter than the prefix yields a shorter view, which compares unequal and is refused
  // like another wrong one.
  if (uri.substr(0, lv2_project_uri.size()) != lv2_project_uri)
  {
    throw std::logic_error(Joined({"the URI ", uri, " is not under the project's"}));
  }
}
} // namespace

// Checks each variant's URI before writing it, so a wrong one throws and no manifest text is
// returned.
std::string ManifestTurtle(const Lv2Product& product, std::string_view binary, std::string_view description)
{
  std::string turtle = prefixes;
  for (const Lv2Variant& variant : product.variants)
  {
    CheckUri(variant.uri);
    // The binary and the description are bare file names, so they are relative references,
    // resolved against the manifest's own place in the bundle.
    turtle += Uri(variant.uri) + "\n  a lv2:Plugin ;\n  lv2:binary " + Uri(binary) + " ;\n  rdfs:seeAlso " +
              Uri(description) + " .\n\n";
  }
  if (product.make_editor != nullptr)
  {
    turtle += Uri(Lv2EditorUri(product)) + "\n  a ui:X11UI ;\n  ui:binary " + Uri(binary) + " ;\n  rdfs:seeAlso " +
              Uri(description) + " .\n";
  }
  return turtle;
}

// Writes one subject per variant with its ports, then one for the editor if there is one. It
// checks just the product's URI; the variants' are checked by ManifestTurtle, which the tool calls
// first.
std::string PluginTurtle(const Lv2Product& product, std::string_view binary)
{
  CheckUri(product.uri);
  const ModuleFacts& facts = product.facts;
  const auto [minor, micro] = MinorAndMicro(facts.version);
  std::string turtle = prefixes;
  for (const Lv2Variant& variant : product.variants)
  {
    std::vector<std::string> lines = {
      Joined({"a lv2:Plugin, lv2:", product.plugin_class, ", doap:Project"}),
      Joined({"doap:name ", Quoted(variant.name)}),
      Joined({"doap:maintainer [ foaf:name ", Quoted(facts.vendor), " ; foaf:homepage ", Uri(facts.url),
              " ; foaf:mbox ", Uri(Joined({"mailto:", facts.email})), " ]"}),
      Joined({"lv2:minorVersion ", std::to_string(minor)}),
      Joined({"lv2:microVersion ", std::to_string(micro)}),
      "lv2:optionalFeature lv2:hardRTCapable, urid:map, opts:options, bufsz:boundedBlockLength",
      "opts:supportedOption bufsz:maxBlockLength",
      "lv2:extensionData state:interface"};
    if (product.make_editor != nullptr)
    {
      lines.push_back(Joined({"ui:ui ", Uri(Lv2EditorUri(product))}));
    }
    // A port's place in this list becomes its lv2:index, the number a host connects it by, so the
    // binary must number its ports in the same order.
    const std::vector<Lv2Port> ports = Lv2Ports(product, variant);
    // All ports are objects of a single lv2:port statement, parted by commas, and so count as one
    // line below.
    std::string port_list = "lv2:port ";
    for (std::size_t index = 0; index < ports.size(); ++index)
    {
      port_list += PortTurtle(product, ports[index], index) + (index + 1 < ports.size() ? ", " : "");
    }
    lines.push_back(port_list);
    turtle += Uri(variant.uri) + "\n";
    for (std::size_t line = 0; line < lines.size(); ++line)
    {
      // A semicolon carries the subject on to the next line; the full stop after the last one ends
      // it.
      turtle += Joined({"  ", lines[line], line + 1 < lines.size() ? " ;\n" : " .\n\n"});
    }
  }
  if (product.make_editor != nullptr)
  {
    // The host tells the editor of every output too: the meters it shows.
    std::vector<std::string> lines = {
      "a ui:X11UI", Joined({"ui:binary ", Uri(binary)}), "lv2:requiredFeature ui:idleInterface, ui:parent",
      "lv2:optionalFeature ui:resize, ui:touch, urid:map, opts:options", "lv2:extensionData ui:idleInterface"};
    // One editor serves all variants, so each notification names the plug-in as well as the port's
    // symbol.
    for (const Lv2Variant& variant : product.variants)
    {
      for (const Lv2Port& port : Lv2Ports(product, variant))
      {
        if (!port.audio() && !port.input())
        {
          lines.push_back(Joined({"ui:portNotification [ ui:plugin ", Uri(variant.uri), " ; lv2:symbol ",
                                  Quoted(port.symbol), " ; ui:notifyType ui:floatProtocol ]"}));
        }
      }
    }
    turtle += Joined({Uri(Lv2EditorUri(product)), "\n"});
    for (std::size_t line = 0; line < lines.size(); ++line)
    {
      turtle += Joined({"  ", lines[line], line + 1 < lines.size() ? " ;\n" : " .\n"});
    }
  }
  return turtle;
}
} // namespace Varo
