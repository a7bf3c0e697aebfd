#pragma once

#include "ui/core/bitmap.h"
#include "ui/core/blend.h"
#include "ui/core/rect.h"

namespace Varo
{
// Puts the source area that starts at (source_left, source_top) and has the
// size of `destination_area` into `destination_area` of `destination`, with no
// scaling. Only pixels inside `clip`, inside the destination bitmap and taken
// from inside the source bitmap are written.
void Blit(Bitmap& destination, const Rect& destination_area, const Bitmap& source, int source_left, int source_top,
          const Rect& clip, const Blend& blend);
} // namespace Varo
