/*
 * Draws anti-aliased shapes and text onto a bitmap chosen with Target, inside a clip kept within
 * that bitmap. Paths become edges, which Fill samples several times per pixel row; AddSpan gathers
 * the covered lengths and BlendRow turns them into pixels. Stroke and rounded rectangles build
 * their shape in the shared outline path and pass it to Fill. The working buffers are members
 * reused between calls, so one canvas cannot serve two drawing calls at once.
 */
#include "ui/core/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
void Canvas::Target(Bitmap& new_surface, const Rect& new_clip)
{
  // The surface is set first because SetClip cuts against its bounds. Only its address is kept, so
  // the bitmap must outlive its use here.
  surface = &new_surface;
  SetClip(new_clip);
}

void Canvas::SetClip(const Rect& new_clip)
{
  // Drawing code indexes rows and columns from this clip without checking the bitmap's bounds
  // again, so it must never reach outside the surface.
  clip = surface != nullptr ? new_clip.Intersection(surface->Bounds()) : Rect{};
}

void Canvas::Reserve(std::size_t points, int width)
{
  edges.reserve(points);
  active.reserve(points);
  crossings.reserve(points);
  outline.Reserve(points, points / 4);
  // Fill needs the same two extra columns, so a shape within the reserved width and point count
  // makes it grow none of these buffers.
  const auto columns = static_cast<std::size_t>(std::max(width, 0)) + 2;
  partial.resize(std::max(partial.size(), columns));
  steps.resize(std::max(steps.size(), columns));
}

void Canvas::FillRectangle(const Rect& area, Pixel colour)
{
  const Rect inside = area.Intersection(clip);
  if (surface == nullptr || inside.IsEmpty() || AlphaOf(colour) == 0)
  {
    return;
  }
  for (int y = inside.top; y < inside.bottom; ++y)
  {
    Pixel* row = surface->Row(y);
    if (AlphaOf(colour) == 255)
    {
      std::fill(row + inside.left, row + inside.right, colour);
      continue;
    }
    for (int x = inside.left; x < inside.right; ++x)
    {
      row[x] = BlendOver(row[x], colour, 255);
    }
  }
}

// Fills part of one pixel column, with fractional ends shown as partial coverage. From 2.25 to
// 4.5, rows 2, 3 and 4 get 0.75, 1 and 0.5 of a pixel, which become coverages 191, 255 and 128.
void Canvas::FillColumn(int x, float top, float bottom, Pixel colour)
{
  // The negated comparison also turns away NaN ends.
  if (surface == nullptr || x < clip.left || x >= clip.right || !(bottom > top))
  {
    return;
  }
  const float from = std::max(top, static_cast<float>(clip.top));
  const float to = std::min(bottom, static_cast<float>(clip.bottom));
  if (!(to > from))
  {
    return;
  }
  const int first = static_cast<int>(std::floor(from));
  const int last = static_cast<int>(std::ceil(to));
  for (int y = first; y < last; ++y)
  {
    const float inside = std::min(to, static_cast<float>(y + 1)) - std::max(from, static_cast<float>(y));
    Pixel& pixel = surface->Row(y)[x];
    pixel = BlendOver(pixel, colour, static_cast<std::uint32_t>(std::clamp(inside, 0.0f, 1.0f) * 255.0f + 0.5f));
  }
}

void Canvas::AddEdge(Point from, Point to)
{
  // A level edge crosses no sample line. Adding the coordinates tests all four at once, since a
  // NaN or an infinity among them makes the sum non-finite.
  if (from.y == to.y || !std::isfinite(from.x + from.y + to.x + to.y))
  {
    return;
  }
  const bool down = to.y > from.y;
  const Point top = down ? from : to;
  const Point bottom = down ? to : from;
  // Edges are stored from top to bottom, with the original direction kept for the winding count.
  // From (0, 10) to (5, 0) gives top 0, bottom 10, x 5 at the top, slope -0.5 and direction -1.
  edges.push_back({top.y, bottom.y, top.x, (bottom.x - top.x) / (bottom.y - top.y), down ? 1 : -1});
}

void Canvas::AddSpan(float from, float to, float weight, int left, int right)
{
  const float start = std::max(from, static_cast<float>(left)) - static_cast<float>(left);
  const float end = std::min(to, static_cast<float>(right)) - static_cast<float>(left);
  // This also drops spans wholly outside the row, so start and end are not negative when they
  // become indices.
  if (end <= start)
  {
    return;
  }
  const auto first = static_cast<std::size_t>(start);
  const auto last = static_cast<std::size_t>(end);
  touched_from = std::min(touched_from, first);
  // A span reaching the right edge has last equal to the row's width, one past its final pixel;
  // the extra columns make room for that.
  touched_to = std::max(touched_to, last + 1);
  if (first == last)
  {
    partial[first] += (end - start) * weight;
    return;
  }
  partial[first] += (static_cast<float>(first + 1) - start) * weight;
  steps[first + 1] += weight;
  steps[last] -= weight;
  partial[last] += (end - static_cast<float>(last)) * weight;
}

