#pragma once

#include "hostlib/module.h"
#include "tools/varo_render/effect_instance.h"
#include "tools/varo_render/settings_in_effect.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Varo
{
struct CurvePoint
{
  // Level of a steady input, in dB of power relative to full scale.
  double input_db;
  // Its level after the plug-in; minus infinity where the output is silent.
  double output_db;
};

struct StaticCurve
{
  // Each level approached from below: the ladder climbed from its lowest step.
  std::vector<CurvePoint> rising;
  // Each level approached from above, when asked for: the ladder come down
  // from its highest step. A plug-in with hysteresis differs between the two.
  std::vector<CurvePoint> falling;
  // Where the output is silent whichever way the level came, if the ladder
  // reached it: below this level (a gate, an expander) or above it (a ducker
  // at full mute), found between the ladder's steps by bisection.
  std::optional<double> silent_below_db;
  std::optional<double> silent_above_db;
};

struct CurveLadder
{
  double lowest_db = -90;
  double highest_db = 0;
  double step_db = 0.25;
  // How long each level is held before its gain is read.
  double settle_seconds = 1;
  // Whether the ladder is also come down, for the falling curve.
  bool both_ways = false;
};

// A ladder that shows the threshold (-40 dB when the plug-in has none) with
// room below it for the gain curve, each level held long enough for the
// longest of the plug-in's times (attack, release, hold) to settle.
CurveLadder LadderFor(std::optional<double> threshold_db, double longest_ms);

// Where the curve is measured: the render's channels and sidechain, with the
// same steady signal on each, in double precision.
struct CurveSetup
{
  std::shared_ptr<const Module> module;
  EffectSettings settings;
  double sample_rate = 48000;
  int channels = 1;
  int sidechain_channels = 0;
  // A tone of this frequency instead of a constant, or 0.
  double tone_hz = 0;
};

// The tone to measure with when a constant would not reach the detector: a
// sidechain high-pass in the path (a setting of one in Hz that is not Off),
// midway between it and any low-pass; 0 for a constant.
double ProbeFrequency(const std::vector<SettingInEffect>& settings, double sample_rate);

// The static curve of the plug-in as it stands after the settings, measured
// on fresh instances: a constant (DC) input, or the setup's tone (its level
// and its gain those of its power), at each level of the ladder, from the
// lowest up (and, when asked, from the highest down on another instance), is
// held until detector and smoothing have settled, and the gain is read from
// the first channel's output. Whether a level between two steps comes out
// silent is asked of instances of its own, brought to it the same ways.
// Calls `between` after every step (it may throw to stop).
StaticCurve MeasureStaticCurve(const CurveSetup& setup, const CurveLadder& ladder,
                               const std::function<void()>& between);
} // namespace Varo
