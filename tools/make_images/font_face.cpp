/*
 * Resolves a family and style to one installed font file and opens it as a cairo face. The
 * constructor asks fontconfig for the best match, rejects it unless both names are really there,
 * then builds the face from the file and index alone. It either leaves path and face set or
 * throws.
 */
#include "tools/make_images/font_face.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <stdexcept>

namespace Varo
{
namespace
{
struct PatternDeleter
{
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// A pattern may carry several values for one property, such as family names in different
// languages, so they are compared in turn; the comparison is exact.
bool has_string(FcPattern* pattern, const char* object, const std::string& wanted)
{
  FcChar8* value = nullptr;
  for (int index = 0; FcPatternGetString(pattern, object, index, &value) == FcResultMatch; ++index)
  {
    if (wanted == reinterpret_cast<const char*>(value))
    {
      return true;
    }
  }
  return false;
}
} // namespace

FontFace::FontFace(const std::string& family, const std::string& style)
{
  const std::string name = family + " " + style;
  Pattern request(FcPatternCreate());
  FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(request.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
  FcDefaultSubstitute(request.get());

  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, request.get(), &result));
  // fontconfig answers with the nearest font it has, so getting a match does not yet mean the
  // requested font is installed.
  if (!match || !has_string(match.get(), FC_FAMILY, family) || !has_string(match.get(), FC_STYLE, style))
  {
    throw std::runtime_error("Font not installed: " + name + " (run scripts/setup)");
  }

  FcChar8* file_name = nullptr;
  int index = 0;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file_name) != FcResultMatch)
  {
    throw std::runtime_error("Font has no file: " + name);
  }
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  // file_name points into match, which owns the string, hence the copy.
  path = reinterpret_cast<const char*>(file_name);

  // Only the file and face go to cairo: the machine's fontconfig rendering
  // settings must not leak into the artwork, the painters set their own.
  Pattern file_only(FcPatternCreate());
  FcPatternAddString(file_only.get(), FC_FILE, file_name);
  FcPatternAddInteger(file_only.get(), FC_INDEX, index);
  face.reset(cairo_ft_font_face_create_for_pattern(file_only.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
  {
    throw std::runtime_error("Cannot load font " + path);
  }
}
} // namespace Varo
