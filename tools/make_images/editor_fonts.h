#pragma once

#include "tools/make_images/font_face.h"

namespace Varo
{
// The three faces of the editor's lettering.
struct EditorFonts
{
  FontFace title{"Roboto", "Light"};
  FontFace caption{"DejaVu Serif", "Condensed"};
  FontFace range_mark{"DejaVu Sans", "Book"};
};
} // namespace Varo
