#pragma once

#include "products/gate/editor/gate_painter.h"
#include "products/gate/editor/gate_readings.h"

#include <utility>

namespace Varo
{
// The meters panel: input and output levels from -60 to +6 dB, red above
// 0 dB, and the gain reduction from 0 down to -40 dB, each with its reading.
class GateMetersPanel
{
public:
  explicit GateMetersPanel(const GateViewLayout& layout) : layout(layout) {}

  // The bars as drawn: their tops (levels) and the reduction's bottom.
  float InputTop(const GateReadings& readings) const;
  float OutputTop(const GateReadings& readings) const;
  float ReductionBottom(const GateReadings& readings) const;

  void Paint(GatePainter& painter, const GateReadings& readings) const;

private:
  // The heights the bars span, top and bottom.
  std::pair<float, float> Span() const;
  // The height `share` of the way down the bars.
  float Y(double share) const;
  float LevelTop(float level_db) const;

  const GateViewLayout& layout;
};
} // namespace Varo
