/*
 * Holds the drawing helpers and shared buffers that the parts of the view paint with. SetLayout
 * comes first, since the layout and font pointers are null until then, and it is needed again when
 * the scale changes. After that the panels draw plates, grid lines and fitted text through one
 * canvas. FormatDecibels writes into a buffer its caller owns, so a shared text must be drawn
 * before the next one is formatted.
 */
#include "products/gate/editor/gate_painter.h"

#include "products/gate/editor/gate_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Varo
{
namespace
{
// The largest shapes: the history's line of 200 points and its outline of a
// quad and a disc per point.
constexpr std::size_t shape_points = 16384;
} // namespace

void GatePainter::SetLayout(const GateViewLayout& new_layout)
{
  layout = &new_layout;
  const int scale = layout->ScalePercent();
  label_font = atlas.Font("label", scale);
  value_font = atlas.Font("value", scale);
  title_font = atlas.Font("title", scale);
  path.Reserve(shape_points, shape_points / 4);
  canvas.Reserve(shape_points, layout->Bounds().Width());
}

void GatePainter::PaintPanel(const Rect& area, const char* caption)
{
  // The edge is at least one pixel, or it would vanish at small scales. It is the rim left visible
  // when the smaller inner plate covers the outer one, and the inner radius shrinks by the same
  // amount to keep the rim even.
  const auto edge = static_cast<int>(std::max(1.0f, std::round(Scaled(1))));
  canvas.FillRoundedRectangle(area, Scaled(5), GatePalette::panel_edge);
  canvas.FillRoundedRectangle({area.left + edge, area.top + edge, area.right - edge, area.bottom - edge},
                              Scaled(5) - static_cast<float>(edge), GatePalette::panel);
  canvas.DrawText(*label_font, caption, static_cast<float>(area.left) + Scaled(GateLayout::plot_inset),
                  static_cast<float>(area.top) + Scaled(13), GatePalette::caption_ink);
}

void GatePainter::PaintGridRow(const Rect& plot, float y)
{
  const auto top = static_cast<int>(std::lround(y));
  canvas.FillRectangle({plot.left, top, plot.right, top + layout->LineWidth()}, GatePalette::grid);
}

void GatePainter::PaintGridColumn(const Rect& plot, float x)
{
  const auto left = static_cast<int>(std::lround(x));
  canvas.FillRectangle({left, plot.top, left + layout->LineWidth(), plot.bottom}, GatePalette::grid);
}

void GatePainter::DrawFitted(const GlyphFont& font, std::string_view text, float x, float baseline, float width,
                             Pixel colour)
{
  if (font.Measure(text) <= width)
  {
    canvas.DrawText(font, text, x, baseline, colour);
    return;
  }
  constexpr std::string_view ellipsis = "...";
  const float room = width - font.Measure(ellipsis);
  // The line buffer must also hold the dots, so at most 253 of its 256 bytes are text.
  std::size_t cut = std::min(text.size(), line.size() - ellipsis.size());
  // Back to the start of a character that leaves room for the dots.
  const auto inside_character = [&](std::size_t at)
  { return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut never falls inside one. If
  // even the dots are too wide, room is negative, cut reaches 0 and the dots are drawn alone.
  while (cut > 0 && (inside_character(cut) || font.Measure(text.substr(0, cut)) > room))
  {
    --cut;
  }
  std::copy_n(text.data(), cut, line.data());
  std::copy(ellipsis.begin(), ellipsis.end(), line.begin() + static_cast<std::ptrdiff_t>(cut));
  canvas.DrawText(font, std::string_view(line.data(), cut + ellipsis.size()), x, baseline, colour);
}

Pixel StateColour(GateState state)
{
  switch (state)
  {
  case GateState::open: return GatePalette::accent;
  case GateState::hold: return GatePalette::hold_colour;
  case GateState::closed: break;
  }
  return GatePalette::closed_colour;
}

void FormatDecibels(double value, std::span<char> text)
{
  // Rounding to whole tenths first makes the parts agree: -43.04 becomes -430, then 43 and 0. It
  // also drops the sign of -0.04, which reads "0.0 dB". The clamp keeps the whole part to three
  // digits.
  const long tenths = std::lround(std::clamp(value, -999.0, 999.0) * 10);
  const long whole = std::labs(tenths) / 10;
  const long tenth = std::labs(tenths) % 10;
  std::size_t at = 0;
  const auto put = [&](char character)
  {
    // One place is always left for the terminator, so a short buffer gets a cut text that still
    // ends properly.
    if (at + 1 < text.size())
    {
      text[at++] = character;
    }
  };
  if (tenths < 0)
  {
    put('-');
  }
  char digits[4];
  int count = 0;
  long rest = whole;
  // Digits come out last first and are put back in reverse; the do loop gives 0 its one digit.
  do
  {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0 && count < 4);
  while (count > 0)
  {
    put(digits[--count]);
  }
  put('.');
  put(static_cast<char>('0' + tenth));
  put(' ');
  put('d');
  put('B');
  if (!text.empty())
  {
    text[at] = '\0';
  }
}
} // namespace Varo
