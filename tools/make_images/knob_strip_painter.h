#pragma once

#include "tools/make_images/cairo_handles.h"

namespace Varo
{
// The knob's film strip: one frame per position, minimum at the top.
CairoSurface paint_knob_strip();
} // namespace Varo