void Canvas::BlendRow(int y, int left, Pixel colour)
{
  Pixel* row = surface->Row(y) + left;
  const bool opaque = AlphaOf(colour) == 255;
  float run = 0;
  for (std::size_t column = 0; column < touched_from; ++column)
  {
    run += steps[column];
  }
  for (std::size_t column = touched_from; column < touched_to; ++column)
  {
    run += steps[column];
    // The running sum covers whole pixels and partial adds the span ends. Rounding in the float
    // sums can exceed 1 slightly, hence the limit.
    const float coverage = std::min(run + partial[column], 1.0f);
    // From this threshold the coverage would round to 255, so the colour can be stored without
    // blending.
    if (opaque && coverage >= 254.5f / 255.0f)
    {
      row[column] = colour;
    }
    else if (coverage > 0.5f / 255.0f)
    {
      row[column] = BlendOver(row[column], colour, static_cast<std::uint32_t>(coverage * 255.0f + 0.5f));
    }
  }
}

// Scan conversion: collects the edges, sorts them by top, then walks the sample lines downwards
// with a list of the edges that cross the current one. Crossings sorted by x give the inside spans
// under the chosen rule.
void Canvas::Fill(const Path& path, Pixel colour, FillRule rule)
{
  if (surface == nullptr || path.IsEmpty() || AlphaOf(colour) == 0 || clip.IsEmpty())
  {
    return;
  }
  edges.clear();
  // One edge per point at most, whichever of them turn out level.
  edges.reserve(path.Points().size());
  float min_x = std::numeric_limits<float>::max();
  float min_y = min_x;
  float max_x = std::numeric_limits<float>::lowest();
  float max_y = max_x;
  const std::vector<Point>& points = path.Points();
  for (std::size_t polygon = 0; polygon < path.Starts().size(); ++polygon)
  {
    const std::size_t start = path.Starts()[polygon];
    const std::size_t end = path.PolygonEnd(polygon);
    for (std::size_t index = start; index < end; ++index)
    {
      const Point point = points[index];
      // The last point joins back to the first, so an open polygon is filled as if closed.
      AddEdge(point, points[index + 1 < end ? index + 1 : start]);
      min_x = std::min(min_x, point.x);
      max_x = std::max(max_x, point.x);
      min_y = std::min(min_y, point.y);
      max_y = std::max(max_y, point.y);
    }
  }
  if (edges.empty())
  {
    return;
  }
  // Bounds far outside any surface are cut before they become ints.
  const auto limit = [](float value) { return std::clamp(value, -1.0e6f, 1.0e6f); };
  const int left = std::max(clip.left, static_cast<int>(std::floor(limit(min_x))));
  const int right = std::min(clip.right, static_cast<int>(std::ceil(limit(max_x))));
  const int top = std::max(clip.top, static_cast<int>(std::floor(limit(min_y))));
  const int bottom = std::min(clip.bottom, static_cast<int>(std::ceil(limit(max_y))));
  if (left >= right || top >= bottom)
  {
    return;
  }
  // With the tops in order, one index that only moves forward can admit edges. The order must not
  // change afterwards, since active stores positions in this list.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
  const auto columns = static_cast<std::size_t>(right - left) + 2;
  partial.resize(std::max(partial.size(), columns));
  steps.resize(std::max(steps.size(), columns));
  // As many as there are edges at most: sized by the shape, not by where it
  // happens to lie.
  active.clear();
  active.reserve(points.size());
  crossings.reserve(points.size());
  std::size_t next = 0;
  // Each sample line adds an equal share, so a pixel inside on all of them adds up to 1.
  const float weight = 1.0f / static_cast<float>(sample_rows);
  for (int y = top; y < bottom; ++y)
  {
    std::fill_n(partial.begin(), columns, 0.0f);
    std::fill_n(steps.begin(), columns, 0.0f);
    touched_from = columns;
    touched_to = 0;
    bool covered = false;
    for (int sample = 0; sample < sample_rows; ++sample)
    {
      // Sample lines sit in the middle of their strips: four per row would lie at 0.125, 0.375,
      // 0.625 and 0.875.
      const float sample_y = static_cast<float>(y) + (static_cast<float>(sample) + 0.5f) * weight;
      while (next < edges.size() && edges[next].top <= sample_y)
      {
        active.push_back(next++);
      }
      // An edge counts from its top up to but excluding its bottom. Where two edges meet on a
      // sample line, a passing outline is therefore crossed once, not twice. This also drops edges
      // that end above the first visible row.
      std::erase_if(active, [&](std::size_t edge) { return edges[edge].bottom <= sample_y; });
      crossings.clear();
      for (const std::size_t index : active)
      {
        const Edge& edge = edges[index];
        crossings.push_back({edge.x_at_top + (sample_y - edge.top) * edge.slope, edge.direction});
      }
      std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      float span_start = 0;
      for (const Crossing& crossing : crossings)
      {
        // Non-zero counts direction, so overlapping shapes wound alike stay filled; the other rule
        // looks only at whether the number of crossings is odd.
        const bool was_inside = rule == FillRule::non_zero ? winding != 0 : (winding & 1) != 0;
        winding += crossing.direction;
        const bool inside = rule == FillRule::non_zero ? winding != 0 : (winding & 1) != 0;
        if (!was_inside && inside)
        {
          span_start = crossing.x;
        }
        else if (was_inside && !inside)
        {
          AddSpan(span_start, crossing.x, weight, left, right);
          covered = true;
        }
      }
    }
    if (covered)
    {
      // Cuts off the spare column a span ending at the right edge may have touched, which lies
      // outside the row.
      touched_to = std::min(touched_to, static_cast<std::size_t>(right - left));
      BlendRow(y, left, colour);
    }
  }
}

