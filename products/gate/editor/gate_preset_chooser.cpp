/*
 * Turns places on the screen into rows of the open preset menu. ListCount and ListRoom settle how
 * much of the list fits, RowCount and RowAt put the fixed rows under that part, and Scroll moves
 * the part shown. Rows count from the top of what is shown, so `first` is added to reach a place
 * in the list.
 */
#include "products/gate/editor/gate_preset_chooser.h"

#include <algorithm>

namespace Varo
{
GatePresetChooser::GatePresetChooser(const ParameterDisplay& display, GatePresetSelection& selection, int room)
  : menu(display), selection(selection), room(room)
{
}

void GatePresetChooser::Open(std::vector<GatePresetEntry> user_presets)
{
  menu.SetUserPresets(std::move(user_presets));
  save_name.clear();
  failure.clear();
  hovered = -1;
  first = 0;
  open = true;
}

void GatePresetChooser::Close()
{
  open = false;
  hovered = -1;
}

int GatePresetChooser::ListCount() const
{
  const auto factory = static_cast<int>(menu.FactoryCount());
  const auto user = static_cast<int>(menu.UserPresets().size());
  return factory + (user > 0 ? 1 + user : 0);
}

int GatePresetChooser::ListRoom() const
{
  // The save row and a failure line take their places first; the list keeps one row however small
  // `room` is.
  return std::max(room - 1 - (failure.empty() ? 0 : 1), 1);
}

int GatePresetChooser::RowCount() const
{
  if (!open)
  {
    return 0;
  }
  return std::min(ListCount(), ListRoom()) + 1 + (failure.empty() ? 0 : 1);
}

GatePresetChooser::Row GatePresetChooser::RowAt(int row) const
{
  const int shown = std::min(ListCount(), ListRoom());
  if (!open || row < 0 || row >= RowCount())
  {
    return {};
  }
  if (row == shown)
  {
    return {Row::save};
  }
  if (row > shown)
  {
    return {Row::failure};
  }
  const int index = first + row;
  const auto factory = static_cast<int>(menu.FactoryCount());
  if (index < factory)
  {
    return {Row::preset, &menu.Entries()[static_cast<std::size_t>(index)]};
  }
  // The heading has a place in the list but no entry: with 10 factory presets, index 10 is the
  // heading and index 11 is entry 10.
  if (index == factory)
  {
    return {Row::heading};
  }
  return {Row::preset, &menu.Entries()[static_cast<std::size_t>(index - 1)]};
}

bool GatePresetChooser::Hover(int row)
{
  const Row::Kind kind = RowAt(row).kind;
  const int now = kind == Row::preset || kind == Row::save ? row : -1;
  if (now == hovered)
  {
    return false;
  }
  hovered = now;
  return true;
}

bool GatePresetChooser::Scroll(int notches)
{
  const int last_first = std::max(ListCount() - ListRoom(), 0);
  const int now = std::clamp(first - notches, 0, last_first);
  if (now == first)
  {
    return false;
  }
  first = now;
  // The same place now holds another row, so the highlight goes until the next Hover.
  hovered = -1;
  return true;
}
} // namespace Varo
