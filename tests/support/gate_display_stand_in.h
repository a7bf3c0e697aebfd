/*
 * Answers an editor's questions about gate controls from one constant table, in which a row's
 * position is the control's id. The row's law picks the formula that turns a normalized value into
 * a plain one and back, and the default and the displayed text are derived through these two
 * conversions. A change to a law's formula therefore has to be made in both directions. Nothing is
 * stored between calls.
 */
#pragma once

#include "gate/editor/parameter_display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace Varo::Testing
{
// How the normalized range 0 to 1 spreads over the plain range. The logarithmic law divides by the
// minimum, so its rows need one above zero; a range that starts at zero takes another law.
enum class StandInLaw
{
  linear,
  logarithmic,
  square,
  list
};

struct StandInEntry
{
  std::string_view name;
  std::string_view unit;
  double minimum;
  double maximum;
  double default_value;
  StandInLaw law;
  // Filled only for list rows: the texts for plain 0 and plain 1.
  std::array<std::string_view, 2> entries{};
};

// VaroGate's controls as the editor needs them, written out plainly for tests
// and tools that show the editor without the plug-in.
class GateDisplayStandIn final : public ParameterDisplay
{
public:

  std::string_view Name(int id) const override { return At(id).name; }

  double ToPlain(int id, double normalized) const override
  {
    const StandInEntry& entry = At(id);
    const double at = std::clamp(normalized, 0.0, 1.0);
    switch (entry.law)
    {
    case StandInLaw::logarithmic:
      // Equal steps multiply by equal factors: Ratio, from 1 to 100, gives 1 * 100^0.5 = 10 at the
      // middle.
      return entry.minimum * std::pow(entry.maximum / entry.minimum, at);
    case StandInLaw::square:
      // Squaring leaves more travel for small values: Hold, from 0 to 2000, gives 500 at 0.5, and
      // the square root in ToNormalized leads back to 0.5.
      return entry.minimum + (entry.maximum - entry.minimum) * at * at;
    case StandInLaw::list:
      // A list has only the values 0 and 1; exactly 0.5 rounds up to 1.
      return std::round(at);
    case StandInLaw::linear:
      break;
    }
    return entry.minimum + (entry.maximum - entry.minimum) * at;
  }

  double ToNormalized(int id, double plain) const override
  {
    const StandInEntry& entry = At(id);
    // Limiting the value first keeps the square root's argument from going negative and the result
    // within 0 to 1.
    const double value = std::clamp(plain, entry.minimum, entry.maximum);
    switch (entry.law)
    {
    case StandInLaw::logarithmic:
      return std::log(value / entry.minimum) / std::log(entry.maximum / entry.minimum);
    case StandInLaw::square:
      return std::sqrt((value - entry.minimum) / (entry.maximum - entry.minimum));
    case StandInLaw::list:
      return std::round(value);
    case StandInLaw::linear:
      break;
    }
    return (value - entry.minimum) / (entry.maximum - entry.minimum);
  }

  double DefaultNormalized(int id) const override { return ToNormalized(id, At(id).default_value); }

  // One step means two positions, matching the two entries of a list row.
  int StepCount(int id) const override { return At(id).law == StandInLaw::list ? 1 : 0; }

  void Format(int id, double normalized, std::span<char> text) const override
  {
    const StandInEntry& entry = At(id);
    const double plain = ToPlain(id, normalized);
    if (entry.law == StandInLaw::list)
    {
      // A string view need not end in a zero byte, so its length is passed along with its data.
      std::snprintf(text.data(), text.size(), "%.*s", static_cast<int>(entry.entries[plain > 0.5 ? 1 : 0].size()),
                    entry.entries[plain > 0.5 ? 1 : 0].data());
    }
    else if (id == 4 && plain <= -100)
    {
      // Range at its lowest, -100 dB, is shown as minus infinity; Threshold at the same value
      // still reads "-100.0 dB".
      std::snprintf(text.data(), text.size(), "-inf");
    }
    else if ((id == 12 && plain <= 10) || (id == 13 && plain >= 20000))
    {
      // SC high-pass at its lower end and SC low-pass at its upper end read as switched off.
      std::snprintf(text.data(), text.size(), "Off");
    }
    else if (entry.unit == "ms")
    {
      // Keeps about three significant digits: 0.500, 5.00, 50.0 and 150 ms.
      const int decimals = plain < 1 ? 3 : plain < 10 ? 2 : plain < 100 ? 1 : 0;
      std::snprintf(text.data(), text.size(), "%.*f ms", decimals, plain);
    }
    else if (entry.unit == ":1")
    {
      std::snprintf(text.data(), text.size(), "%.1f:1", plain);
    }
    else if (entry.unit == "dB")
    {
      std::snprintf(text.data(), text.size(), "%.1f dB", plain);
    }
    else
    {
      // Only the Hz and % rows get this far, and they show whole numbers.
      std::snprintf(text.data(), text.size(), "%.0f %.*s", plain, static_cast<int>(entry.unit.size()),
                    entry.unit.data());
    }
  }

private:
  // An id outside the table gets the first or last row rather than a read out of bounds.
  const StandInEntry& At(int id) const { return table[static_cast<std::size_t>(std::clamp(id, 0, 21))]; }

  // Keep the order: Format refers to rows 4, 12 and 13 by number, and the limit of 21 in At must
  // follow the table's size.
  static constexpr std::array<StandInEntry, 22> table{{
      {"Threshold", "dB", -100, 0, -40, StandInLaw::linear},
      {"Hysteresis", "dB", 0, 40, 3, StandInLaw::linear},
      {"Ratio", ":1", 1, 100, 100, StandInLaw::logarithmic},
      {"Knee", "dB", 0, 24, 6, StandInLaw::linear},
      {"Range", "dB", -100, 0, -40, StandInLaw::linear},
      {"Attack", "ms", 0.01, 1000, 0.5, StandInLaw::logarithmic},
      {"Hold", "ms", 0, 2000, 50, StandInLaw::square},
      {"Release", "ms", 1, 5000, 150, StandInLaw::logarithmic},
      {"Lookahead", "ms", 0, 50, 0, StandInLaw::linear},
      {"Detector", "", 0, 1, 1, StandInLaw::list, {"Peak", "RMS"}},
      {"Reactivity", "ms", 0.1, 100, 10, StandInLaw::logarithmic},
      {"Sidechain", "", 0, 1, 0, StandInLaw::list, {"Internal", "External"}},
      {"SC high-pass", "Hz", 10, 8000, 10, StandInLaw::logarithmic},
      {"SC low-pass", "Hz", 20, 20000, 20000, StandInLaw::logarithmic},
      {"SC listen", "", 0, 1, 0, StandInLaw::list, {"Off", "On"}},
      {"Stereo link", "%", 0, 100, 100, StandInLaw::linear},
      {"Mix", "%", 0, 100, 100, StandInLaw::linear},
      {"Output", "dB", -24, 24, 0, StandInLaw::linear},
      {"Learn", "", 0, 1, 0, StandInLaw::list, {"Off", "On"}},
      {"Bypass", "", 0, 1, 0, StandInLaw::list, {"Off", "On"}},
      {"Mode", "", 0, 1, 0, StandInLaw::list, {"Gate", "Duck"}},
      {"SC slope", "", 0, 1, 0, StandInLaw::list, {"12 dB/oct", "24 dB/oct"}},
  }};
};
} // namespace Varo::Testing
