#pragma once

#include <cstddef>
#include <vector>

namespace Varo
{
struct Point
{
  float x = 0;
  float y = 0;
};

// A shape as closed polygons in surface coordinates: curves are flattened into
// short lines as they are added, fine enough that no chord strays more than a
// tenth of a pixel from the curve. Clearing keeps the storage, so a path reused
// for every frame stops allocating once it has held its largest shape.
class Path
{
public:
  void Clear();
  // Room for this many points and polygons without allocating.
  void Reserve(std::size_t point_count, std::size_t polygon_count);

  // Starts a new polygon, open until Close. A fill treats every polygon as
  // closed; a stroke leaves an open one's ends open.
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void Close();
  // Adds the arc of the circle around (centre_x, centre_y) from angle `from`
  // to angle `to` (radians, clockwise on screen as y grows downwards),
  // starting with a line from the current point, or a new polygon if there is
  // none.
  void ArcTo(float centre_x, float centre_y, float radius, float from, float to);

  // Whole shapes, each a closed polygon of its own, wound clockwise on screen.
  void AddRectangle(float left, float top, float right, float bottom);
  void AddRoundedRectangle(float left, float top, float right, float bottom, float radius);
  void AddCircle(float centre_x, float centre_y, float radius);

  bool IsEmpty() const { return points.empty(); }
  const std::vector<Point>& Points() const { return points; }
  // Where each polygon starts in Points(); it ends where the next one starts.
  const std::vector<std::size_t>& Starts() const { return starts; }
  std::size_t PolygonEnd(std::size_t polygon) const
  {
    return polygon + 1 < starts.size() ? starts[polygon + 1] : points.size();
  }
  bool IsClosed(std::size_t polygon) const { return closed[polygon] != 0; }

  // The number of chords an arc of `radius` and `sweep` radians is cut into.
  static int ArcSegments(float radius, float sweep);

private:
  static float VertexRadius(float radius, float sweep, int segments);
  void StartPolygon(bool closed_shape);

  std::vector<Point> points;
  std::vector<std::size_t> starts;
  std::vector<unsigned char> closed;
};
} // namespace Varo
