#pragma once

#include "tools/make_images/cairo_handles.h"
#include "tools/make_images/editor_fonts.h"

namespace Varo
{
// The editor's background: brushed panel, knob wells and lettering, without the knobs.
CairoSurface paint_background(const EditorFonts& fonts);
} // namespace Varo
