#pragma once

#include "products/gate/editor/gate_painter.h"
#include "products/gate/editor/gate_parameter_values.h"
#include "products/gate/editor/gate_readings.h"

namespace Varo
{
// The header of VaroGate's view: its name, the gate's state, the sidechain
// and Learn's floor.
void PaintTitle(GatePainter& painter);
void PaintState(GatePainter& painter, const GateReadings& readings);
void PaintSidechain(GatePainter& painter, const GateParameterValues& values, const GateReadings& readings);
void PaintLearn(GatePainter& painter, const GateParameterValues& values, const GateReadings& readings);
} // namespace Varo
