#pragma once

#include "products/gate/editor/gate_view.h"
#include "products/gate/editor/gate_view_client.h"

#include "plugin/abi/ptr.h"
#include "plugin/binding/editor_view_base.h"
#include "plugin/platform/editor_window.h"

#include <memory>
#include <optional>

namespace Varo
{
// VaroGate's editor view as a host sees it. It has five sizes, one for each
// scale: the host's content scale picks one, else the size the user chose
// last, else the desktop's resolution; the size menu asks the host for
// another through IPlugFrame::resizeView, and the host's resizing is held to
// the five sizes by checkSizeConstraint and onSize.
class GatePlugView final : public EditorViewBase<Vst::IPlugViewContentScaleSupport>, GateViewHost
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
  Vst::tresult canResize() override;
  // Takes any four ints a host sends and gives back the offered size nearest
  // to the rectangle's where the rectangle stands, moved back only as far as
  // an int needs; onSize picks the same size.
  Vst::tresult checkSizeConstraint(Vst::ViewRect* rect) override;

  // IPlugViewContentScaleSupport
  Vst::tresult setContentScaleFactor(float factor) override;

private:
  ~GatePlugView() override;

  std::optional<Vst::ViewRect> CurrentSize() const override { return SizeAt(scale_percent); }
  void TakeSize(const Vst::ViewRect& size) override { ApplyScale(ScaleForSize(size)); }

  // The offered scale whose size is nearest to a host rectangle's.
  static int ScaleForSize(const Vst::ViewRect& rect);
  static Vst::ViewRect SizeAt(int scale_percent);

  // GateViewHost
  void BeginEdit(int id) override;
  void PerformEdit(int id, double normalized) override;
  void EndEdit(int id) override;
  void PopupContextMenu(int id, int x, int y) override;
  void RequestScale(int scale_percent) override;
  std::optional<double> ParameterValue(int id) const override;
  GateUserPresetPlace UserPresets() const override { return client.UserPresets(); }
  GatePresetSelection& PresetSelection() override { return client.PresetSelection(); }

  void ApplyScale(int scale_percent);

  Ptr<Vst::FUnknown> owner;
  GateViewClient& client;
  int scale_percent;
  std::unique_ptr<GateView> editor;
  std::unique_ptr<EditorWindow> window;
};
} // namespace Varo
