#pragma once

#include "products/gate/editor/gate_preset_menu.h"
#include "products/gate/editor/gate_user_presets.h"
#include "products/gate/editor/level_frame.h"
#include "products/gate/editor/parameter_display.h"

#include "plugin/abi/iplug_view.h"
#include "ui/core/glyph_atlas.h"

#include <optional>

namespace Varo
{
// What VaroGate's plug-in gives its editor view; every call on the host's
// main thread.
class GateViewClient
{
public:
  virtual const ParameterDisplay& Display() const = 0;
  // Null when the module's lettering is missing: then there is no editor.
  virtual const GlyphAtlas* Atlas() const = 0;
  // The audio thread's levels; the open view is their only consumer.
  virtual LevelQueue& Levels() = 0;
  virtual double ParameterValue(int id) const = 0;

  virtual void BeginEdit(int id) = 0;
  virtual void PerformEdit(int id, double normalized) = 0;
  virtual void EndEdit(int id) = 0;
  virtual void PopupContextMenu(Vst::IPlugView& view, int id, int x, int y) = 0;

  // The scale the user chose last, kept in the controller's state; none
  // when nobody has chosen one.
  virtual std::optional<int> SavedScale() const = 0;
  virtual void SaveScale(int scale_percent) = 0;

  // The user's preset folder and the class its files are of; the current
  // preset, kept for every view the plug-in opens.
  virtual GateUserPresetPlace UserPresets() const = 0;
  virtual GatePresetSelection& PresetSelection() = 0;

protected:
  ~GateViewClient() = default;
};
} // namespace Varo
