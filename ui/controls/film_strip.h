#pragma once

#include "ui/core/bitmap.h"
#include "ui/core/blend.h"
#include "ui/core/rect.h"

namespace Varo
{
// An image cut into equal frames, stacked top to bottom or lying side by side,
// one frame for each step of a control's value. Frames are numbered from 1.
class FilmStrip
{
public:
  FilmStrip(const Bitmap& image, int frames, bool side_by_side = false);

  const Bitmap& Image() const { return *image; }
  int Frames() const { return frames; }
  int FrameWidth() const;
  int FrameHeight() const;

  // The frame that shows a normalised value: the nearest of the equal steps.
  int FrameForValue(double value) const;

  // Where the frame starts in the image, along the direction of the strip.
  int FrameOffset(int frame) const;

  // Draws the frame for `value` into `destination`, clipped to `clip`.
  void Draw(Bitmap& surface, const Rect& destination, double value, const Rect& clip, const Blend& blend) const;

private:
  const Bitmap* image;
  int frames;
  bool side_by_side;
};
} // namespace Varo
