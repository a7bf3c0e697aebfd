/*
 * Builds polygons as one flat list of points, with a start index and a closed flag for each
 * polygon. Arcs and circles become chords: ArcSegments picks how many, and VertexRadius how far
 * out their corners lie. Whole shapes open their polygon first and then append to it, as LineTo
 * and ArcTo do with the last polygon.
 */
#include "ui/core/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Varo
{
namespace
{
constexpr float tolerance = 0.1f;
constexpr float pi = std::numbers::pi_v<float>;
} // namespace

void Path::Clear()
{
  points.clear();
  starts.clear();
  closed.clear();
}

void Path::Reserve(std::size_t point_count, std::size_t polygon_count)
{
  points.reserve(point_count);
  starts.reserve(polygon_count);
  closed.reserve(polygon_count);
}

void Path::MoveTo(float x, float y)
{
  StartPolygon(false);
  points.push_back({x, y});
}

void Path::Close()
{
  if (!closed.empty())
  {
    closed.back() = 1;
  }
}

// `starts` and `closed` grow together, one entry per polygon; the new start also marks the end of
// the polygon before.
void Path::StartPolygon(bool closed_shape)
{
  starts.push_back(points.size());
  closed.push_back(closed_shape ? 1 : 0);
}

void Path::LineTo(float x, float y)
{
  if (starts.empty())
  {
    MoveTo(x, y);
    return;
  }
  points.push_back({x, y});
}

// For radius 10 the ratio is 0.99 and the step about 0.283, so a quarter turn takes 6 chords.
// Raising the radius to the tolerance avoids dividing by zero, and the smallest step keeps a full
// circle to about 128 chords.
int Path::ArcSegments(float radius, float sweep)
{
  // A chord of angle a lies r (1 - cos(a / 2)) from its arc at most.
  const float ratio = std::clamp(1.0f - tolerance / std::max(radius, tolerance), -1.0f, 1.0f);
  const float step = std::max(2.0f * std::acos(ratio), pi / 64.0f);
  return std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
}

// Chords cut inside their arc; corners half their sagitta outside it make
// the polygon's area the circle's.
float Path::VertexRadius(float radius, float sweep, int segments)
{
  // With radius 10 and a quarter turn in 6 chords, the sagitta is about 0.086, so corners lie at
  // about 10.043.
  return radius + radius * (1.0f - std::cos(sweep / static_cast<float>(segments) / 2)) / 2;
}

void Path::ArcTo(float centre_x, float centre_y, float radius, float from, float to)
{
  const int segments = ArcSegments(radius, to - from);
  const float corner = VertexRadius(radius, to - from, segments);
  // Both ends are included, which gives one point more than there are chords.
  for (int segment = 0; segment <= segments; ++segment)
  {
    const float angle = from + (to - from) * static_cast<float>(segment) / static_cast<float>(segments);
    // The ends lie on the arc itself, where the lines next to it meet it.
    const float distance = segment == 0 || segment == segments ? radius : corner;
    LineTo(centre_x + distance * std::cos(angle), centre_y + distance * std::sin(angle));
  }
}

void Path::AddRectangle(float left, float top, float right, float bottom)
{
  StartPolygon(true);
  points.push_back({left, top});
  points.push_back({right, top});
  points.push_back({right, bottom});
  points.push_back({left, bottom});
}

void Path::AddRoundedRectangle(float left, float top, float right, float bottom, float radius)
{
  // A radius of 15 on a 40 by 20 rectangle becomes 10, so that opposite corners do not overlap.
  const float r = std::clamp(radius, 0.0f, std::min(right - left, bottom - top) / 2);
  if (r <= 0)
  {
    AddRectangle(left, top, right, bottom);
    return;
  }
  StartPolygon(true);
  // The arcs run clockwise from the top right; the line that joins each arc to the next forms the
  // straight side.
  ArcTo(right - r, top + r, r, -pi / 2, 0);
  ArcTo(right - r, bottom - r, r, 0, pi / 2);
  ArcTo(left + r, bottom - r, r, pi / 2, pi);
  ArcTo(left + r, top + r, r, pi, 3 * pi / 2);
}

void Path::AddCircle(float centre_x, float centre_y, float radius)
{
  StartPolygon(true);
  // Tiny circles would come out angular: radius 0.5 needs only 5 chords by tolerance and gets 8.
  const int segments = std::max(8, ArcSegments(radius, 2 * pi));
  const float corner = VertexRadius(radius, 2 * pi, segments);
  // Stops before the full turn, since the closed polygon already returns to its first point.
  for (int segment = 0; segment < segments; ++segment)
  {
    const float angle = 2 * pi * static_cast<float>(segment) / static_cast<float>(segments);
    points.push_back({centre_x + corner * std::cos(angle), centre_y + corner * std::sin(angle)});
  }
}
} // namespace Varo
