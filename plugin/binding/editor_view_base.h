#pragma once

#include "plugin/abi/iplug_view.h"
#include "plugin/abi/ptr.h"
#include "plugin/abi/ref_counted.h"

#include "ui/core/rect.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace Varo
{
// What every product's editor view answers alike: the editor's window takes
// focus, wheel and keys itself, so the host's calls for them are declined;
// the frame the host gives is held until it gives another; sizes are checked
// for null before they reach the view. Also the arithmetic of host
// rectangles, whose four ends may be any ints.
template <typename... Interfaces>
class EditorViewBase : public RefCounted<Vst::IPlugView, Interfaces...>
{
public:
  // False while the view has no size to tell.
  Vst::tresult getSize(Vst::ViewRect* size) final
  {
    const std::optional<Vst::ViewRect> current = CurrentSize();
    if (!current)
    {
      return Vst::kResultFalse;
    }
    if (size == nullptr)
    {
      return Vst::kInvalidArgument;
    }
    *size = *current;
    return Vst::kResultOk;
  }

  Vst::tresult onSize(Vst::ViewRect* new_size) final
  {
    if (new_size == nullptr)
    {
      return Vst::kInvalidArgument;
    }
    TakeSize(*new_size);
    return Vst::kResultOk;
  }

  Vst::tresult onWheel(float) override { return Vst::kResultFalse; }
  Vst::tresult onKeyDown(Vst::char16, Vst::int16, Vst::int16) override { return Vst::kResultFalse; }
  Vst::tresult onKeyUp(Vst::char16, Vst::int16, Vst::int16) override { return Vst::kResultFalse; }
  Vst::tresult onFocus(Vst::TBool) override { return Vst::kResultFalse; }

  Vst::tresult setFrame(Vst::IPlugFrame* new_frame) override
  {
    frame = Ptr<Vst::IPlugFrame>::share(new_frame);
    return Vst::kResultOk;
  }

protected:
  EditorViewBase() = default;
  ~EditorViewBase() override = default;

  // The size the view has now; none while it has nothing to show.
  virtual std::optional<Vst::ViewRect> CurrentSize() const = 0;
  // The host has given the view this size.
  virtual void TakeSize(const Vst::ViewRect& size) = 0;

  // The host's frame, or null.
  Vst::IPlugFrame* Frame() const { return frame.get(); }

  // A host rectangle's width and height, limited to what an int holds.
  static int WidthOf(const Vst::ViewRect& rect) { return ClampedDistance(rect.left, rect.right); }
  static int HeightOf(const Vst::ViewRect& rect) { return ClampedDistance(rect.top, rect.bottom); }

  // Gives `rect` a size of `width` by `height`, both not negative, from its
  // top-left corner; the corner moves back where the far edges would pass
  // the largest int.
  static void Resize(Vst::ViewRect& rect, int width, int height)
  {
    constexpr int largest = std::numeric_limits<int>::max();
    rect.left = std::min(rect.left, largest - width);
    rect.top = std::min(rect.top, largest - height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
  }

private:
  Ptr<Vst::IPlugFrame> frame;
};
} // namespace Varo
