#pragma once

#include "tools/make_images/cairo_handles.h"

#include <string>

namespace Varo
{
// VaroGate's lettering, drawn ahead of time: every glyph its editor shows, in
// each of its type sizes at each of its scales, packed into one grey image
// (coverage in every channel), and the table of where each glyph lies and how
// it stands on the baseline, in the form the editor's GlyphAtlas reads.
struct GlyphAtlasPicture
{
  CairoSurface image;
  std::string metrics;
};

GlyphAtlasPicture paint_glyph_atlas();
} // namespace Varo
