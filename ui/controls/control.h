#pragma once

#include "ui/controls/gesture_tracker.h"
#include "ui/core/bitmap.h"
#include "ui/core/blend.h"
#include "ui/core/mouse_modifiers.h"
#include "ui/core/rect.h"

#include <atomic>
#include <cstdint>

namespace Varo
{
// One element of the editor: a rectangle that draws itself and may show the
// normalised value of one parameter.
//
// The value, the default and the paint flags are written by the audio thread
// (SetValueFromPlug, under the plug-in mutex) while the editor thread reads and
// clears them when it paints, without a lock; so they are atomics. Everything
// else belongs to the editor thread.
class Control
{
public:
  static constexpr int no_parameter = -1;

  Control(const Rect& bounds, int parameter_index, const Blend& blend);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const Rect& Bounds() const { return bounds; }
  int ParameterIndex() const { return parameter_index; }
  bool HasParameter() const { return parameter_index >= 0; }
  const Blend& BlendMode() const { return blend; }

  double Value() const { return value.load(std::memory_order_relaxed); }
  // Negative while unset.
  double DefaultValue() const { return default_value.load(std::memory_order_relaxed); }

  bool IsHidden() const { return hidden; }
  void SetHidden(bool hide) { hidden = hide; }
  bool IsGreyed() const { return greyed; }
  void SetGreyed(bool grey) { greyed = grey; }

  // Dirty: to be painted on the next refresh. Redraw: to be painted on the one
  // after that as well.
  bool IsDirty() const { return paint_state.load(std::memory_order_acquire) >= dirty; }
  bool NeedsRedraw() const { return paint_state.load(std::memory_order_acquire) >= dirty_and_redraw; }

  // Marks the control dirty without reporting anything to the plug-in.
  void SetDirty();
  // After a paint: dirty takes the redraw flag, and redraw is cleared.
  void MarkClean();

  // Shows a value coming from the plug-in side; real-time safe. The first value
  // a control receives also becomes its default.
  void SetValueFromPlug(double normalized);

  virtual void Draw(Bitmap& surface, const Rect& clip) const = 0;

  virtual void OnMouseDown(int x, int y, const MouseModifiers& modifiers);
  virtual void OnMouseUp(int x, int y, const MouseModifiers& modifiers);
  // A gesture that moves the value reports it through `gestures`.
  virtual void OnMouseDrag(int x, int y, int dx, int dy, const MouseModifiers& modifiers, GestureTracker& gestures);
  virtual void OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers, GestureTracker& gestures);
  virtual void OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches, GestureTracker& gestures);

protected:
  // How every gesture that moves a value ends: clamp, mark dirty, and tell
  // the plug-in, even when the value did not change.
  void SetValueFromEditor(double normalized, GestureTracker& gestures);

private:
  // Both flags live in one word, so that a paint clearing them and the audio
  // thread setting them cannot interleave into a lost repaint.
  enum PaintState : std::uint8_t
  {
    clean = 0,
    dirty = 1,
    dirty_and_redraw = 2,
  };

  static constexpr double lowest_value = 0.0;
  static constexpr double highest_value = 1.0;

  Rect bounds;
  int parameter_index;
  Blend blend;
  std::atomic<double> value{0.0};
  std::atomic<double> default_value{-1.0};
  std::atomic<std::uint8_t> paint_state{clean};
  bool hidden = false;
  bool greyed = false;

  static_assert(std::atomic<double>::is_always_lock_free && std::atomic<std::uint8_t>::is_always_lock_free,
                "the audio thread must not wait on the editor");
};
} // namespace Varo
