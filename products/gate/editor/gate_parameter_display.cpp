#include "products/gate/editor/gate_parameter_display.h"

#include "products/gate/parameters/gate_parameters.h"

#include <algorithm>
#include <string>

namespace Varo
{
namespace
{
// Unknown IDs read as the first parameter rather than failing: the editor
// only asks for its own.
const GateParameter& At(int id)
{
  const GateParameter* parameter = id >= 0 ? FindGateParameter(static_cast<std::uint32_t>(id)) : nullptr;
  return parameter != nullptr ? *parameter : GateParameters().front();
}
} // namespace

std::string_view GateParameterDisplay::Name(int id) const
{
  return At(id).name;
}

double GateParameterDisplay::ToPlain(int id, double normalized) const
{
  return At(id).plain(normalized);
}

double GateParameterDisplay::ToNormalized(int id, double plain) const
{
  return At(id).normalized(plain);
}

double GateParameterDisplay::DefaultNormalized(int id) const
{
  const GateParameter& parameter = At(id);
  return parameter.normalized(parameter.default_value);
}

int GateParameterDisplay::StepCount(int id) const
{
  return At(id).step_count();
}

void GateParameterDisplay::Format(int id, double normalized, std::span<char> text) const
{
  if (text.empty())
  {
    return;
  }
  const GateParameter& parameter = At(id);
  // Short texts stay in the string's own buffer: no allocation while painting.
  const std::string shown = parameter.format(parameter.plain(normalized));
  const std::size_t length = std::min(shown.size(), text.size() - 1);
  std::copy_n(shown.data(), length, text.data());
  text[length] = '\0';
}
} // namespace Varo
