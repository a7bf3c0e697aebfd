#pragma once

#include "tools/hostlib/module.h"
#include "tools/varo_render/expander_instance.h"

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
  std::vector<CurvePoint> points;
  // The level below which the output is silent, if the ladder reached it:
  // found between the ladder's steps by bisection.
  std::optional<double> silent_below_db;
};

struct CurveLadder
{
  double lowest_db = -90;
  double highest_db = 0;
  double step_db = 0.25;
  // How long each level is held before its gain is read.
  double settle_seconds = 1;
};

// A ladder that shows the threshold with room below it for the expansion,
// held long enough for the slower of attack and release to settle.
CurveLadder LadderFor(double threshold_db, double attack_ms, double release_ms);

// The static curve of the plug-in as it stands after `settings`, measured on
// a fresh instance: a constant (DC) input at each level of the ladder, from
// the lowest up, is held until the detector and smoother have settled, and
// the gain is the last output sample over the input. Whether a level comes
// out silent is asked of an instance of its own, whose gain starts at zero
// and stays there exactly when the level is silenced.
StaticCurve MeasureStaticCurve(std::shared_ptr<const Module> module, const PluginSettings& settings, double sample_rate,
                               const CurveLadder& ladder);
} // namespace Varo
