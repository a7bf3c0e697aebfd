/*
 * Turns a text table of metrics into fonts of glyphs, and finds those glyphs again when text is
 * read as UTF-8. Make takes the table line by line, with NextWord and NextNumber eating each line
 * from the front, and gives a glyph to the font added last. Every font points at the image inside
 * the atlas, so the atlas is built before its fonts. One bad line discards the whole atlas.
 * Measure goes the other way: NextCodePoint yields a code, Find its glyph.
 */
#include "ui/core/glyph_atlas.h"

#include <charconv>

namespace Varo
{
namespace
{
// Splits off the next space-separated word.
std::string_view NextWord(std::string_view& line)
{
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos)
  {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  // The last word has no space after it, so npos is cut down to the length of the line.
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

// The whole word has to be a number: "12" passes, while "12px", "+5" and a missing word fail.
bool NextNumber(std::string_view& line, int& number)
{
  const std::string_view word = NextWord(line);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  return !word.empty() && error == std::errc{} && end == word.data() + word.size();
}
} // namespace

// The caller makes sure that `position` is inside the text. The lead byte gives the count of
// following bytes and the top bits, and each following byte adds six more: E2 82 AC goes 0x2,
// 0x82, 0x20AC.
char32_t NextCodePoint(std::string_view text, std::size_t& position)
{
  const auto lead = static_cast<unsigned char>(text[position++]);
  int following = 0;
  char32_t code = lead;
  if (lead >= 0xF0 && lead < 0xF8)
  {
    following = 3;
    code = lead & 0x07u;
  }
  else if (lead >= 0xE0)
  {
    following = lead < 0xF0 ? 2 : -1;
    code = lead & 0x0Fu;
  }
  else if (lead >= 0xC0)
  {
    following = 1;
    code = lead & 0x1Fu;
  }
  else if (lead >= 0x80)
  {
    following = -1;
  }
  // Only the lead byte has been consumed here, so the bytes after it are read afresh by the next
  // calls.
  if (following < 0 || position + static_cast<std::size_t>(following) > text.size())
  {
    return U'?';
  }
  for (int index = 0; index < following; ++index)
  {
    const auto next = static_cast<unsigned char>(text[position]);
    if ((next & 0xC0u) != 0x80u)
    {
      // `position` stays on the byte that broke the sequence, so a plain letter there is still
      // read as itself.
      return U'?';
    }
    code = (code << 6) | (next & 0x3Fu);
    ++position;
  }
  return code;
}

void GlyphFont::Add(char32_t code, const Glyph& glyph)
{
  if (code >= first_ascii && code <= last_ascii)
  {
    ascii[code - first_ascii] = glyph;
    return;
  }
  // Find takes the first match here, so a repeated code keeps its earlier glyph, whereas a
  // repeated ASCII code overwrites it.
  others.emplace_back(code, glyph);
}

const Glyph& GlyphFont::Find(char32_t code) const
{
  if (code >= first_ascii && code <= last_ascii)
  {
    return ascii[code - first_ascii];
  }
  for (const auto& [other, glyph] : others)
  {
    if (other == code)
    {
      return glyph;
    }
  }
  // Without a glyph line for '?', this slot is still all zeros: nothing to draw and no advance.
  return ascii[U'?' - first_ascii];
}

float GlyphFont::Measure(std::string_view text) const
{
  int advance = 0;
  for (std::size_t position = 0; position < text.size();)
  {
    advance += Find(NextCodePoint(text, position)).advance;
  }
  // Dividing the whole sum once keeps the fractions of each glyph: two advances of 48 make 1.5
  // pixels.
  return static_cast<float>(advance) / 64.0f;
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Make(Bitmap image, std::string_view metrics)
{
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas(std::move(image)));
  const Rect bounds = atlas->image.Bounds();
  // Fonts are added before any glyph refers to them and never move after the
  // table is read; reserve by counting the font lines.
  std::size_t font_lines = 0;
  // This also counts matches inside comment lines, which only reserves more room than needed.
  for (std::size_t at = metrics.find("font "); at != std::string_view::npos; at = metrics.find("font ", at + 1))
  {
    ++font_lines;
  }
  atlas->fonts.reserve(font_lines);
  while (!metrics.empty())
  {
    const std::size_t end = std::min(metrics.find('\n'), metrics.size());
    std::string_view line = metrics.substr(0, end);
    metrics.remove_prefix(std::min(end + 1, metrics.size()));
    const std::string_view kind = NextWord(line);
    if (kind.empty() || kind.front() == '#')
    {
      continue;
    }
    if (kind == "font")
    {
      const std::string_view name = NextWord(line);
      int scale = 0;
      int ascent = 0;
      int descent = 0;
      if (name.empty() || !NextNumber(line, scale) || !NextNumber(line, ascent) || !NextNumber(line, descent) ||
          atlas->fonts.size() == font_lines)
      {
        return nullptr;
      }
      atlas->fonts.emplace_back(std::string(name), scale, ascent, descent, atlas->image);
      continue;
    }
    int code = 0;
    Glyph glyph;
    // The numbers are read in the order of the table's columns. An empty picture, such as a space,
    // may have its corner outside the image, but its right and bottom edges are still checked.
    if (kind != "glyph" || atlas->fonts.empty() || !NextNumber(line, code) || !NextNumber(line, glyph.x) ||
        !NextNumber(line, glyph.y) || !NextNumber(line, glyph.width) || !NextNumber(line, glyph.height) ||
        !NextNumber(line, glyph.left) || !NextNumber(line, glyph.top) || !NextNumber(line, glyph.advance) || code < 0 ||
        glyph.width < 0 || glyph.height < 0 ||
        !(bounds.Contains(glyph.x, glyph.y) || glyph.width * glyph.height == 0) ||
        glyph.x + glyph.width > bounds.right || glyph.y + glyph.height > bounds.bottom)
    {
      return nullptr;
    }
    atlas->fonts.back().Add(static_cast<char32_t>(code), glyph);
  }
  return atlas;
}

// Only an exact scale matches. The pointer is into the atlas and lives no longer than it.
const GlyphFont* GlyphAtlas::Font(std::string_view name, int scale_percent) const
{
  for (const GlyphFont& font : fonts)
  {
    if (font.Name() == name && font.ScalePercent() == scale_percent)
    {
      return &font;
    }
  }
  return nullptr;
}
} // namespace Varo
