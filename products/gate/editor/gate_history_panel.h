#pragma once

#include "products/gate/editor/gate_history.h"
#include "products/gate/editor/gate_painter.h"
#include "products/gate/editor/gate_parameter_values.h"

namespace Varo
{
// The lines across the history that a press takes: the threshold where the
// gate opens, and where it closes again, the hysteresis below it.
enum class ThresholdLine
{
  none,
  open,
  close,
};

// The history panel: four seconds of input levels coloured by the gate's
// state, the reduction from the top, the output as a line, and the two
// threshold lines, which a drag moves.
class GateHistoryPanel
{
public:
  GateHistoryPanel(const GateViewLayout& layout, const GateParameterValues& values);

  // The height on the plot of a level in dB.
  float Y(double level_db) const;
  // The line a press at (x, y) takes, if any.
  ThresholdLine LineAt(int x, int y) const;
  // The parameter a line sets, and its normalised value with the line at height y.
  static int LineParameter(ThresholdLine line);
  double LineValue(ThresholdLine line, int y) const;

  // A held line is drawn lit.
  void Paint(GatePainter& painter, const GateHistory& history, ThresholdLine held) const;

private:
  void PaintLine(GatePainter& painter, float y, Pixel colour, bool dashed) const;
  // Draws a line's name and the value in the painter's text, right-aligned.
  static void PaintLineLabel(GatePainter& painter, const char* name, float right, float baseline, Pixel colour);

  const GateViewLayout& layout;
  const GateParameterValues& values;
};
} // namespace Varo
