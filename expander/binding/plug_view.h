#pragma once

#include "host/vst3/plug_view.h"
#include "host/vst3/ptr.h"
#include "host/vst3/ref_counted.h"

namespace Varo
{
class Vst3Plugin;

// The editor view a host asks a plug-in for. It holds a reference to its
// plug-in until it is destroyed, and shows the plug-in's editor in the parent
// window the host attaches it to. Its size is fixed: it never resizes and takes
// no focus, wheel or key calls from the host.
class PlugView final : public RefCounted<Vst::IPlugView>
{
public:
  // The plug-in lists the view as live until the view is destroyed.
  explicit PlugView(Vst3Plugin& plugin);

  Vst::tresult isPlatformTypeSupported(Vst::FIDString type) override;
  Vst::tresult attached(void* parent, Vst::FIDString type) override;
  Vst::tresult removed() override;
  Vst::tresult onWheel(float distance) override;
  Vst::tresult onKeyDown(Vst::char16 key, Vst::int16 key_code, Vst::int16 modifiers) override;
  Vst::tresult onKeyUp(Vst::char16 key, Vst::int16 key_code, Vst::int16 modifiers) override;
  Vst::tresult getSize(Vst::ViewRect* size) override;
  Vst::tresult onSize(Vst::ViewRect* new_size) override;
  Vst::tresult onFocus(Vst::TBool state) override;
  Vst::tresult setFrame(Vst::IPlugFrame* frame) override;
  Vst::tresult canResize() override;
  Vst::tresult checkSizeConstraint(Vst::ViewRect* rect) override;

private:
  ~PlugView() override;

  Ptr<Vst3Plugin> plugin;
  Vst::ViewRect last_size{};
  Ptr<Vst::IPlugFrame> frame;
};
} // namespace Varo
