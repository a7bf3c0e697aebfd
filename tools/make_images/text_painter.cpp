/*
 * Paints a line of text through cairo: sets the font up, works out the start, then shows the
 * string once, or twice with a highlight. The context is saved and restored around this, so the
 * caller keeps its own font and source.
 */
#include "tools/make_images/text_painter.h"

#include <cmath>
#include <string>

namespace Varo
{
namespace
{
struct FontOptionsDeleter
{
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

void select_style(cairo_t* context, const TextStyle& style)
{
  // Cairo copies the options, so they can be freed when this function returns.
  std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), style.hinting);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(context, options.get());
  cairo_set_font_face(context, style.font->get());
  cairo_set_font_size(context, style.size);
}

cairo_text_extents_t ink_extents(cairo_t* context, const std::string& text)
{
  cairo_text_extents_t extents{};
  cairo_text_extents(context, text.c_str(), &extents);
  return extents;
}

void show_at(cairo_t* context, const std::string& text, double x, double y, const Colour& colour)
{
  SetSource(context, colour);
  cairo_move_to(context, x, y);
  cairo_show_text(context, text.c_str());
}
} // namespace

void paint_text(cairo_t* context, const TextStyle& style, std::string_view text, double x, int baseline,
                TextAnchor anchor)
{
  // Cairo needs a terminating null, which a string_view need not have.
  const std::string line(text);
  cairo_save(context);
  select_style(context, style);
  double start = x;
  if (anchor == TextAnchor::centre)
  {
    const cairo_text_extents_t extents = ink_extents(context, line);
    // With x 100, bearing 2 and width 40 the start is 78, so the ink runs from 80 to 120.
    start = x - extents.x_bearing - extents.width / 2;
  }
  start = std::round(start);
  // Painted first, so that the ink covers it where they overlap.
  if (style.highlight.alpha > 0)
  {
    show_at(context, line, start, baseline + 1, style.highlight);
  }
  show_at(context, line, start, baseline, style.ink);
  cairo_restore(context);
}
} // namespace Varo
