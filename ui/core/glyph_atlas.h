#pragma once

#include "ui/core/bitmap.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// Where a glyph's picture sits in the atlas image, and how it stands on the
// baseline: the picture's top-left corner is `left` right of and `top` above
// the pen position. Advances are in 1/64 pixel.
struct Glyph
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
};

// One type size of one face at one scale, drawn ahead of time.
class GlyphFont
{
public:
  GlyphFont(std::string name, int scale_percent, int ascent, int descent, const Bitmap& image)
    : name(std::move(name)), scale_percent(scale_percent), ascent(ascent), descent(descent), image(&image)
  {
  }

  const std::string& Name() const { return name; }
  int ScalePercent() const { return scale_percent; }
  // Above and below the baseline, in 1/64 pixel.
  int Ascent() const { return ascent; }
  int Descent() const { return descent; }
  // Coverage in the red channel: the atlas is grey.
  const Bitmap& Image() const { return *image; }

  void Add(char32_t code, const Glyph& glyph);
  // The glyph of `code`, or the font's question mark when it has none.
  const Glyph& Find(char32_t code) const;

  // The advance of a UTF-8 text, in pixels.
  float Measure(std::string_view text) const;

private:
  static constexpr char32_t first_ascii = 32;
  static constexpr char32_t last_ascii = 126;

  std::string name;
  int scale_percent;
  int ascent;
  int descent;
  const Bitmap* image;
  std::array<Glyph, last_ascii - first_ascii + 1> ascii{};
  std::vector<std::pair<char32_t, Glyph>> others;
};

// The pictures of every glyph of every type size at every scale, in one grey
// image, and their metrics from a text table of lines
//   font NAME SCALE_PERCENT ASCENT DESCENT
//   glyph CODE X Y WIDTH HEIGHT LEFT TOP ADVANCE
// where each glyph line belongs to the font line above it.
class GlyphAtlas
{
public:
  // Nothing when the table does not parse or a glyph lies outside the image.
  static std::unique_ptr<GlyphAtlas> Make(Bitmap image, std::string_view metrics);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The font of that name drawn for the scale, or null.
  const GlyphFont* Font(std::string_view name, int scale_percent) const;

private:
  explicit GlyphAtlas(Bitmap image) : image(std::move(image)) {}

  Bitmap image;
  std::vector<GlyphFont> fonts;
};

// The next code point of a UTF-8 text, advancing `position`; malformed bytes
// come out as '?' one at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& position);
} // namespace Varo
