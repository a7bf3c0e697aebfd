#pragma once

namespace Varo
{
// The gate's controls in plain units, as the chain takes them. The module's
// parameter table converts host values into these, and takes its defaults and
// the ends the chain gives a meaning to from here: a default-made GateSettings
// is the product at its defaults.
struct GateSettings
{
  enum class Detector
  {
    peak,
    rms
  };
  enum class Mode
  {
    gate,
    duck
  };

  double threshold_db = -40;
  double hysteresis_db = 3;
  double ratio = 100;
  double knee_db = 6;
  // At its lowest (`range_floor_db`) a closed gate mutes completely.
  double range_db = -40;
  double attack_ms = 0.5;
  double hold_ms = 50;
  double release_ms = 150;
  double lookahead_ms = 0;
  Detector detector = Detector::rms;
  double reactivity_ms = 10;
  bool external_sidechain = false;
  // At its lowest the high-pass is out of the path; at its highest, the low-pass.
  double sidechain_highpass_hz = 10;
  double sidechain_lowpass_hz = 20000;
  bool sidechain_listen = false;
  // Fractions from 0 to 1.
  double stereo_link = 1;
  double mix = 1;
  double output_db = 0;
  Mode mode = Mode::gate;
  // 12 or 24 dB per octave.
  bool sidechain_slope_24 = false;
  bool bypass = false;

  // The threshold's range, which Learn keeps to as the control does.
  static constexpr double lowest_threshold_db = -100;
  static constexpr double highest_threshold_db = 0;
  static constexpr double range_floor_db = -100;
  static constexpr double highpass_off_hz = 10;
  static constexpr double lowpass_off_hz = 20000;
  static constexpr double max_lookahead_ms = 50;

  // Where an open gate closes, and a ducker lets go: the threshold in force
  // while open.
  static constexpr double closing_level_db(double threshold_db, double hysteresis_db)
  {
    return threshold_db - hysteresis_db;
  }
  constexpr double closing_level_db() const { return closing_level_db(threshold_db, hysteresis_db); }
};
} // namespace Varo
