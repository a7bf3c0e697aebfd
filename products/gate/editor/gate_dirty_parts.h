#pragma once

#include "products/gate/editor/gate_view_layout.h"

#include <optional>

namespace Varo
{
// Which parts of VaroGate's view are to be painted again.
class GateDirtyParts
{
public:
  void Mark(int part) { parts.set(static_cast<std::size_t>(part)); }
  void MarkAll() { parts.set(); }
  void MarkShowing(int id) { parts |= GateViewLayout::PartsShowing(id); }
  void Clean(int part) { parts.reset(static_cast<std::size_t>(part)); }

  bool IsDirty(int part) const { return parts.test(static_cast<std::size_t>(part)); }
  bool All() const { return parts.all(); }

  // The union of the dirty parts' areas; the whole view, gaps between the
  // parts as well, when every part is dirty; nothing when none is.
  std::optional<Rect> Area(const GateViewLayout& layout) const
  {
    if (All())
    {
      return layout.Bounds();
    }
    std::optional<Rect> area;
    for (int part = 0; part < GateViewLayout::part_count; ++part)
    {
      // A closed menu's part has no area.
      const Rect part_area = layout.PartArea(part);
      if (IsDirty(part) && !part_area.IsEmpty())
      {
        area = area ? area->Union(part_area) : part_area;
      }
    }
    return area;
  }

private:
  GateViewLayout::Parts parts;
};
} // namespace Varo
