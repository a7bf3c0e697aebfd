#pragma once

#include "plugin/abi/iparameter_changes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Varo
{
// The points of every queue of one block in sample order, so that the block
// can be processed in pieces that each begin where a point takes effect. The
// queues are read in place; nothing is copied or allocated.
class AutomationCursor
{
public:
  // Queues past this many are ignored: hosts send one per parameter.
  static constexpr int max_queues = 64;

  AutomationCursor(Vst::IParameterChanges* changes, Vst::int32 frames) : frames(std::max(frames, 0))
  {
    // Hosts send one queue per parameter; a count far beyond is not believed.
    const Vst::int32 count = changes != nullptr ? std::min(changes->getParameterCount(), 16 * max_queues) : 0;
    for (Vst::int32 index = 0; index < count; ++index)
    {
      Vst::IParamValueQueue* queue = changes->getParameterData(index);
      if (queue == nullptr)
      {
        continue;
      }
      if (used == max_queues)
      {
        break;
      }
      Cursor& cursor = cursors[static_cast<std::size_t>(used++)];
      cursor = Cursor{queue, queue->getParameterId(), queue->getPointCount(), 0, 0, 0};
      Load(cursor);
    }
  }

  // Where the piece that begins at `position` ends: the first offset of a
  // point still to come, or the end of the block. Call after Take(position).
  Vst::int32 PieceEnd(Vst::int32 position) const
  {
    Vst::int32 end = frames;
    for (int index = 0; index < used; ++index)
    {
      const Cursor& cursor = cursors[static_cast<std::size_t>(index)];
      if (cursor.next < cursor.points)
      {
        end = std::min(end, std::max(cursor.offset, position + 1));
      }
    }
    return end;
  }

  // Gives `apply(id, normalized)` every point not yet given whose offset is at
  // or before `position`, queue by queue in point order. NaN is skipped; other
  // values are given as the host sent them, for the parameter to bring into
  // [0, 1]. A queue ends at the first point it will not give. Offsets before
  // the block count as its start; Take(frames) gives the points past its end
  // too.
  template <typename Apply>
  void Take(Vst::int32 position, Apply&& apply)
  {
    const bool last = position >= frames;
    for (int index = 0; index < used; ++index)
    {
      Cursor& cursor = cursors[static_cast<std::size_t>(index)];
      while (cursor.next < cursor.points && (last || cursor.offset <= position))
      {
        if (!std::isnan(cursor.value))
        {
          apply(cursor.id, cursor.value);
        }
        ++cursor.next;
        Load(cursor);
      }
    }
  }

private:
  // Without defaults: only the cursors in use are written, each whole, and a
  // block does not clear the others.
  struct Cursor
  {
    Vst::IParamValueQueue* queue;
    Vst::ParamID id;
    Vst::int32 points;
    Vst::int32 next;
    Vst::int32 offset;
    Vst::ParamValue value;
  };

  static void Load(Cursor& cursor)
  {
    if (cursor.next >= cursor.points)
    {
      return;
    }
    Vst::int32 offset = 0;
    // A queue that will not give a point it counted has no more to give.
    if (cursor.queue->getPoint(cursor.next, offset, cursor.value) != Vst::kResultOk)
    {
      cursor.points = cursor.next;
      return;
    }
    cursor.offset = std::max(offset, 0);
  }

  Vst::int32 frames;
  std::array<Cursor, max_queues> cursors;
  int used = 0;
};
} // namespace Varo
