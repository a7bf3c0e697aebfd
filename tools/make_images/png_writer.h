#pragma once

#include <cairo.h>

#include <string>

namespace Varo
{
// Writes an image surface as an 8-bit PNG: RGB (colour type 2) for an RGB24
// surface, RGBA with straight alpha (colour type 6) for an ARGB32 surface.
void write_png(cairo_surface_t* surface, const std::string& path);
} // namespace Varo
