#pragma once

#include <cairo.h>

namespace Varo
{
// A colour with its opacity, each part from 0 to 1, for the tools that draw
// with cairo.
struct Colour
{
  double red;
  double green;
  double blue;
  double alpha = 1.0;
};

inline void SetSource(cairo_t* context, const Colour& colour)
{
  cairo_set_source_rgba(context, colour.red, colour.green, colour.blue, colour.alpha);
}
} // namespace Varo
