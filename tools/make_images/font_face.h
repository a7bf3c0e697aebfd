#pragma once

#include "tools/make_images/cairo_handles.h"

#include <string>

namespace Varo
{
// One installed font file, found through fontconfig by its exact family and
// style. A missing font is an error rather than a silent substitute, so the
// artwork never changes with whatever fonts a machine happens to have.
class FontFace
{
public:
  FontFace(const std::string& family, const std::string& style);

  cairo_font_face_t* get() const { return face.get(); }
  const std::string& file() const { return path; }

private:
  std::string path;
  CairoFontFace face;
};
} // namespace Varo
