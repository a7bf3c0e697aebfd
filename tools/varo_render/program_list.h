#pragma once

#include "hostlib/parameter_list.h"
#include "plugin/abi/iedit_controller.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// The factory programs a controller offers a host through IUnitInfo: the
// program list its root unit names (or its only one when the root names
// none), and the parameter flagged as the program change that selects one.
struct FactoryPrograms
{
  std::string list_name;
  std::vector<std::string> names;
  // The program-change parameter, when the controller flags one.
  std::optional<ParameterDescription> parameter;
  // Why there is nothing to pick, when there is not: "its controller lists no program list".
  std::string missing;

  bool pickable() const { return missing.empty(); }
  // The program of that name, ASCII case ignored.
  std::optional<std::size_t> Find(std::string_view name) const;
  // The parameter's normalised value that selects program `index`, one step per program.
  Vst::ParamValue SelectingValue(std::size_t index) const;
};

FactoryPrograms ReadFactoryPrograms(Vst::IEditController& controller, const ParameterList& parameters);
} // namespace Varo
