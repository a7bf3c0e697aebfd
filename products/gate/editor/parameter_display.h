#pragma once

#include <span>
#include <string_view>

namespace Varo
{
// How the plug-in's parameter table shows its parameters, as the editor
// needs it; parameters by ID, values normalised to [0, 1].
class ParameterDisplay
{
public:
  virtual std::string_view Name(int id) const = 0;
  virtual double ToPlain(int id, double normalized) const = 0;
  virtual double ToNormalized(int id, double plain) const = 0;
  virtual double DefaultNormalized(int id) const = 0;
  // The number of steps between a list's ends, or 0 for a continuous value.
  virtual int StepCount(int id) const = 0;
  // The value as the host shows it, with its unit, NUL-terminated and cut to
  // fit `text`.
  virtual void Format(int id, double normalized, std::span<char> text) const = 0;

protected:
  ~ParameterDisplay() = default;
};
} // namespace Varo
