#pragma once

#include "products/gate/editor/gate_painter.h"
#include "products/gate/editor/gate_parameter_values.h"

namespace Varo
{
// VaroGate's controls as drawn: a knob's name, arc, pointer and value; a
// switch's entries or a toggle's lit button; the size menu's scales.

// The knob at `index` of GateLayout::knobs; a held knob shows its value lit.
void PaintKnob(GatePainter& painter, const GateParameterValues& values, int index, bool held);
// The switch at `index` of GateLayout::switches.
void PaintSwitch(GatePainter& painter, const GateParameterValues& values, int index);
// The offered scales, the layout's own marked.
void PaintSizeMenu(GatePainter& painter);
} // namespace Varo
