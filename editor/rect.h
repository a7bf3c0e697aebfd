/*
 * Rectangle arithmetic in whole pixels, where the overlap test and clipping share one
 * intersection.
 */
#pragma once

#include <algorithm>

namespace Varo
{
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

  // Rectangles that do not meet give an inverted result, not a zeroed one: 0 to 10 and 20 to 30
  // across give left 20, right 10. Check IsEmpty before using Width or Height.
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
