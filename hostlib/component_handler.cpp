/*
 * Logs what a plug-in calls on its host, for later inspection. The interface methods turn their
 * arguments into a HandlerCall and pass it to Record, which appends it to one list under a mutex;
 * Calls, Count and Clear take the same mutex. A context menu logs its popup in that list too.
 */
#include "hostlib/component_handler.h"

#include <algorithm>

namespace Varo
{
namespace
{
// An empty menu that accepts no items. It remembers the parameter it was made for, so its popup
// can be matched with the request, and its reference keeps the handler alive until the menu goes.
class ContextMenu final : public RefCounted<Vst::IContextMenu>
{
public:
  ContextMenu(Ptr<ComponentHandler> handler, Vst::ParamID id, bool id_given)
    : handler(std::move(handler)), id(id), id_given(id_given)
  {
  }

  Vst::int32 getItemCount() override { return 0; }
  Vst::tresult getItem(Vst::int32, Vst::IContextMenuItem&, Vst::IContextMenuTarget**) override
  {
    return Vst::kResultFalse;
  }
  Vst::tresult addItem(const Vst::IContextMenuItem&, Vst::IContextMenuTarget*) override { return Vst::kNotImplemented; }
  Vst::tresult removeItem(const Vst::IContextMenuItem&, Vst::IContextMenuTarget*) override
  {
    return Vst::kNotImplemented;
  }
  Vst::tresult popup(Vst::UCoord x, Vst::UCoord y) override
  {
    handler->Record({.kind = HandlerCall::Kind::kPopup, .id = id, .id_given = id_given, .x = x, .y = y});
    return Vst::kResultOk;
  }

private:
  Ptr<ComponentHandler> handler;
  Vst::ParamID id;
  bool id_given;
};
} // namespace

Vst::tresult ComponentHandler::beginEdit(Vst::ParamID id)
{
  Record({.kind = HandlerCall::Kind::kBeginEdit, .id = id});
  return Vst::kResultOk;
}

Vst::tresult ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
  Record({.kind = HandlerCall::Kind::kPerformEdit, .id = id, .value = valueNormalized});
  return Vst::kResultOk;
}

Vst::tresult ComponentHandler::endEdit(Vst::ParamID id)
{
  Record({.kind = HandlerCall::Kind::kEndEdit, .id = id});
  return Vst::kResultOk;
}

Vst::tresult ComponentHandler::restartComponent(Vst::int32 flags)
{
  Record({.kind = HandlerCall::Kind::kRestartComponent, .flags = flags});
  return Vst::kResultOk;
}

Vst::tresult ComponentHandler::setDirty(Vst::TBool state)
{
  Record({.kind = HandlerCall::Kind::kSetDirty, .flags = state});
  return Vst::kResultOk;
}

Vst::tresult ComponentHandler::requestOpenEditor(Vst::FIDString name)
{
  // A std::string cannot be built from null, so a null name is recorded as an empty one.
  Record({.kind = HandlerCall::Kind::kRequestOpenEditor, .name = name != nullptr ? name : ""});
  return Vst::kResultOk;
}

Vst::tresult ComponentHandler::startGroupEdit()
{
  Record({.kind = HandlerCall::Kind::kStartGroupEdit});
  return Vst::kResultOk;
}

Vst::tresult ComponentHandler::finishGroupEdit()
{
  Record({.kind = HandlerCall::Kind::kFinishGroupEdit});
  return Vst::kResultOk;
}

Vst::IContextMenu* ComponentHandler::createContextMenu(Vst::IPlugView* plugView, const Vst::ParamID* paramID)
{
  // A real parameter may have the id 0, so `id_given` is what tells it from a missing one.
  const Vst::ParamID id = paramID != nullptr ? *paramID : 0;
  // Recorded before the switch is looked at, so a request answered with null still shows up.
  Record({.kind = HandlerCall::Kind::kCreateContextMenu, .id = id, .id_given = paramID != nullptr, .view = plugView});
  if (!context_menus)
  {
    return nullptr;
  }
  // The menu's one reference passes to the caller, who has to release it.
  return MakeObject<ContextMenu>(Ptr<ComponentHandler>::share(this), id, paramID != nullptr).detach();
}

std::vector<HandlerCall> ComponentHandler::Calls() const
{
  std::lock_guard guard(lock);
  return calls;
}

std::size_t ComponentHandler::Count(HandlerCall::Kind kind) const
{
  std::lock_guard guard(lock);
  return static_cast<std::size_t>(
    std::count_if(calls.begin(), calls.end(), [kind](const HandlerCall& call) { return call.kind == kind; }));
}

void ComponentHandler::Clear()
{
  std::lock_guard guard(lock);
  calls.clear();
}

void ComponentHandler::Record(HandlerCall call)
{
  // The call's thread id was taken when the HandlerCall was built, so waiting here does not change
  // it.
  std::lock_guard guard(lock);
  calls.push_back(std::move(call));
}
} // namespace Varo