// Adds the segment as a four-cornered polygon, offset by the half width on both sides. From (0, 0)
// to (10, 0) with half width 1 the corners are (0, -1), (10, -1), (10, 1) and (0, 1).
void Canvas::AddStrokeSegment(Point from, Point to, float half_width)
{
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0))
  {
    return;
  }
  const float nx = -dy / length * half_width;
  const float ny = dx / length * half_width;
  outline.MoveTo(from.x - nx, from.y - ny);
  outline.LineTo(to.x - nx, to.y - ny);
  outline.LineTo(to.x + nx, to.y + ny);
  outline.LineTo(from.x + nx, from.y + ny);
}

bool Canvas::NeedsRoundJoin(Point before, Point corner, Point after, float half_width)
{
  const float ax = corner.x - before.x;
  const float ay = corner.y - before.y;
  const float bx = after.x - corner.x;
  const float by = after.y - corner.y;
  const float lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
  if (!(lengths > 0))
  {
    return false;
  }
  // A bevel falls short of the round join by the half width times
  // 1 - cos(turn / 2); under a tenth of a pixel nobody sees it.
  const float turn_cosine = std::clamp((ax * bx + ay * by) / lengths, -1.0f, 1.0f);
  // The square root is cos(turn / 2) by the half-angle formula. A right angle at half width 1
  // misses 0.29 and gets a disc; a 30 degree turn at half width 2 misses 0.07 and gets a bevel.
  return half_width * (1.0f - std::sqrt((1.0f + turn_cosine) / 2)) > 0.1f;
}

void Canvas::AddBevel(Point before, Point corner, Point after, float half_width)
{
  const auto normal = [half_width](Point from, Point to)
  {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Coinciding points give a zero normal, which makes both wedge areas zero, so nothing is
    // added.
    return length > 0 ? Point{-dy / length * half_width, dx / length * half_width} : Point{};
  };
  const Point first = normal(before, corner);
  const Point second = normal(corner, after);
  // The gap lies on the outside of the turn; the wedge on both sides covers it
  // either way.
  for (const float side : {1.0f, -1.0f})
  {
    Point a{corner.x + side * first.x, corner.y + side * first.y};
    Point b{corner.x + side * second.x, corner.y + side * second.y};
    const float area = (a.x - corner.x) * (b.y - corner.y) - (b.x - corner.x) * (a.y - corner.y);
    if (area == 0)
    {
      continue;
    }
    // Swapping gives the wedge the winding of the stroke segments; the opposite winding could
    // cancel them out under the non-zero rule.
    if (area < 0)
    {
      std::swap(a, b);
    }
    outline.MoveTo(corner.x, corner.y);
    outline.LineTo(a.x, a.y);
    outline.LineTo(b.x, b.y);
  }
}

