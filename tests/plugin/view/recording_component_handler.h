#pragma once

#include "plugin/abi/icomponent_handler.h"
#include "plugin/abi/icontext_menu.h"
#include "plugin/abi/ptr.h"
#include "plugin/abi/ref_counted.h"

#include <ostream>
#include <vector>

namespace Varo::Testing
{
// A host's context menu that remembers where it was asked to pop up.
class RecordingContextMenu final : public RefCounted<Vst::IContextMenu>
{
public:
  struct Popup
  {
    Vst::UCoord x;
    Vst::UCoord y;
    bool operator==(const Popup&) const = default;
  };

  Vst::int32 getItemCount() override { return 0; }
  Vst::tresult getItem(Vst::int32, Vst::IContextMenuItem&, Vst::IContextMenuTarget**) override
  {
    return Vst::kResultFalse;
  }
  Vst::tresult addItem(const Vst::IContextMenuItem&, Vst::IContextMenuTarget*) override { return Vst::kResultOk; }
  Vst::tresult removeItem(const Vst::IContextMenuItem&, Vst::IContextMenuTarget*) override { return Vst::kResultOk; }
  Vst::tresult popup(Vst::UCoord x, Vst::UCoord y) override
  {
    popups.push_back({x, y});
    return Vst::kResultOk;
  }

  // The references others hold besides the one of the test.
  Vst::uint32 OtherReferences()
  {
    addRef();
    return release() - 1;
  }

  std::vector<Popup> popups;

private:
  ~RecordingContextMenu() override = default;
};

// A host's component handler that records the edits it is told of and the
// context menus it is asked for. Whether it has the context-menu side
// (IComponentHandler3) is chosen when it is made.
class RecordingComponentHandler final : public RefCounted<Vst::IComponentHandler, Vst::IComponentHandler3>
{
public:
  enum class Kind
  {
    begin_edit,
    perform_edit,
    end_edit,
    context_menu,
  };

  struct Edit
  {
    Kind kind;
    Vst::ParamID id;
    Vst::ParamValue value = 0;
    bool operator==(const Edit&) const = default;
  };

  struct MenuRequest
  {
    Vst::IPlugView* view;
    Vst::ParamID id;
    bool operator==(const MenuRequest&) const = default;
  };

  explicit RecordingComponentHandler(bool offers_context_menu) : offers_context_menu(offers_context_menu) {}

  Vst::tresult queryInterface(const Vst::TUID requested, void** object) override
  {
    if (!offers_context_menu && Vst::SameUid(requested, Vst::IComponentHandler3::iid))
    {
      *object = nullptr;
      return Vst::kNoInterface;
    }
    return RefCounted::queryInterface(requested, object);
  }

  Vst::tresult beginEdit(Vst::ParamID id) override
  {
    Record({Kind::begin_edit, id});
    return Vst::kResultOk;
  }
  Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue value) override
  {
    Record({Kind::perform_edit, id, value});
    return Vst::kResultOk;
  }
  Vst::tresult endEdit(Vst::ParamID id) override
  {
    Record({Kind::end_edit, id});
    return Vst::kResultOk;
  }
  Vst::tresult restartComponent(Vst::int32) override { return Vst::kResultOk; }

  Vst::IContextMenu* createContextMenu(Vst::IPlugView* view, const Vst::ParamID* id) override
  {
    menu_requests.push_back({view, id != nullptr ? *id : ~Vst::ParamID{0}});
    calls.push_back({Kind::context_menu, menu_requests.back().id});
    return Ptr<Vst::IContextMenu>(menu).detach();
  }

  // The menu handed out, or none when null.
  Ptr<RecordingContextMenu> menu = MakeObject<RecordingContextMenu>();
  std::vector<Edit> edits;
  std::vector<MenuRequest> menu_requests;
  // The edits and the context-menu requests together, in the order they came.
  std::vector<Edit> calls;

private:
  void Record(const Edit& edit)
  {
    edits.push_back(edit);
    calls.push_back(edit);
  }

  ~RecordingComponentHandler() override = default;

  bool offers_context_menu;
};

inline void PrintTo(const RecordingComponentHandler::Edit& edit, std::ostream* out)
{
  static const char* const names[] = {"beginEdit", "performEdit", "endEdit", "createContextMenu"};
  *out << names[static_cast<int>(edit.kind)] << "(" << edit.id;
  if (edit.kind == RecordingComponentHandler::Kind::perform_edit)
  {
    *out << ", " << edit.value;
  }
  *out << ")";
}
} // namespace Varo::Testing
