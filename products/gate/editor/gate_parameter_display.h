/*
 * Adapts the gate's parameter table to the ParameterDisplay interface; the object keeps no state,
 * and each call looks up the ID and answers from that table entry.
 */
#pragma once

#include "products/gate/editor/parameter_display.h"

namespace Varo
{
// The editor's view of VaroGate's parameter table.
class GateParameterDisplay final : public ParameterDisplay
{
public:
  std::string_view Name(int id) const override;
  double ToPlain(int id, double normalized) const override;
  double ToNormalized(int id, double plain) const override;
  double DefaultNormalized(int id) const override;
  int StepCount(int id) const override;
  void Format(int id, double normalized, std::span<char> text) const override;
};
} // namespace Varo
