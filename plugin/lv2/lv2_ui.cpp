/*
 * Runs a product's editor inside a window of the host's and ties it to the plug-in's ports. Port
 * events from the host are stored as plain values and shown; edits go out through the host's write
 * function to the control's input port. Both directions turn the bypass control round, as its port
 * says "enabled". The constructor does all the opening and throws on failure, which InstantiateUi
 * turns into a null handle; from then on the host's idle calls drive the editor.
 */
#include "plugin/lv2/lv2_ui.h"

#include "plugin/lv2/lv2_features.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace Varo
{
namespace
{
// The plug-in's rate, where the host tells it among its options.
double RateOf(const LV2_Feature* const* features)
{
  const auto* map = static_cast<const LV2_URID_Map*>(Lv2Feature(features, LV2_URID__map));
  const auto* options = static_cast<const LV2_Options_Option*>(Lv2Feature(features, LV2_OPTIONS__options));
  if (map == nullptr)
  {
    return 0;
  }
  const LV2_URID key = map->map(map->handle, LV2_PARAMETERS__sampleRate);
  const LV2_URID float_type = map->map(map->handle, LV2_ATOM__Float);
  // A zero key ends the array. A rate given in another type than float is passed over, and 0 then
  // stands for a rate not known.
  for (; options != nullptr && options->key != 0; ++options)
  {
    if (options->key == key && options->type == float_type && options->size == sizeof(float))
    {
      return *static_cast<const float*>(options->value);
    }
  }
  return 0;
}

// The child window the editor opened in `parent`: the newest one there.
LV2UI_Widget ChildOf(Window parent)
{
  // A connection just for this query: window IDs belong to the server, so the one found stays good
  // after the connection closes.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
  {
    return nullptr;
  }
  Window root = 0;
  Window parent_of = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window child = 0;
  if (XQueryTree(display, parent, &root, &parent_of, &children, &count) != 0 && count > 0)
  {
    // XQueryTree lists children from bottom to top, and a new window starts on top of its
    // siblings.
    child = children[count - 1];
  }
  if (children != nullptr)
  {
    XFree(children);
  }
  XCloseDisplay(display);
  return child != 0 ? reinterpret_cast<LV2UI_Widget>(child) : nullptr;
}
} // namespace

Lv2Ui::Lv2Ui(const Lv2Product& product, const Lv2Variant& variant, LV2UI_Write_Function write,
             LV2UI_Controller controller, const LV2_Feature* const* features)
  : table(product.product.parameters), ports(Lv2Ports(product, variant)), write(write), controller(controller),
    resize(static_cast<const LV2UI_Resize*>(Lv2Feature(features, LV2_UI__resize))),
    touch(static_cast<const LV2UI_Touch*>(Lv2Feature(features, LV2_UI__touch))), sample_rate(RateOf(features)),
    control_ports(table.ControlCount(), 0)
{
  void* parent = const_cast<void*>(Lv2Feature(features, LV2_UI__parent));
  if (parent == nullptr || product.make_editor == nullptr)
  {
    throw std::runtime_error("no parent window to open in");
  }
  for (const ProductParameter& row : table.Rows())
  {
    // Slot counts on this order: Rows() must give the controls by ID, then the meters.
    values.push_back(row.default_value);
  }
  for (std::size_t index = 0; index < ports.size(); ++index)
  {
    // A shown port has the same row as its control and comes later in the list, so without the
    // input() test it would replace the control's input port here.
    if (ports[index].row != nullptr && ports[index].input())
    {
      control_ports[ports[index].row->id] = static_cast<std::uint32_t>(index);
    }
  }
  frame =
    MakeObject<Lv2IdleFrame>([this](int width, int height)
                             { return resize != nullptr && resize->ui_resize(resize->handle, width, height) == 0; });
  // The editor gets this object as its host, so the values and control ports are filled in before
  // it can ask for them, and the frame exists before Open takes it.
  editor = product.make_editor(*this);
  if (!editor || !editor->Open(parent, *frame))
  {
    throw std::runtime_error("the editor cannot open");
  }
  const Vst::ViewRect size = editor->Size();
  if (resize != nullptr)
  {
    resize->ui_resize(resize->handle, size.right - size.left, size.bottom - size.top);
  }
  const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
  widget = ChildOf(window);
  if (widget == nullptr)
  {
    // With no child found, or no connection to look for one, the host gets its own parent window
    // back rather than null.
    widget = parent;
  }
}

// The editor's window closes before the frame that serves it goes.
Lv2Ui::~Lv2Ui()
{
  editor.reset();
}

std::size_t Lv2Ui::Slot(std::uint32_t id) const
{
  // With 10 controls the second meter is at 10 + 1 = 11. An unknown ID would land on the first
  // meter's slot, so callers make sure that the ID is in the table.
  return table.IsControl(id) ? id : table.ControlCount() + table.MeterIndex(id).value_or(0);
}

double Lv2Ui::Value(std::uint32_t id) const
{
  return table.Find(id) != nullptr ? values[Slot(id)] : 0.0;
}

void Lv2Ui::PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
  // Control ports only: a float at the port's value.
  if (port >= ports.size() || format != 0 || size != sizeof(float) || buffer == nullptr || ports[port].row == nullptr)
  {
    return;
  }
  const Lv2Port& described = ports[port];
  const float value = *static_cast<const float*>(buffer);
  const ProductParameter& row = *described.row;
  // The value in effect of a control the processor set (a learnt
  // threshold) is the control's as the editor sees it; the editor tells the
  // host of it as an edit of its own.
  const double plain = described.role == Lv2PortRole::enabled ? (value > 0.5f ? 0.0 : 1.0) : static_cast<double>(value);
  // Stored before Show, so an editor that asks for the value meanwhile gets the new one. An
  // enabled port at 1 is kept as bypass 0.
  values[Slot(row.id)] = row.clamp(plain);
  editor->Show(row.id);
}

