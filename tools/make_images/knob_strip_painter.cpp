/*
 * Renders the knob in each of its positions, stacked downwards in one ARGB32 image that stays
 * transparent around the knob. paint_knob_strip gives every frame its own clipped cell and moves
 * the origin there, so the painters work as if a single knob sat at the top left corner.
 * paint_frame turns the frame number into a pointer angle and layers disc, segments, face and
 * pointer; later layers cover parts of earlier ones, so their order matters. Angles stay in
 * degrees clockwise from straight up until they are converted for drawing.
 */
#include "tools/make_images/knob_strip_painter.h"

#include "tools/make_images/artwork_layout.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
namespace
{
using namespace EditorLayout;

constexpr double pi = 3.14159265358979323846;
constexpr double centre = knob_size / 2.0;
constexpr int segment_count = 21;
constexpr double segment_inner_radius = 16.2;
constexpr double segment_outer_radius = 19.4;
// The pitch is 270 / 21, about 12.86 degrees, which leaves about 8.86 degrees of visible segment.
constexpr double segment_gap_degrees = 4.0;
constexpr double face_radius = 13.0;

// Equal steps from the minimum to the maximum, in degrees clockwise from straight up.
double knob_pointer_degrees(int frame)
{
  // Dividing by knob_frames - 1 makes the last frame land on the end of the sweep: frame 0 gives
  // -135, the last one 135. There must be at least two frames.
  return knob_start_degrees + knob_sweep_degrees * frame / (knob_frames - 1);
}

// Cairo measures angles clockwise from the positive x axis; ours start at straight up.
double cairo_radians(double degrees_from_up)
{
  return (degrees_from_up - 90) * pi / 180;
}

void circle(cairo_t* context, double x, double y, double radius)
{
  // Without a new sub-path, cairo_arc would draw a line from any current point to the start of the
  // circle.
  cairo_new_sub_path(context);
  cairo_arc(context, x, y, radius, 0, 2 * pi);
}

// The translucent grey disc the segments sit on.
void paint_disc(cairo_t* context)
{
  CairoPattern disc(cairo_pattern_create_radial(centre, centre, face_radius, centre, centre, centre));
  cairo_pattern_add_color_stop_rgba(disc.get(), 0.0, 0.36, 0.36, 0.35, 0.55);
  cairo_pattern_add_color_stop_rgba(disc.get(), 0.85, 0.30, 0.30, 0.29, 0.50);
  cairo_pattern_add_color_stop_rgba(disc.get(), 1.0, 0.20, 0.20, 0.19, 0.60);
  cairo_set_source(context, disc.get());
  circle(context, centre, centre, centre - 0.25);
  cairo_fill(context);
}

void segment_path(cairo_t* context, double from_degrees, double to_degrees, double inner, double outer)
{
  // Runs clockwise along the outer arc and back along the inner one; cairo adds the straight joins
  // at both ends.
  cairo_new_sub_path(context);
  cairo_arc(context, centre, centre, outer, cairo_radians(from_degrees), cairo_radians(to_degrees));
  cairo_arc_negative(context, centre, centre, inner, cairo_radians(to_degrees), cairo_radians(from_degrees));
  cairo_close_path(context);
}

// Segment k is fully lit once the pointer has passed its far end, half lit
// when the pointer stands on its middle, so every frame moves the light on.
void paint_segments(cairo_t* context, double pointer_degrees)
{
  const double pitch = knob_sweep_degrees / segment_count;
  for (int segment = 0; segment < segment_count; ++segment)
  {
    const double start = knob_start_degrees + pitch * segment;
    const double from = start + segment_gap_degrees / 2;
    const double to = start + pitch - segment_gap_degrees / 2;
    // With the pointer at 0 degrees, 135 / 12.86 is 10.5 pitches: segments 0 to 9 are fully lit,
    // segment 10 is half lit and the rest stay dark.
    const double lit = std::clamp((pointer_degrees - start) / pitch, 0.0, 1.0);

    segment_path(context, from, to, segment_inner_radius, segment_outer_radius);
    cairo_set_source_rgba(context, 0.10, 0.10, 0.09, 0.65);
    cairo_fill(context);
    if (lit <= 0)
    {
      continue;
    }
    // A wider, fainter glow goes under the lit segment. It reaches 1.5 degrees past each end, so 1
    // degree of the 4-degree gap stays free between neighbours.
    segment_path(context, from - 1.5, to + 1.5, segment_inner_radius - 0.8, segment_outer_radius + 0.8);
    cairo_set_source_rgba(context, 1.0, 0.70, 0.28, 0.35 * lit);
    cairo_fill(context);
    segment_path(context, from, to, segment_inner_radius, segment_outer_radius);
    cairo_set_source_rgba(context, 1.0, 0.82, 0.45, lit);
    cairo_fill(context);
  }
}

// A dark knob lit from above: soft drop shadow, body shading from top to
// bottom, a bright upper edge and a slightly domed cap.
void paint_face(cairo_t* context)
{
  cairo_set_source_rgba(context, 0, 0, 0, 0.30);
  circle(context, centre, centre + 1.5, face_radius + 1.0);
  cairo_fill(context);
  cairo_set_source_rgba(context, 0, 0, 0, 0.35);
  circle(context, centre, centre + 0.8, face_radius + 0.3);
  cairo_fill(context);

  CairoPattern body(cairo_pattern_create_linear(0, centre - face_radius, 0, centre + face_radius));
  cairo_pattern_add_color_stop_rgb(body.get(), 0.0, 0.36, 0.36, 0.36);
  cairo_pattern_add_color_stop_rgb(body.get(), 1.0, 0.07, 0.07, 0.07);
  cairo_set_source(context, body.get());
  circle(context, centre, centre, face_radius);
  cairo_fill(context);

  const double cap_radius = face_radius - 2.0;
  CairoPattern cap(cairo_pattern_create_radial(centre - 2, centre - 4, 1, centre, centre, cap_radius));
  cairo_pattern_add_color_stop_rgb(cap.get(), 0.0, 0.27, 0.27, 0.27);
  cairo_pattern_add_color_stop_rgb(cap.get(), 1.0, 0.13, 0.13, 0.13);
  cairo_set_source(context, cap.get());
  circle(context, centre, centre, cap_radius);
  cairo_fill(context);

  CairoPattern edge(cairo_pattern_create_linear(0, centre - face_radius, 0, centre + face_radius));
  cairo_pattern_add_color_stop_rgba(edge.get(), 0.0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(edge.get(), 0.6, 1, 1, 1, 0.0);
  cairo_set_source(context, edge.get());
  cairo_set_line_width(context, 1.0);
  // Half a pixel inside the rim, the one-pixel stroke ends exactly at the face's edge.
  circle(context, centre, centre, face_radius - 0.5);
  cairo_stroke(context);
}

void paint_pointer(cairo_t* context, double degrees)
{
  const double radians = degrees * pi / 180;
  // Sine gives x and negated cosine y, because 0 degrees points up and y grows downwards; -135
  // gives about (-0.71, 0.71), the lower left.
  const double dx = std::sin(radians);
  const double dy = -std::cos(radians);
  const double inner = 4.5;
  const double outer = face_radius - 1.8;
  cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(context, 1.5);
  cairo_move_to(context, centre + dx * inner, centre + dy * inner);
  cairo_line_to(context, centre + dx * outer, centre + dy * outer);
  cairo_set_source_rgba(context, 1, 1, 1, 1);
  cairo_stroke(context);
}

void paint_frame(cairo_t* context, int frame)
{
  const double degrees = knob_pointer_degrees(frame);
  paint_disc(context);
  paint_segments(context, degrees);
  paint_face(context);
  paint_pointer(context, degrees);
}
} // namespace

CairoSurface paint_knob_strip()
{
  CairoSurface surface = make_image_surface(CAIRO_FORMAT_ARGB32, knob_size, knob_size * knob_frames);
  CairoContext context = make_context(surface.get());
  for (int frame = 0; frame < knob_frames; ++frame)
  {
    // The clip is set before the translation, in strip coordinates. Restoring undoes both, along
    // with the line cap and width; otherwise the next clip would intersect this one and leave
    // nothing to draw on.
    cairo_save(context.get());
    cairo_rectangle(context.get(), 0, knob_size * frame, knob_size, knob_size);
    cairo_clip(context.get());
    cairo_translate(context.get(), 0, knob_size * frame);
    paint_frame(context.get(), frame);
    cairo_restore(context.get());
  }
  return surface;
}
} // namespace Varo
