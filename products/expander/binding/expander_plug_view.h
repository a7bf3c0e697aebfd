#pragma once

#include "plugin/abi/iplug_view.h"
#include "plugin/abi/ptr.h"
#include "plugin/binding/editor_view_base.h"

#include <optional>

namespace Varo
{
class Vst3Plugin;

// The editor view a host asks a plug-in for. It holds a reference to its
// plug-in until it is destroyed, and shows the plug-in's editor in the parent
// window the host attaches it to. Its size is fixed: it never resizes and takes
// no focus, wheel or key calls from the host.
class PlugView final : public EditorViewBase<>
{
public:
  // The plug-in lists the view as live until the view is destroyed.
  explicit PlugView(Vst3Plugin& plugin);

  Vst::tresult isPlatformTypeSupported(Vst::FIDString type) override;
  Vst::tresult attached(void* parent, Vst::FIDString type) override;
  Vst::tresult removed() override;
  Vst::tresult canResize() override;
  Vst::tresult checkSizeConstraint(Vst::ViewRect* rect) override;

  // The rectangle the host last gave onSize.
  const Vst::ViewRect& LastSize() const { return last_size; }

private:
  ~PlugView() override;

  // The editor's, and none without an editor.
  std::optional<Vst::ViewRect> CurrentSize() const override;
  // Only recorded: the window keeps the editor's size.
  void TakeSize(const Vst::ViewRect& size) override { last_size = size; }

  Ptr<Vst3Plugin> plugin;
  Vst::ViewRect last_size{};
};
} // namespace Varo
