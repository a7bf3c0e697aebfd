/*
 * Turns a loaded plug-in into the text of a parameter table. The header lines on name and buses
 * come from the probe, while the latency and each value come from an instance built here with the
 * caller's settings. Rows are first gathered as plain strings, heading included, then measured
 * column by column, and only then padded and joined, because no width is known until the last row
 * is in. Flags and BusText word the single cells and lines.
 */
#include "tools/varo_render/parameter_listing.h"

#include "tools/varo_render/program_list.h"
#include "tools/varo_render/text_case.h"
#include "tools/varo_render/user_error.h"
#include "tools/varo_render/value_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Varo
{
namespace
{
constexpr double listing_rate = 48000;
// Compared with the step count, which is one less than the number of values, so a list of up to 17
// values is still spelled out.
constexpr int most_choices = 16;

std::string Flags(const ParameterDescription& parameter)
{
  std::vector<std::string> flags;
  // A read-only parameter is listed as a meter even when it is also marked automatable; the other
  // flags add up freely.
  if (parameter.read_only())
  {
    flags.emplace_back("meter");
  }
  else if (parameter.automatable())
  {
    flags.emplace_back("automatable");
  }
  if (parameter.list())
  {
    flags.emplace_back("list");
  }
  if (parameter.bypass())
  {
    flags.emplace_back("bypass");
  }
  if (parameter.hidden())
  {
    flags.emplace_back("hidden");
  }
  if (parameter.program_change())
  {
    flags.emplace_back("program change");
  }
  std::string text;
  for (const std::string& flag : flags)
  {
    text += (text.empty() ? "" : ", ") + flag;
  }
  return text;
}

std::string BusText(const BusDescription& bus)
{
  // Any count but 1 and 2 is written as a number, so 6 gives "6 channels".
  const std::string channels = bus.channels == 1   ? "mono"
                               : bus.channels == 2 ? "stereo"
                                                   : std::to_string(bus.channels) + " channels";
  return "\"" + bus.name + "\" " + channels + (bus.type == Vst::kAux ? ", auxiliary" : ", main") +
         (bus.default_active ? "" : ", inactive until asked for");
}
} // namespace

std::string ParameterListing(const std::shared_ptr<const Module>& module, const PluginProbe& probe,
                             const std::filesystem::path& plugin_path, const EffectSettings& settings)
{
  // An instance set up as for a render shows the values and the latency the settings give.
  const std::array<ChannelPlan, 2> plans{{{2, 0}, {1, 0}}};
  const EffectInstance instance(module, {listing_rate, 512, Vst::kSample64, Vst::kOffline}, plans, settings);
  // Taken from the instance, not from the probe, so that the texts below reflect the settings
  // applied to it.
  Vst::IEditController& controller = instance.controller();

  std::string text =
    probe.name() + (probe.vendor().empty() ? "" : " by " + probe.vendor()) + ": " + plugin_path.string() + "\n";
  for (const BusDescription& bus : probe.buses().inputs)
  {
    text += "  input " + BusText(bus) + "\n";
  }
  for (const BusDescription& bus : probe.buses().outputs)
  {
    text += "  output " + BusText(bus) + "\n";
  }
  text += "  latency " + std::to_string(instance.latency()) + " samples at " + NumberText(listing_rate) +
          " Hz with these settings\n\n";

  std::vector<std::array<std::string, 7>> rows{{"ID", "name", "value", "range", "default", "unit", "flags"}};
  for (const ParameterDescription& parameter : instance.parameters().all())
  {
    std::string range;
    // A single step means two values, a switch, which is worth spelling out even when it is not
    // marked as a list.
    const bool choices = parameter.list() || parameter.step_count == 1;
    if (parameter.program_change())
    {
      // The names are many and long: --list-presets shows them.
      range = std::to_string(parameter.step_count + 1) + " programs";
    }
    else if (parameter.step_count > 0 && parameter.step_count <= most_choices && choices)
    {
      for (Vst::int32 step = 0; step <= parameter.step_count; ++step)
      {
        // Steps are spread evenly over the normalized range: with a step count of 2 they lie at 0,
        // 0.5 and 1. The test for a count above 0 keeps this division valid.
        range += (step == 0 ? "" : ", ") +
                 ShownValueWithoutUnit(controller, parameter, static_cast<double>(step) / parameter.step_count);
      }
    }
    else
    {
      range =
        ShownValueWithoutUnit(controller, parameter, 0.0) + " .. " + ShownValueWithoutUnit(controller, parameter, 1.0);
    }
    rows.push_back({std::to_string(parameter.id), parameter.title,
                    parameter.read_only()
                      ? std::string("-")
                      : ShownValueWithoutUnit(controller, parameter, controller.getParamNormalized(parameter.id)),
                    range,
                    parameter.read_only() ? std::string("-")
                                          : ShownValueWithoutUnit(controller, parameter, parameter.default_normalized),
                    ShownUnit(parameter), Flags(parameter)});
  }
  std::array<std::size_t, 7> widths{};
  for (const auto& row : rows)
  {
    for (std::size_t column = 0; column < row.size(); ++column)
    {
      // The padding below must use the same measure of width: the subtraction there is unsigned
      // and stays at or above zero only because this maximum covers every row.
      widths[column] = std::max(widths[column], TextWidth(row[column]));
    }
  }
  for (const auto& row : rows)
  {
    std::string line = " ";
    for (std::size_t column = 0; column < row.size(); ++column)
    {
      line += " " + row[column];
      if (column + 1 < row.size())
      {
        // One space here and one before the next cell keep columns at least two apart: a cell 4
        // wide in a column of 9 gets 6 spaces, then the next cell's own.
        line += std::string(widths[column] - TextWidth(row[column]) + 1, ' ');
      }
    }
    // A row without flags, or with an empty unit too, would otherwise end in blanks.
    while (!line.empty() && line.back() == ' ')
    {
      line.pop_back();
    }
    text += line + "\n";
  }
  text += "\nSet any of them with --set NAME=VALUE, the value as the plug-in shows it (NAME may be the ID).\n";
  if (ReadFactoryPrograms(probe.controller(), probe.parameters()).pickable())
  {
    text += "Start from a program with --preset NAME; --list-presets lists them.\n";
  }
  return text;
}
} // namespace Varo
