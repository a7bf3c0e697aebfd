/*
 * Creates cairo surfaces and contexts in owning handles and turns cairo's status codes into
 * exceptions.
 */
#include "tools/make_images/cairo_handles.h"

#include <stdexcept>

namespace Varo
{
CairoSurface make_image_surface(cairo_format_t format, int width, int height)
{
  CairoSurface surface(cairo_image_surface_create(format, width, height));
  // On failure cairo returns an error object rather than null, so the status has to be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
  {
    throw std::runtime_error("Cannot create a drawing surface");
  }
  return surface;
}

CairoContext make_context(cairo_surface_t* surface)
{
  CairoContext context(cairo_create(surface));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
  {
    throw std::runtime_error("Cannot create a drawing context");
  }
  return context;
}
} // namespace Varo
