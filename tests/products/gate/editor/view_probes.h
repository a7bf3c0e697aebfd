#pragma once

#include "ui/core/bitmap.h"
#include "ui/core/rect.h"

namespace Varo::Testing
{
// A point in the view, where a test presses, drags or turns.
struct Centre
{
  int x;
  int y;
};

inline Centre CentreOf(const Rect& area)
{
  return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

// The number of pixels that differ, alpha aside; -1 when the sizes differ.
inline int Differences(const Bitmap& shown, const Bitmap& expected)
{
  if (shown.Width() != expected.Width() || shown.Height() != expected.Height())
  {
    return -1;
  }
  int count = 0;
  for (int y = 0; y < shown.Height(); ++y)
  {
    for (int x = 0; x < shown.Width(); ++x)
    {
      count += (shown.At(x, y) & 0xFFFFFFu) != (expected.At(x, y) & 0xFFFFFFu) ? 1 : 0;
    }
  }
  return count;
}
} // namespace Varo::Testing