// Only the bands holding the curved corners go through Fill; the straight rows between them take
// the cheaper rectangle path. For rows 10 to 40 and radius 6.5 the band is 7, so the rectangle
// covers rows 17 to 33. With radius 0 both bands are empty and the rectangle does it all.
void Canvas::FillRoundedRectangle(const Rect& area, float radius, Pixel colour)
{
  const float corner = std::clamp(radius, 0.0f, static_cast<float>(std::min(area.Width(), area.Height())) / 2);
  const int band = static_cast<int>(std::ceil(corner));
  const Rect full_clip = clip;
  outline.Clear();
  outline.AddRoundedRectangle(static_cast<float>(area.left), static_cast<float>(area.top),
                              static_cast<float>(area.right), static_cast<float>(area.bottom), corner);
  clip = full_clip.Intersection({area.left, area.top, area.right, area.top + band});
  Fill(outline, colour);
  clip = full_clip.Intersection({area.left, area.bottom - band, area.right, area.bottom});
  Fill(outline, colour);
  // The full clip must be back before FillRectangle, which reads it, and for later calls.
  clip = full_clip;
  FillRectangle({area.left, area.top + band, area.right, area.bottom - band}, colour);
}

// Builds the line as overlapping pieces in outline and fills them together, so a translucent
// colour is blended once per pixel even where pieces overlap.
void Canvas::Stroke(const Path& path, float width, Pixel colour, bool round_ends)
{
  if (!(width > 0))
  {
    return;
  }
  const float half_width = width / 2;
  outline.Clear();
  const std::vector<Point>& points = path.Points();
  for (std::size_t polygon = 0; polygon < path.Starts().size(); ++polygon)
  {
    const std::size_t start = path.Starts()[polygon];
    const std::size_t end = path.PolygonEnd(polygon);
    const bool closed = path.IsClosed(polygon);
    for (std::size_t index = start; index + 1 < end; ++index)
    {
      AddStrokeSegment(points[index], points[index + 1], half_width);
    }
    // With only two points the closing segment would retrace the first.
    if (closed && end - start > 2)
    {
      AddStrokeSegment(points[end - 1], points[start], half_width);
    }
    // Every piece is wound the same way, so under the non-zero rule they
    // add up to their union: joins are discs or wedges over the corners.
    const std::size_t count = end - start;
    for (std::size_t index = start; index < end; ++index)
    {
      // An open line has corners only between its ends, so the wrap-around below serves closed
      // polygons. A single open point with round ends becomes a dot.
      const bool inner = closed ? count > 2 : (index != start && index + 1 != end);
      if (inner)
      {
        const Point before = points[index == start ? end - 1 : index - 1];
        const Point after = points[index + 1 == end ? start : index + 1];
        if (NeedsRoundJoin(before, points[index], after, half_width))
        {
          outline.AddCircle(points[index].x, points[index].y, half_width);
        }
        else
        {
          AddBevel(before, points[index], after, half_width);
        }
      }
      else if (round_ends && !closed)
      {
        outline.AddCircle(points[index].x, points[index].y, half_width);
      }
    }
  }
  Fill(outline, colour, FillRule::non_zero);
}

void Canvas::DrawText(const GlyphFont& font, std::string_view text, float x, float baseline, Pixel colour,
                      TextAlign align)
{
  if (surface == nullptr || text.empty())
  {
    return;
  }
  float start = x;
  if (align != TextAlign::left)
  {
    const float width = font.Measure(text);
    start -= align == TextAlign::centre ? width / 2 : width;
  }
  const Bitmap& image = font.Image();
  // The pen counts in 64ths of a pixel and is rounded only when a glyph is placed, so rounding
  // errors do not build up. From x = 10, advances of 480 (7.5 pixels) place glyphs at 10, 18 and
  // 25.
  auto pen = static_cast<long>(std::lround(start * 64.0f));
  const int line = static_cast<int>(std::lround(baseline));
  for (std::size_t position = 0; position < text.size();)
  {
    // The loop has no step of its own and relies on NextCodePoint to move position forward.
    const Glyph& glyph = font.Find(NextCodePoint(text, position));
    const int glyph_left = static_cast<int>((pen + 32) >> 6) + glyph.left;
    const int glyph_top = line - glyph.top;
    pen += glyph.advance;
    const Rect area =
      Rect{glyph_left, glyph_top, glyph_left + glyph.width, glyph_top + glyph.height}.Intersection(clip);
    for (int y = area.top; y < area.bottom; ++y)
    {
      // Shifted so that a surface column indexes the glyph image directly: column glyph_left reads
      // image column glyph.x.
      const Pixel* from = image.Row(glyph.y + y - glyph_top) + glyph.x - glyph_left;
      Pixel* to = surface->Row(y);
      for (int column = area.left; column < area.right; ++column)
      {
        // The font image's red channel serves as coverage; the visible colour comes from the
        // caller.
        const std::uint32_t coverage = RedOf(from[column]);
        if (coverage != 0)
        {
          to[column] = BlendOver(to[column], colour, coverage);
        }
      }
    }
  }
}
} // namespace Varo
