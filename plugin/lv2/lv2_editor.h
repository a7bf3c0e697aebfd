#pragma once

#include "base/parameters/product_parameter.h"
#include "plugin/abi/iplug_view.h"

#include <cstdint>

namespace Varo
{
// What a product's editor asks of the LV2 host it is shown in, by control
// and meter ID, in plain values. Every call on the host's UI thread.
class Lv2EditorHost
{
public:
  // The value the host last sent: a control's, or a meter's.
  virtual double Value(std::uint32_t id) const = 0;
  // A control set from the editor, through the host's write function.
  virtual void Write(std::uint32_t id, double plain) = 0;
  // A gesture on a control begins or ends, where the host listens (ui:touch).
  virtual void Touch(std::uint32_t id, bool grabbed) = 0;
  // The plug-in's rate, or 0 when the host does not tell it.
  virtual double SampleRate() const = 0;
  virtual const ParameterTable& Table() const = 0;

protected:
  ~Lv2EditorHost() = default;
};

// A product's editor in an LV2 UI: a child window of the host's, whose
// events and refresh the frame's run loop serves from the host's idle calls.
class Lv2Editor
{
public:
  virtual ~Lv2Editor() = default;

  // Opens in the X11 window `parent`; `frame` takes the editor's size
  // requests and serves its run loop. False when it cannot open.
  virtual bool Open(void* parent, Vst::IPlugFrame& frame) = 0;
  // Width and height now, in pixels.
  virtual Vst::ViewRect Size() const = 0;
  // The host sent `id` a new value (Value answers it already).
  virtual void Show(std::uint32_t id) = 0;
  // On every idle call, before the run loop is served.
  virtual void Idle() {}
};
} // namespace Varo
