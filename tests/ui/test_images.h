#pragma once

#include "ui/core/bitmap.h"
#include "ui/core/pixel.h"

namespace Varo::Testing
{
// A busy opaque picture, so that a misplaced pixel shows.
Bitmap MakeBackground(int width = 369, int height = 100);

// A strip of stacked square frames with every alpha from clear to opaque. The
// frame's centre pixel is opaque and carries the frame number (from 1) in its
// red channel, so a painted surface tells which frame it shows.
Bitmap MakeKnobStrip(int frame_size = 43, int frames = 43);

// The frame number a knob painted from MakeKnobStrip shows at (left, top).
int PaintedFrame(const Bitmap& surface, int left, int top, int frame_size = 43);

// Source over destination with straight alpha, worked out in floating point.
Pixel SourceOver(Pixel source, Pixel destination);
} // namespace Varo::Testing
