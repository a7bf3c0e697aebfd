/*
 * Turns a normalised value into one frame of a strip image and blits it unscaled: Draw picks the
 * frame, finds its offset along the strip and hands both to Blit. The bitmap is held by pointer,
 * so it must outlive the strip.
 */
#include "ui/controls/film_strip.h"

#include "ui/core/blit.h"

#include <algorithm>

namespace Varo
{
FilmStrip::FilmStrip(const Bitmap& image, int frames, bool side_by_side)
  : image(&image), frames(std::max(frames, 1)), side_by_side(side_by_side)
{
}

int FilmStrip::FrameWidth() const
{
  return side_by_side ? image->Width() / frames : image->Width();
}

int FilmStrip::FrameHeight() const
{
  return side_by_side ? image->Height() : image->Height() / frames;
}

int FilmStrip::FrameForValue(double value) const
{
  // With 5 frames, 0.3 gives 0.5 + 1.2 = 1.7 and so frame 2.
  const double step = 0.5 + value * (frames - 1);
  // Compared before converting, so that values far out of range (or NaN) cannot overflow the conversion.
  if (!(step >= 0))
  {
    return 1;
  }
  if (step >= frames - 1)
  {
    return frames;
  }
  return 1 + static_cast<int>(step);
}

int FilmStrip::FrameOffset(int frame) const
{
  if (frames < 2 || frame < 2)
  {
    return 0;
  }
  const int extent = side_by_side ? image->Width() : image->Height();
  // Rounding each offset separately spreads a remainder: 100 rows in 3 frames start at 0, 33 and
  // 67.
  return static_cast<int>(0.5 + static_cast<double>(extent) * (frame - 1) / frames);
}

void FilmStrip::Draw(Bitmap& surface, const Rect& destination, double value, const Rect& clip, const Blend& blend) const
{
  const int offset = FrameOffset(FrameForValue(value));
  Blit(surface, destination, *image, side_by_side ? offset : 0, side_by_side ? 0 : offset, clip, blend);
}
} // namespace Varo
