/*
 * Sets a control's rectangle to one frame of its strip and leaves drawing to the strip, which gets
 * the current value.
 */
#include "ui/controls/bitmap_control.h"

namespace Varo
{
BitmapControl::BitmapControl(int left, int top, const FilmStrip& strip, int parameter_index, const Blend& blend)
  : Control({left, top, left + strip.FrameWidth(), top + strip.FrameHeight()}, parameter_index, blend), strip(strip)
{
}

void BitmapControl::Draw(Bitmap& surface, const Rect& clip) const
{
  strip.Draw(surface, Bounds(), Value(), clip, BlendMode());
}
} // namespace Varo
