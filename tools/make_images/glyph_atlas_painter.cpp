/*
 * Packs the glyphs of three type sizes at five scales into one image and builds a text table
 * saying where each one lies. paint_glyph_atlas works in two passes, because the image's height is
 * known only once everything is placed: the first measures the glyphs and assigns their cells, the
 * second draws them and appends the table lines. The scaled fonts are kept between the passes, so
 * glyphs are drawn with the settings they were measured with. A missing glyph or unusable font
 * ends the work with an exception.
 */
#include "tools/make_images/glyph_atlas_painter.h"

#include "tools/make_images/font_face.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Varo
{
namespace
{
// Borrows its face: the FontFace must outlive the entry, as the two locals in paint_glyph_atlas
// do.
struct TypeSize
{
  const char* name;
  const FontFace* face;
  double size;
};

struct FontOptionsDeleter
{
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
struct ScaledFontDeleter
{
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};
using ScaledFont = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;

constexpr std::array scales{100, 125, 150, 175, 200};
constexpr int atlas_width = 1024;
// Empty pixels around each picture, so that no filtering or rounding ever
// picks up a neighbour.
constexpr int padding = 1;

// The 95 printable ASCII codes plus two more, 97 in all; their order is also the order of the
// lines under each font header.
std::vector<std::uint32_t> code_points()
{
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = 32; code <= 126; ++code)
  {
    codes.push_back(code);
  }
  // Minus and infinity, for "−∞".
  codes.push_back(0x2212);
  codes.push_back(0x221E);
  return codes;
}

// Covers codes up to 0xFFFF in one to three bytes; U+221E, for instance, becomes E2 88 9E.
std::string utf8(std::uint32_t code)
{
  std::string text;
  if (code < 0x80)
  {
    text += static_cast<char>(code);
  }
  else if (code < 0x800)
  {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  else
  {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  return text;
}

// The scale goes into the font matrix while the transformation stays identity, so sizes are in
// atlas pixels: 11 at 1.25 gives 13.75. The context that draws with this font must be unscaled
// too.
ScaledFont make_font(const TypeSize& type, double scale)
{
  cairo_matrix_t size{};
  cairo_matrix_init_scale(&size, type.size * scale, type.size * scale);
  cairo_matrix_t identity{};
  cairo_matrix_init_identity(&identity);
  std::unique_ptr<cairo_font_options_t, FontOptionsDeleter> options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  // Light hinting sharpens the horizontal stems and baselines only, and
  // whole-pixel advances keep the spacing even at small sizes.
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
  ScaledFont font(cairo_scaled_font_create(type.face->get(), &size, &identity, options.get()));
  if (cairo_scaled_font_status(font.get()) != CAIRO_STATUS_SUCCESS)
  {
    throw std::runtime_error("Cannot size font " + type.face->file());
  }
  return font;
}

// Turns one code into one glyph at the origin. It throws when the font yields none, several, or
// index 0, which stands for a missing character; space is exempt from that last check.
cairo_glyph_t glyph_of(cairo_scaled_font_t* font, std::uint32_t code)
{
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const std::string text = utf8(code);
  if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(), static_cast<int>(text.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
      count != 1)
  {
    cairo_glyph_free(glyphs);
    throw std::runtime_error("No glyph for U+" + std::to_string(code));
  }
  const cairo_glyph_t glyph = glyphs[0];
  cairo_glyph_free(glyphs);
  if (glyph.index == 0 && code != 32)
  {
    throw std::runtime_error("The font lacks U+" + std::to_string(code));
  }
  return glyph;
}

// A glyph's cell in the atlas, in whole pixels, and its stance on the baseline. left runs from the
// pen position to the cell's left edge, top from the baseline up to its top edge, and advance is
// in 1/64 pixel. Glyphs without ink keep a zero-sized cell.
struct Placed
{
  std::uint32_t code;
  cairo_glyph_t glyph;
  int x;
  int y;
  int width;
  int height;
  int left;
  int top;
  int advance;
};
} // namespace

GlyphAtlasPicture paint_glyph_atlas()
{
  const FontFace medium("Roboto", "Medium");
  const FontFace bold("Roboto", "Bold");
  // Names as the editor asks for them; sizes in pixels at 100 %.
  const std::array types{TypeSize{"label", &medium, 11}, TypeSize{"value", &medium, 13}, TypeSize{"title", &bold, 16}};
  const std::vector<std::uint32_t> codes = code_points();

  struct FontLayout
  {
    ScaledFont font;
    std::string header;
    std::vector<Placed> glyphs;
  };
  std::vector<FontLayout> layouts;
  int shelf_x = 0;
  int shelf_y = 0;
  int shelf_height = 0;
  for (const int scale : scales)
  {
    for (const TypeSize& type : types)
    {
      FontLayout layout{make_font(type, scale / 100.0), {}, {}};
      cairo_font_extents_t font_extents{};
      cairo_scaled_font_extents(layout.font.get(), &font_extents);
      layout.header = "font " + std::string(type.name) + " " + std::to_string(scale) + " " +
                      std::to_string(std::lround(font_extents.ascent * 64)) + " " +
                      std::to_string(std::lround(font_extents.descent * 64)) + "\n";
      for (const std::uint32_t code : codes)
      {
        cairo_glyph_t glyph = glyph_of(layout.font.get(), code);
        cairo_text_extents_t extents{};
        cairo_scaled_font_glyph_extents(layout.font.get(), &glyph, 1, &extents);
        Placed placed{code, glyph, 0, 0, 0, 0, 0, 0, static_cast<int>(std::lround(extents.x_advance * 64))};
        if (extents.width > 0 && extents.height > 0)
        {
          // Rounding outwards keeps partly covered edge pixels: a bearing of 0.6 and a width of
          // 5.1 give left -1, right 7 and a cell 8 wide.
          const int left = static_cast<int>(std::floor(extents.x_bearing)) - padding;
          const int top = static_cast<int>(std::floor(extents.y_bearing)) - padding;
          const int right = static_cast<int>(std::ceil(extents.x_bearing + extents.width)) + padding;
          const int bottom = static_cast<int>(std::ceil(extents.y_bearing + extents.height)) + padding;
          placed.width = right - left;
          placed.height = bottom - top;
          placed.left = left;
          // Cairo's y grows downwards, so the sign flips: a top edge at -9 is stored as 9.
          placed.top = -top;
          // A cell that would cross the right edge opens a new shelf below the tallest cell of the
          // current one; at 1018, a cell 10 wide no longer fits into 1024. Shelves run on from one
          // font to the next.
          if (shelf_x + placed.width > atlas_width)
          {
            shelf_x = 0;
            shelf_y += shelf_height;
            shelf_height = 0;
          }
          placed.x = shelf_x;
          placed.y = shelf_y;
          shelf_x += placed.width;
          shelf_height = std::max(shelf_height, placed.height);
        }
        layout.glyphs.push_back(placed);
      }
      layouts.push_back(std::move(layout));
    }
  }

  GlyphAtlasPicture picture{make_image_surface(CAIRO_FORMAT_RGB24, atlas_width, shelf_y + shelf_height), {}};
  const CairoContext context = make_context(picture.image.get());
  cairo_set_source_rgb(context.get(), 0, 0, 0);
  cairo_paint(context.get());
  cairo_set_source_rgb(context.get(), 1, 1, 1);
  picture.metrics = "# VaroGate's lettering: Roboto (Apache License 2.0), drawn by make_images.\n";
  for (FontLayout& layout : layouts)
  {
    picture.metrics += layout.header;
    cairo_set_scaled_font(context.get(), layout.font.get());
    for (Placed& placed : layout.glyphs)
    {
      if (placed.width > 0)
      {
        // Each picture is cut to its own cell, so nothing spills over.
        cairo_save(context.get());
        cairo_rectangle(context.get(), placed.x, placed.y, placed.width, placed.height);
        cairo_clip(context.get());
        // Puts the pen where the ink falls into its cell: with x 100 and left -1 it stands at 101,
        // and with y 20 and top 9 the baseline lies at 29.
        placed.glyph.x = placed.x - placed.left;
        placed.glyph.y = placed.y + placed.top;
        cairo_show_glyphs(context.get(), &placed.glyph, 1);
        cairo_restore(context.get());
      }
      // Glyphs without ink get their line too, because it carries their advance.
      picture.metrics += "glyph " + std::to_string(placed.code) + " " + std::to_string(placed.x) + " " +
                         std::to_string(placed.y) + " " + std::to_string(placed.width) + " " +
                         std::to_string(placed.height) + " " + std::to_string(placed.left) + " " +
                         std::to_string(placed.top) + " " + std::to_string(placed.advance) + "\n";
    }
  }
  cairo_surface_flush(picture.image.get());
  return picture;
}
} // namespace Varo
