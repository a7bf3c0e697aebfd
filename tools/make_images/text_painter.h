#pragma once

#include "tools/cairo/colour.h"

#include "tools/make_images/font_face.h"

#include <string_view>

namespace Varo
{
enum class TextAnchor
{
  left,
  centre,
};

struct TextStyle
{
  const FontFace* font;
  double size;
  Colour ink;
  // A faint copy one pixel lower in this colour makes the text look pressed
  // into the panel; alpha 0 leaves it out.
  Colour highlight = {1, 1, 1, 0};
  cairo_hint_style_t hinting = CAIRO_HINT_STYLE_FULL;
};

// Draws one line of hinted text on a whole-pixel baseline and a whole-pixel
// start, so small sizes stay sharp. With centre, x is the centre of the ink.
void paint_text(cairo_t* context, const TextStyle& style, std::string_view text, double x, int baseline,
                TextAnchor anchor);
} // namespace Varo
