#pragma once

#include "hostlib/bus_layout.h"
#include "hostlib/module.h"
#include "hostlib/parameter_list.h"
#include "hostlib/plugin_instance.h"

#include <memory>
#include <string>

namespace Varo
{
// An instance of the module's effect, initialised and never processing, to
// ask what the plug-in is: its name, its parameters and their texts, its buses.
class PluginProbe
{
public:
  // Throws HostError when the module has no effect, the effect refuses to
  // start or has no edit controller.
  explicit PluginProbe(std::shared_ptr<const Module> module);

  // The class name the factory gives, "VaroExpander".
  const std::string& name() const { return class_name; }
  const std::string& vendor() const { return vendor_name; }
  // The class ID as preset files name it: "C5F5EF541C944976846D117B56A46680".
  const std::string& class_id() const { return class_id_text; }
  const ParameterList& parameters() const { return *parameter_list; }
  Vst::IEditController& controller() const { return *instance.controller(); }
  const BusLayout& buses() const { return bus_layout; }

private:
  PluginInstance instance;
  std::string class_name;
  std::string vendor_name;
  std::string class_id_text;
  std::unique_ptr<ParameterList> parameter_list;
  BusLayout bus_layout;
};
} // namespace Varo
