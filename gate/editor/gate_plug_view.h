#pragma once

#include "gate_view.h"
#include "gate_view_client.h"

#include "host/editor_window.h"
#include "host/vst3/ptr.h"
#include "host/vst3/ref_counted.h"

#include <memory>
#include <optional>

namespace Varo
{
// VaroGate's editor view as a host sees it. It has five sizes, one for each
// scale: the host's content scale picks one, else the size the user chose
// last, else the desktop's resolution; the size menu asks the host for
// another through IPlugFrame::resizeView, and the host's resizing is held to
// the five sizes by checkSizeConstraint and onSize.
class GatePlugView final : public RefCounted<Vst::IPlugView, Vst::IPlugViewContentScaleSupport>, GateViewHost
{
public:
  // The client lives as long as `owner` does, which the view holds on to:
  // hosts may release the plug-in before its view.
  explicit GatePlugView(GateViewClient& client, Ptr<Vst::FUnknown> owner = {});

  int ScalePercent() const { return scale_percent; }
  // The editor while the view is attached, for tests and tools.
  const GateView* Editor() const { return editor.get(); }

  // IPlugView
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

  // IPlugViewContentScaleSupport
  Vst::tresult setContentScaleFactor(float factor) override;

private:
  ~GatePlugView() override;

  // The offered scale whose size is nearest to a width and height.
  static int ScaleForSize(int width, int height);
  static Vst::ViewRect SizeAt(int scale_percent);

  // GateViewHost
  void BeginEdit(int id) override;
  void PerformEdit(int id, double normalized) override;
  void EndEdit(int id) override;
  void PopupContextMenu(int id, int x, int y) override;
  void RequestScale(int scale_percent) override;
  std::optional<double> ParameterValue(int id) const override;

  void ApplyScale(int scale_percent);

  Ptr<Vst::FUnknown> owner;
  GateViewClient& client;
  int scale_percent;
  Ptr<Vst::IPlugFrame> frame;
  std::unique_ptr<GateView> editor;
  std::unique_ptr<EditorWindow> window;
};
} // namespace Varo
