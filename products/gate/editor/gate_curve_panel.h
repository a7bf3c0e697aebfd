#pragma once

#include "products/gate/editor/gate_painter.h"
#include "products/gate/editor/gate_parameter_values.h"
#include "products/gate/editor/gate_readings.h"

#include "dsp/gate_curve.h"

#include <array>

namespace Varo
{
// The curve panel: the static curve the settings give, from the plot's floor
// to 0 dB on both axes, with and without the hysteresis, and a dot where the
// detector's level stands on it.
class GateCurvePanel
{
public:
  GateCurvePanel(const GateViewLayout& layout, const GateParameterValues& values);

  // Where a level lies across and up the plot.
  float X(double level_db) const;
  float Y(double level_db) const;
  // The detector's level and the level it comes out at, on the curve in
  // force: the closed gate's, or the open one's lowered by the hysteresis.
  Point DetectorDot(const GateReadings& readings) const;

  void Paint(GatePainter& painter, const GateReadings& readings) const;

private:
  using Levels = std::array<double, 40>;

  // Fills `levels` with the input levels the curve is drawn through, in
  // order; answers how many.
  int CurveLevels(double threshold_db, Levels& levels) const;

  const GateViewLayout& layout;
  const GateParameterValues& values;
  GateCurve<double> curve;
};
} // namespace Varo
