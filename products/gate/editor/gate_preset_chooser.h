#pragma once

#include "products/gate/editor/gate_preset_menu.h"

#include <string>
#include <vector>

namespace Varo
{
// The preset menu as it is open in the view: its rows from the top (the
// factory bank, a heading and the user's presets, scrolled when they do not
// all fit; then the row that saves, and a line saying why a save failed),
// the row under the pointer, and the current preset it shows.
class GatePresetChooser
{
public:
  struct Row
  {
    enum Kind
    {
      none,
      preset,
      heading,
      save,
      failure
    };
    Kind kind = none;
    // The preset of a preset row.
    const GatePresetEntry* entry = nullptr;
  };

  // At most `room` rows are shown at once. `selection` is the plug-in's,
  // which outlives the chooser.
  GatePresetChooser(const ParameterDisplay& display, GatePresetSelection& selection, int room);

  const GatePresetMenu& Menu() const { return menu; }
  GatePresetSelection& Selection() { return selection; }
  const GatePresetSelection& Selection() const { return selection; }

  bool IsOpen() const { return open; }
  // Opens with the user's presets as read now; then the name a save takes.
  void Open(std::vector<GatePresetEntry> user_presets);
  void SetSaveName(std::string name) { save_name = std::move(name); }
  void Close();

  // The rows shown, and each by its place from the top.
  int RowCount() const;
  Row RowAt(int row) const;
  const std::string& SaveName() const { return save_name; }
  const std::string& Failure() const { return failure; }
  void SetFailure(std::string text) { failure = std::move(text); }

  int Hovered() const { return hovered; }
  // Each answers whether what is shown changed.
  bool Hover(int row);
  // Positive notches move the list up, towards its first rows.
  bool Scroll(int notches);

private:
  int ListCount() const;
  int ListRoom() const;

  GatePresetMenu menu;
  GatePresetSelection& selection;
  int room;
  bool open = false;
  std::string save_name;
  std::string failure;
  int hovered = -1;
  // The list's first row shown.
  int first = 0;
};
} // namespace Varo
