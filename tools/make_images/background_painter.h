#pragma once

#include "cairo_handles.h"
#include "editor_fonts.h"

namespace Varo
{
// The editor's background: brushed panel, knob wells and lettering, without the knobs.
CairoSurface paint_background(const EditorFonts& fonts);
} // namespace Varo
