#pragma once

#include "plugin/lv2/lv2_editor.h"
#include "plugin/lv2/lv2_idle_frame.h"
#include "plugin/lv2/lv2_ports.h"
#include "plugin/lv2/lv2_product.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Varo
{
// One instance of a product's LV2 UI (ui:X11UI): the product's editor in a
// child window of the host's, parameter changes through the host's write
// function, values and meters through its port events, the editor's events
// and refresh served from its idle calls. Every call on the host's UI thread.
class Lv2Ui final : Lv2EditorHost
{
public:
  // Throws std::runtime_error when the host gives no parent window or the
  // editor cannot open.
  Lv2Ui(const Lv2Product& product, const Lv2Variant& variant, LV2UI_Write_Function write, LV2UI_Controller controller,
        const LV2_Feature* const* features);
  ~Lv2Ui();

  // The editor's X11 window, for the host.
  LV2UI_Widget Widget() const { return widget; }
  void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  // 0 while the UI stays open.
  int Idle();

  // Lv2EditorHost
  double Value(std::uint32_t id) const override;
  void Write(std::uint32_t id, double plain) override;
  void Touch(std::uint32_t id, bool grabbed) override;
  double SampleRate() const override { return sample_rate; }
  const ParameterTable& Table() const override { return table; }

private:
  // Where a control's or meter's value is kept: controls by ID, then meters.
  std::size_t Slot(std::uint32_t id) const;

  const ParameterTable& table;
  const std::vector<Lv2Port> ports;
  LV2UI_Write_Function write;
  LV2UI_Controller controller;
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;
  double sample_rate = 0;
  std::vector<double> values;
  // The input port of each control, by ID.
  std::vector<std::uint32_t> control_ports;
  Ptr<Lv2IdleFrame> frame;
  std::unique_ptr<Lv2Editor> editor;
  LV2UI_Widget widget = nullptr;
};

// The descriptor of a bundle's UI, for lv2ui_descriptor.
const LV2UI_Descriptor* Lv2UiDescriptor(const Lv2Product& product, std::uint32_t index);
} // namespace Varo
