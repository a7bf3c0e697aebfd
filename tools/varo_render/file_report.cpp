/*
 * Turns the figures of one rendered file into a line of text for people and a JSON object for
 * programs. Both start from the same report but treat values without a finite number differently:
 * the text puts infinite reduction into words, while the JSON writes null.
 */
#include "tools/varo_render/file_report.h"

#include "tools/varo_render/value_text.h"

#include <cmath>
#include <cstdio>

namespace Varo
{
namespace
{
// Infinite reduction means that nothing was left of the signal, which a decibel figure cannot
// show.
std::string ReductionText(double db)
{
  return std::isinf(db) ? "full (silenced)" : DecibelText(db);
}

// JSON has no way to write infinity or NaN, so both become null.
nlohmann::ordered_json JsonNumber(double value)
{
  return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

// Silence has no level in decibels, since the logarithm of 0 is minus infinity, so a peak of 0
// gives null. A peak of 0.5 gives about -6.02.
nlohmann::ordered_json PeakDb(double peak)
{
  return peak > 0 ? JsonNumber(20 * std::log10(peak)) : nullptr;
}
} // namespace

std::string SummaryLine(const FileReport& report)
{
  const double seconds = static_cast<double>(report.frames) / report.sample_rate;
  std::string line = report.output + ": ";
  char text[256];
  // snprintf cuts the text at the buffer's size, so a very long format name is shortened and does
  // not overrun it.
  std::snprintf(text, sizeof text, "%.2f s, %d Hz, %d channel%s, %s", seconds, report.sample_rate, report.channels,
                report.channels == 1 ? "" : "s", report.format.c_str());
  line += text;
  // Left out when no time was measured, which would divide by zero. 60 s of audio rendered in 2 s
  // reads "30x realtime".
  if (report.seconds_taken > 0 && seconds > 0)
  {
    std::snprintf(text, sizeof text, ", %.0fx realtime", seconds / report.seconds_taken);
    line += text;
  }
  if (report.latency > 0)
  {
    line += ", latency of " + std::to_string(report.latency) + " samples made up";
  }
  line += "; peak in " + PeakText(report.input_peak) + ", out " + PeakText(report.output_peak);
  // The share is a fraction from 0 to 1: 0.25 is printed as 25%.
  std::snprintf(text, sizeof text, "; gain reduced by more than 3 dB %.0f%% of the time", 100 * report.reducing_share);
  line += text;
  if (report.median_reduction_db)
  {
    line += " (median " + ReductionText(*report.median_reduction_db) + ")";
  }
  line += "; max gain reduction " + ReductionText(report.max_reduction_db);
  return line;
}

nlohmann::ordered_json ReportJson(const FileReport& report, const std::string& plugin)
{
  nlohmann::ordered_json json;
  json["input"] = report.input;
  json["output"] = report.output;
  json["status"] = report.rendered ? "rendered" : "failed";
  // A failed file has no figures to report, so readers must check "status" before they look for
  // the other keys.
  if (!report.rendered)
  {
    json["error"] = report.error;
    return json;
  }
  json["plugin"] = plugin;
  json["seconds"] = JsonNumber(static_cast<double>(report.frames) / report.sample_rate);
  json["frames"] = report.frames;
  json["sample_rate"] = report.sample_rate;
  json["channels"] = report.channels;
  json["format"] = report.format;
  json["speed"] = report.seconds_taken > 0
                    ? JsonNumber(static_cast<double>(report.frames) / report.sample_rate / report.seconds_taken)
                    : nullptr;
  json["instances"] = report.instances;
  json["channels_per_instance"] = report.channels_per_instance;
  json["latency_samples"] = report.latency;
  json["primed_frames"] = report.primed_frames;
  // Null stands for none here and for the preset, so the key is present in every rendered report.
  json["requantising"] =
    report.requantising.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(report.requantising);
  json["preset"] = report.preset.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(report.preset);
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  for (const SettingInEffect& setting : report.settings)
  {
    // Settings are keyed by title in the report's order. If a title comes twice, the later setting
    // replaces the earlier.
    settings[setting.title] = {{"id", setting.id},
                               {"text", setting.text},
                               {"value", JsonNumber(setting.plain)},
                               {"unit", setting.units},
                               {"normalized", JsonNumber(setting.normalized)}};
    if (!setting.implied_by.empty())
    {
      settings[setting.title]["implied_by"] = setting.implied_by;
    }
  }
  json["settings"] = settings;
  nlohmann::ordered_json changed = nlohmann::ordered_json::object();
  for (const auto& [title, text] : report.changed)
  {
    changed[title] = text;
  }
  json["changed_by_plugin"] = changed;
  json["peak_in_dbfs"] = PeakDb(report.input_peak);
  json["peak_out_dbfs"] = PeakDb(report.output_peak);
  // An infinite "max_db" turns into null, so "silenced_share" is where full reduction still shows.
  json["reduction"] = {{"source", report.reduction_source},
                       {"share_above_3db", JsonNumber(report.reducing_share)},
                       {"median_db", report.median_reduction_db ? JsonNumber(*report.median_reduction_db) : nullptr},
                       {"max_db", JsonNumber(report.max_reduction_db)},
                       {"silenced_share", JsonNumber(report.silenced_share)}};
  json["notes"] = report.notes;
  json["warnings"] = report.warnings;
  return json;
}
} // namespace Varo
