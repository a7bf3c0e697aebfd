#pragma once

#include "ui/core/glyph_atlas.h"
#include "ui/core/resource_lookup.h"

namespace Varo
{
// VaroGate's glyph atlas among the module's resources: the picture as "PNG",
// the glyph table as "TEXT".
inline constexpr int gate_glyph_image_resource = 201;
inline constexpr int gate_glyph_table_resource = 202;

// The atlas, read from the module's resources on first use and kept for the
// process; null when they are missing or do not read (then the module shows
// no editor). Safe to call from several threads.
const GlyphAtlas* GateLettering(const ResourceLookup& resources);
} // namespace Varo
