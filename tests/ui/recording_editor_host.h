/*
 * Appends a Call to one public vector for every editor callback, so a test can compare the whole
 * sequence with an expected list. PrintTo gives GoogleTest readable text for a mismatch.
 */
#pragma once

#include "ui/controls/editor_host.h"

#include <ostream>
#include <vector>

namespace Varo::Testing
{
// Remembers every call the editor makes on the plug-in, in order.
class RecordingEditorHost final : public EditorHost
{
public:
  enum class Kind
  {
    begin_edit,
    end_edit,
    set_param,
    popup_menu,
  };

  struct Call
  {
    Kind kind;
    int index;
    // Stays 0 for kinds without a value, as x and y do outside popup_menu, so the defaulted
    // comparison sees no stray data.
    double value = 0;
    int x = 0;
    int y = 0;
    bool operator==(const Call&) const = default;
  };

  void BeginEdit(int index) override { calls.push_back({Kind::begin_edit, index}); }
  void EndEdit(int index) override { calls.push_back({Kind::end_edit, index}); }
  void SetParamFromEditor(int index, double normalized) override
  {
    calls.push_back({Kind::set_param, index, normalized});
  }
  void PopupContextMenu(int index, int x, int y) override { calls.push_back({Kind::popup_menu, index, 0, x, y}); }

  std::vector<Call> calls;
};

inline void PrintTo(const RecordingEditorHost::Call& call, std::ostream* out)
{
  // Indexed by the enum's value, so the names must keep Kind's order and grow with it.
  static const char* const names[] = {"BeginEdit", "EndEdit", "SetParamFromEditor", "PopupContextMenu"};
  *out << names[static_cast<int>(call.kind)] << "(" << call.index;
  if (call.kind == RecordingEditorHost::Kind::set_param)
  {
    *out << ", " << call.value;
  }
  if (call.kind == RecordingEditorHost::Kind::popup_menu)
  {
    *out << ", " << call.x << ", " << call.y;
  }
  *out << ")";
}
} // namespace Varo::Testing
