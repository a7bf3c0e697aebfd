#pragma once

#include "products/gate/editor/gate_preset_menu.h"
#include "products/gate/editor/gate_user_presets.h"

#include "ui/controls/gesture_host.h"

#include <optional>

namespace Varo
{
// What VaroGate's editor asks of the plug-in and its host: the edits and
// menus of its gestures, parameters by their IDs, its size and values, and
// the places of its presets.
class GateViewHost : public GestureHost
{
public:
  // Asks the host to make the view the size of that scale; the view changes
  // scale once the host has agreed (GateView::SetScale).
  virtual void RequestScale(int scale_percent) = 0;
  // The value the plug-in has now, polled on each tick so the view follows
  // automation and restores; none when the plug-in tells the view itself
  // (GateView::SetParameter).
  virtual std::optional<double> ParameterValue(int id) const = 0;
  // Where the preset menu finds the user's presets and saves new ones.
  virtual GateUserPresetPlace UserPresets() const = 0;
  // The current preset, which the plug-in keeps for every view it opens.
  virtual GatePresetSelection& PresetSelection() = 0;

protected:
  ~GateViewHost() = default;
};
} // namespace Varo
