/*
 * Gives cairo's reference-counted objects unique_ptr owners, so that they are released on every
 * path, exceptions included.
 */
#pragma once

#include <cairo.h>

#include <memory>

namespace Varo
{
// Each deleter drops one reference; the object lives on while cairo itself still holds another.
struct CairoContextDeleter
{
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct CairoSurfaceDeleter
{
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoPatternDeleter
{
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct CairoFontFaceDeleter
{
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};

using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;
using CairoFontFace = std::unique_ptr<cairo_font_face_t, CairoFontFaceDeleter>;

CairoSurface make_image_surface(cairo_format_t format, int width, int height);
// The context takes its own reference to the surface. The caller keeps the one it had.
CairoContext make_context(cairo_surface_t* surface);
} // namespace Varo
