#pragma once

#include "ui/controls/control.h"
#include "ui/controls/film_strip.h"

namespace Varo
{
// A control that shows the frame of its film strip for its value; with a
// one-frame strip and no parameter, a still picture such as the background.
class BitmapControl : public Control
{
public:
  // The rectangle starts at (left, top) and has the size of one frame.
  BitmapControl(int left, int top, const FilmStrip& strip, int parameter_index = no_parameter,
                const Blend& blend = {BlendMethod::copy, 1.0});

  const FilmStrip& Strip() const { return strip; }

  void Draw(Bitmap& surface, const Rect& clip) const override;

private:
  FilmStrip strip;
};
} // namespace Varo
