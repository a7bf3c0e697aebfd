#pragma once

#include "products/gate/editor/parameter_display.h"

#include "products/gate/parameters/gate_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

namespace Varo
{
// The values VaroGate's view shows, normalised, and what the parameter table
// says of them.
class GateParameterValues
{
public:
  static constexpr int count = gate_control_count;

  explicit GateParameterValues(const ParameterDisplay& display) : display(display)
  {
    for (int id = 0; id < count; ++id)
    {
      values[static_cast<std::size_t>(id)] = display.DefaultNormalized(id);
    }
  }

  const ParameterDisplay& Display() const { return display; }

  // A value the plug-in has, clamped; unknown IDs and values that are not
  // numbers are passed over. Answers whether the value shown changed.
  bool Take(int id, double normalized)
  {
    if (id < 0 || id >= count || !std::isfinite(normalized))
    {
      return false;
    }
    double& value = values[static_cast<std::size_t>(id)];
    const double clamped = std::clamp(normalized, 0.0, 1.0);
    if (value == clamped)
    {
      return false;
    }
    value = clamped;
    return true;
  }

  // The value of an edit of the view's own, in [0, 1].
  void Store(int id, double normalized) { values[static_cast<std::size_t>(id)] = normalized; }

  // 0 for an unknown ID.
  double Normalized(int id) const { return id >= 0 && id < count ? values[static_cast<std::size_t>(id)] : 0.0; }
  double Plain(int id) const { return display.ToPlain(id, Normalized(id)); }
  // Every value, indexed by ID.
  std::span<const double> All() const { return values; }

private:
  const ParameterDisplay& display;
  std::array<double, count> values{};
};
} // namespace Varo