void Lv2Ui::Write(std::uint32_t id, double plain)
{
  if (!table.IsControl(id))
  {
    return;
  }
  const ProductParameter& row = table.Controls()[id];
  const double value = row.clamp(plain);
  // Kept at once, so Value gives the edit without waiting for the host to send it back.
  values[id] = value;
  // A bypass of 1 goes out as enabled 0; other controls go out as their clamped plain value.
  const float port_value = static_cast<float>(row.bypass ? (value > 0.5 ? 0.0 : 1.0) : value);
  write(controller, control_ports[id], sizeof(float), 0, &port_value);
}

void Lv2Ui::Touch(std::uint32_t id, bool grabbed)
{
  if (touch != nullptr && table.IsControl(id))
  {
    touch->touch(touch->handle, control_ports[id], grabbed);
  }
}

int Lv2Ui::Idle()
{
  editor->Idle();
  frame->Serve();
  return 0;
}

namespace
{
Lv2Ui& UiOf(LV2UI_Handle handle)
{
  return *static_cast<Lv2Ui*>(handle);
}

LV2UI_Handle InstantiateUi(const LV2UI_Descriptor*, const char* plugin_uri, const char*, LV2UI_Write_Function write,
                           LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
  const Lv2Product& product = BundleProduct();
  for (const Lv2Variant& variant : product.variants)
  {
    // The variants share one UI, but their port numbers differ: with just a main input and output,
    // the first control is port 2 in mono and port 4 in stereo. The plug-in's URI therefore has to
    // pick the variant.
    if (plugin_uri == nullptr || variant.uri != plugin_uri)
    {
      continue;
    }
    try
    {
      // The host owns the object through the handle until CleanupUi. An exception must not pass
      // into the host's C code, so a failed opening gives null and leaves the widget unset.
      auto* ui = new Lv2Ui(product, variant, write, controller, features);
      *widget = ui->Widget();
      return ui;
    }
    catch (const std::exception&)
    {
      return nullptr;
    }
  }
  return nullptr;
}

void CleanupUi(LV2UI_Handle handle)
{
  delete &UiOf(handle);
}

void PortEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
  UiOf(handle).PortEvent(port, size, format, buffer);
}

int Idle(LV2UI_Handle handle)
{
  return UiOf(handle).Idle();
}

const void* UiExtensionData(const char* uri)
{
  // Static, as the host keeps using the pointer after this call returns.
  static const LV2UI_Idle_Interface idle{Idle};
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idle : nullptr;
}
} // namespace

const LV2UI_Descriptor* Lv2UiDescriptor(const Lv2Product& product, std::uint32_t index)
{
  // Both statics are made from the product of the first call, so a binary serves one product. The
  // URI comes first and must stay alive, because the descriptor holds a pointer to its characters.
  static const std::string uri = Lv2EditorUri(product);
  static const LV2UI_Descriptor descriptor{uri.c_str(), InstantiateUi, CleanupUi, PortEvent, UiExtensionData};
  // The null after index 0 ends the host's enumeration; a product without an editor gives null
  // from the start.
  return index == 0 && product.make_editor != nullptr ? &descriptor : nullptr;
}
} // namespace Varo
