#pragma once

#include "products/gate/editor/gate_painter.h"
#include "products/gate/editor/gate_preset_chooser.h"

namespace Varo
{
// The header's button of the preset menu: the current preset's name, then
// "(edited)" once a value has moved away from it, and the menu's arrow.
void PaintPresetButton(GatePainter& painter, const GatePresetChooser& chooser, bool edited);
// The open menu over the panels, row by row as the chooser has them.
void PaintPresetMenu(GatePainter& painter, const GatePresetChooser& chooser);
} // namespace Varo
