#pragma once

#include "ui/core/bitmap.h"
#include "ui/core/glyph_atlas.h"
#include "ui/core/path.h"
#include "ui/core/pixel.h"
#include "ui/core/rect.h"

#include <string_view>
#include <vector>

namespace Varo
{
enum class FillRule
{
  non_zero,
  even_odd,
};

enum class TextAlign
{
  left,
  centre,
  right,
};

// Draws antialiased shapes and text onto a bitmap, clipped to a rectangle,
// laying colours with straight alpha over what is there.
//
// Shapes are scan-converted with 16 sample rows per pixel row and exact
// coverage along each row, so a pixel's coverage is the part of it inside the
// shape to within 1/16 vertically. The buffers the scan conversion needs are
// kept between calls: once a canvas has drawn its largest shape on its
// largest surface it no longer allocates.
class Canvas
{
public:
  static constexpr int sample_rows = 16;

  // Draws onto `surface` from now on, only inside `clip` (and the surface).
  void Target(Bitmap& surface, const Rect& clip);
  void SetClip(const Rect& clip);
  // Room for shapes of up to this many points (strokes: this many points of
  // outline) on surfaces this wide, so that drawing them never allocates.
  void Reserve(std::size_t points, int width);
  const Rect& Clip() const { return clip; }

  // Whole pixels, with the colour's alpha.
  void FillRectangle(const Rect& area, Pixel colour);
  // One pixel column from height `top` down to `bottom`, the end pixels
  // covered by the part of them inside: the bars of charts and meters, far
  // cheaper than shapes.
  void FillColumn(int x, float top, float bottom, Pixel colour);
  void Fill(const Path& path, Pixel colour, FillRule rule = FillRule::non_zero);
  // A rounded rectangle on whole pixels: the rows between the corners as
  // whole-pixel rectangles, only the corners' rows scan-converted.
  void FillRoundedRectangle(const Rect& area, float radius, Pixel colour);
  // Lines of the given width along every polygon of the path, with round
  // joins; open polygons get round ends when `round_ends` is set, flat ones
  // otherwise. Where a bevel comes within a tenth of a pixel of the round
  // join (thin lines, gentle turns) the join is a bevel.
  void Stroke(const Path& path, float width, Pixel colour, bool round_ends = false);

  // One line of UTF-8 text from its pen position on the baseline; the
  // position is rounded to whole pixels so glyphs stay as drawn.
  void DrawText(const GlyphFont& font, std::string_view text, float x, float baseline, Pixel colour,
                TextAlign align = TextAlign::left);

private:
  struct Edge
  {
    float top;
    float bottom;
    float x_at_top;
    float slope;
    int direction;
  };

  struct Crossing
  {
    float x;
    int direction;
  };

  void AddEdge(Point from, Point to);
  void AddSpan(float from, float to, float weight, int left, int right);
  // Lays the colour over the columns of row y that the spans touched.
  void BlendRow(int y, int left, Pixel colour);
  // The outline of one piece of a stroke, wound like the circles of a Path.
  void AddStrokeSegment(Point from, Point to, float half_width);
  static bool NeedsRoundJoin(Point before, Point corner, Point after, float half_width);
  // The wedge between two pieces meeting at `corner`, wound the same way.
  void AddBevel(Point before, Point corner, Point after, float half_width);

  Bitmap* surface = nullptr;
  Rect clip;
  std::vector<Edge> edges;
  std::vector<std::size_t> active;
  std::vector<Crossing> crossings;
  // Per column of the row being converted: coverage of pixels an edge passes
  // through, and steps of coverage for the runs of whole pixels between.
  std::vector<float> partial;
  std::vector<float> steps;
  // The columns (from the left of the shape) the row's spans touched.
  std::size_t touched_from = 0;
  std::size_t touched_to = 0;
  Path outline;
};

// Lays `colour` over `pixel` with `coverage` from 0 to 255 times the colour's
// alpha: d + (s - d) * weight / 255 per channel, rounded to nearest.
inline Pixel BlendOver(Pixel pixel, Pixel colour, std::uint32_t coverage)
{
  const std::uint32_t weight = (coverage * AlphaOf(colour) + 127) / 255;
  if (weight == 0)
  {
    return pixel;
  }
  if (weight == 255)
  {
    return colour | 0xFF000000u;
  }
  const auto mix = [weight](std::uint32_t source, std::uint32_t destination)
  { return (source * weight + destination * (255 - weight) + 127) / 255; };
  return PackPixel(weight + (AlphaOf(pixel) * (255 - weight) + 127) / 255, mix(RedOf(colour), RedOf(pixel)),
                   mix(GreenOf(colour), GreenOf(pixel)), mix(BlueOf(colour), BlueOf(pixel)));
}
} // namespace Varo
