#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Varo
{
// How far `to` lies from `from`, limited to what an int holds: any two ints
// may come in (a host's rectangle, a pointer far outside the window), and
// their difference need not fit one.
constexpr int ClampedDistance(int from, int to)
{
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// A pixel rectangle; right and bottom are exclusive.
struct Rect
{
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }

  bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }

  bool Intersects(const Rect& other) const { return !Intersection(other).IsEmpty(); }

  Rect Intersection(const Rect& other) const
  {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }

  // The smallest rectangle that holds both.
  Rect Union(const Rect& other) const
  {
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }

  bool operator==(const Rect&) const = default;
};
} // namespace Varo
