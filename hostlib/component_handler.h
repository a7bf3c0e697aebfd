#pragma once

#include "plugin/abi/icomponent_handler.h"
#include "plugin/abi/ref_counted.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Varo
{
// One call the plug-in made on the component handler or on a context menu
// the handler gave it. Fields that the kind does not use stay at zero.
struct HandlerCall
{
  enum class Kind
  {
    kBeginEdit,
    kPerformEdit,
    kEndEdit,
    kRestartComponent,
    kSetDirty,
    kRequestOpenEditor,
    kStartGroupEdit,
    kFinishGroupEdit,
    kCreateContextMenu,
    kPopup
  };

  Kind kind;
  // The parameter of an edit, of a context menu and of its popup.
  Vst::ParamID id = 0;
  // False for a context menu asked for without a parameter.
  bool id_given = true;
  Vst::ParamValue value = 0;
  // restartComponent's flags; setDirty's state.
  Vst::int32 flags = 0;
  Vst::UCoord x = 0;
  Vst::UCoord y = 0;
  // requestOpenEditor's view name.
  std::string name{};
  // The view a context menu was asked for.
  Vst::IPlugView* view = nullptr;
  std::thread::id thread = std::this_thread::get_id();
};

// The host's component handler. It records every call, from any thread, and
// answers kResultOk. createContextMenu gives a menu with no items whose popup
// is recorded too, or none when context menus are switched off.
class ComponentHandler final
  : public RefCounted<Vst::IComponentHandler, Vst::IComponentHandler2, Vst::IComponentHandler3>
{
public:
  Vst::tresult beginEdit(Vst::ParamID id) override;
  Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized) override;
  Vst::tresult endEdit(Vst::ParamID id) override;
  Vst::tresult restartComponent(Vst::int32 flags) override;

  Vst::tresult setDirty(Vst::TBool state) override;
  Vst::tresult requestOpenEditor(Vst::FIDString name) override;
  Vst::tresult startGroupEdit() override;
  Vst::tresult finishGroupEdit() override;

  Vst::IContextMenu* createContextMenu(Vst::IPlugView* plugView, const Vst::ParamID* paramID) override;

  // A copy of the calls so far, in the order they were recorded.
  std::vector<HandlerCall> Calls() const;
  std::size_t Count(HandlerCall::Kind kind) const;
  void Clear();
  void Record(HandlerCall call);

  void set_context_menus(bool enabled) { context_menus = enabled; }

private:
  mutable std::mutex lock;
  std::vector<HandlerCall> calls;
  std::atomic<bool> context_menus{true};
};
} // namespace Varo
