#pragma once

#include "tools/varo_render/settings_in_effect.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Varo
{
// What became of one file of a run, for the summary line and the JSON report.
struct FileReport
{
  std::string input;
  std::string output;
  bool rendered = false;
  std::string error;

  std::int64_t frames = 0;
  int sample_rate = 0;
  int channels = 0;
  std::string format;
  double seconds_taken = 0;
  int instances = 0;
  int channels_per_instance = 0;
  std::uint32_t latency = 0;
  std::int64_t primed_frames = 0;
  // "TPDF dither to 16 bits", "rounded to 24 bits" or "" for float and codecs.
  std::string requantising;

  // Linear peaks; 0 for silence.
  double input_peak = 0;
  double output_peak = 0;
  // Where the reduction figures come from: the plug-in's meter, or measured.
  std::string reduction_source;
  double reducing_share = 0;
  std::optional<double> median_reduction_db;
  // Infinity when silenced.
  double max_reduction_db = 0;
  double silenced_share = 0;

  // The preset the settings started from ("VaroGate's factory program Kick"), or empty.
  std::string preset;
  std::vector<SettingInEffect> settings;
  // Settings the plug-in changed during the render: title and new text.
  std::vector<std::pair<std::string, std::string>> changed;
  std::vector<std::string> notes;
  std::vector<std::string> warnings;
};

// The line a render prints: "out.wav: 6.00 s, 48000 Hz, 1 channel, WAV,
// 32-bit float, 812x realtime; peak in -6.0 dBFS, out -8.1 dBFS; gain reduced
// by more than 3 dB 42% of the time (median 12.3 dB); max gain reduction 20.1 dB".
std::string SummaryLine(const FileReport& report);

// The report as one JSON object; figures that are not numbers are null.
nlohmann::ordered_json ReportJson(const FileReport& report, const std::string& plugin);
} // namespace Varo
