/*
 * Draws the editor's background panel as an opaque RGB24 image and hands it to the caller.
 * paint_background first lets paint_texture write the grain straight into the pixels, then opens a
 * cairo context on the same surface and lays the bevel, the knob wells and the lettering over it.
 * The texture has to come first because it overwrites every pixel. Its noise has a fixed seed, so
 * the grain does not change from run to run.
 */
#include "tools/make_images/background_painter.h"

#include "tools/make_images/artwork_layout.h"
#include "tools/make_images/seeded_noise.h"
#include "tools/make_images/text_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Varo
{
namespace
{
using namespace EditorLayout;

constexpr uint32_t texture_seed = 0x5eed0369;
constexpr Colour khaki = {0.553, 0.533, 0.416};
constexpr double pi = 3.14159265358979323846;

// Clamping matters because the results are shifted into packed channels: a value above 1 would
// otherwise spill into the neighbouring channel. For example, 0.553 gives 141.
uint32_t to_byte(double value)
{
  return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

// Brightness offset of the brushed grain: long thin streaks running down the
// panel, a few broad soft bands, and a fine grain on top.
double grain(const SeededNoise& noise, int x, int y)
{
  const double px = x + 0.5;
  const double py = y + 0.5;
  const double fine_streaks = noise.smooth(px, py, 1.0, 60.0);
  // The added 1000, 2000 and 3000 move each layer to another stretch of the noise, so the layers
  // do not simply repeat one another.
  const double soft_streaks = noise.smooth(px + 1000, py, 2.5, 90.0);
  const double broad_bands = noise.smooth(px + 2000, py, 23.0, 300.0);
  const double speckle = noise.lattice(x + 3000, y);
  return 0.018 * fine_streaks + 0.018 * soft_streaks + 0.022 * broad_bands + 0.006 * speckle;
}

void paint_texture(cairo_surface_t* surface)
{
  const SeededNoise noise(texture_seed);
  // Cairo must finish pending drawing before the pixels are touched directly;
  // cairo_surface_mark_dirty afterwards tells it that they have changed.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
  {
    // The stride counts bytes and may exceed four times the width, so the row is located in bytes
    // and only then treated as 32-bit pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    // Light falls from above: the panel darkens slightly towards its foot.
    const double shade = 0.035 - 0.07 * (y + 0.5) / height;
    for (int x = 0; x < width; ++x)
    {
      const double edge = std::min(x + 0.5, width - x - 0.5);
      // Darkens by nearly 0.03 at the left and right edges and fades by a factor of e every 18
      // pixels inwards.
      const double vignette = -0.03 * std::exp(-edge / 18.0);
      const double offset = shade + vignette + grain(noise, x, y);
      row[x] = 0xff000000U | to_byte(khaki.red + offset) << 16 | to_byte(khaki.green + offset) << 8 |
               to_byte(khaki.blue + offset * 0.9);
    }
  }
  cairo_surface_mark_dirty(surface);
}

void stroke_line(cairo_t* context, double x0, double y0, double x1, double y1, const Colour& colour)
{
  SetSource(context, colour);
  cairo_set_line_width(context, 1.0);
  cairo_move_to(context, x0, y0);
  cairo_line_to(context, x1, y1);
  cairo_stroke(context);
}

// A one-pixel bevel: lit on the top and left edges, shaded on the others.
void paint_bevel(cairo_t* context)
{
  const Colour light = {1, 1, 0.92, 0.28};
  const Colour dark = {0.12, 0.11, 0.06, 0.45};
  // Centring on half pixels makes a one-wide line fill exactly one row or column. The left line
  // starts at 1 and the right one stops at height - 1, so the translucent colour is not laid twice
  // on the top left and bottom right corners.
  stroke_line(context, 0, 0.5, width, 0.5, light);
  stroke_line(context, 0.5, 1, 0.5, height, light);
  stroke_line(context, 0, height - 0.5, width, height - 0.5, dark);
  stroke_line(context, width - 0.5, 0, width - 0.5, height - 1, dark);
}

// A shallow round recess under each knob: shadowed on its upper rim, catching
// light on its lower rim.
void paint_knob_well(cairo_t* context, double centre_x, double centre_y)
{
  const double radius = knob_size / 2.0 + 0.75;
  // The gradient starts 5 pixels inside the edge; within that circle the first stop's zero alpha
  // applies, so only the outer ring darkens.
  CairoPattern shadow(cairo_pattern_create_radial(centre_x, centre_y, radius - 5, centre_x, centre_y, radius));
  cairo_pattern_add_color_stop_rgba(shadow.get(), 0.0, 0.10, 0.09, 0.05, 0.0);
  cairo_pattern_add_color_stop_rgba(shadow.get(), 0.8, 0.10, 0.09, 0.05, 0.22);
  cairo_pattern_add_color_stop_rgba(shadow.get(), 1.0, 0.10, 0.09, 0.05, 0.30);
  cairo_set_source(context, shadow.get());
  cairo_arc(context, centre_x, centre_y, radius, 0, 2 * pi);
  cairo_fill(context);

  CairoPattern rim(cairo_pattern_create_linear(0, centre_y - radius, 0, centre_y + radius));
  cairo_pattern_add_color_stop_rgba(rim.get(), 0.0, 0.10, 0.09, 0.05, 0.45);
  cairo_pattern_add_color_stop_rgba(rim.get(), 0.5, 0.10, 0.09, 0.05, 0.0);
  // Two stops at 0.5 swap the dark colour for the light one where both are fully transparent, so
  // the change does not show.
  cairo_pattern_add_color_stop_rgba(rim.get(), 0.5, 1.0, 1.0, 0.92, 0.0);
  cairo_pattern_add_color_stop_rgba(rim.get(), 1.0, 1.0, 1.0, 0.92, 0.40);
  cairo_set_source(context, rim.get());
  cairo_set_line_width(context, 1.0);
  cairo_arc(context, centre_x, centre_y, radius + 0.5, 0, 2 * pi);
  cairo_stroke(context);
}

void paint_lettering(cairo_t* context, const EditorFonts& fonts)
{
  const Colour ink = {0.11, 0.10, 0.07};
  const Colour highlight = {1.0, 1.0, 0.90, 0.22};
  const TextStyle title_style = {&fonts.title, 15, ink, highlight};
  const TextStyle caption_style = {&fonts.caption, 13, ink, highlight};
  const TextStyle mark_style = {&fonts.range_mark, 8, {0.13, 0.12, 0.08}};

  paint_text(context, title_style, title, 8, 21, TextAnchor::left);

  // The marks sit under the two ends of the knob's ring of segments.
  const double mark_offset = 15;
  const auto labels = knob_labels();
  // knob_centre_x indexes knob_lefts with the parameter's number, so there must be a left position
  // for each parameter.
  for (int knob = 0; knob < static_cast<int>(labels.size()); ++knob)
  {
    const KnobLabels& label = labels[static_cast<size_t>(knob)];
    const double centre = knob_centre_x(knob);
    paint_text(context, caption_style, label.caption, centre, 92, TextAnchor::centre);
    paint_text(context, mark_style, label.minimum, centre - mark_offset, 78, TextAnchor::centre);
    paint_text(context, mark_style, label.maximum, centre + mark_offset, 78, TextAnchor::centre);
  }
}
} // namespace

CairoSurface paint_background(const EditorFonts& fonts)
{
  CairoSurface surface = make_image_surface(CAIRO_FORMAT_RGB24, width, height);
  paint_texture(surface.get());
  CairoContext context = make_context(surface.get());
  paint_bevel(context.get());
  for (int knob = 0; knob < static_cast<int>(knob_lefts.size()); ++knob)
  {
    paint_knob_well(context.get(), knob_centre_x(knob), knob_centre_y());
  }
  paint_lettering(context.get(), fonts);
  return surface;
}
} // namespace Varo
