#pragma once

#include "plugin/lv2/lv2_fixture.h"

#include "products/expander/parameters/expander_product_parameters.h"
#include "products/gate/parameters/gate_parameters.h"

#include <vector>

namespace Varo::Testing
{
// Settings that take each product's chain along different paths, every
// value exact in single precision (what an LV2 port holds).
inline std::vector<Setting> SettingsOf(const Lv2Case& plugin)
{
  if (&plugin.product.parameters == &ExpanderParameterTable())
  {
    return {{},
            {{0, 1}, {1, 50}, {2, -30}, {3, 4}, {4, -1}},
            {{0, 100}, {1, 1}, {2, -12}, {3, 100}, {4, -4}},
            {{2, -20}, {expander_bypass, 1}}};
  }
  return {
    {},
    {{gate_threshold, -30},
     {gate_hysteresis, 6},
     {gate_ratio, 8},
     {gate_attack, 0.5},
     {gate_hold, 50},
     {gate_release, 200},
     {gate_range, -60}},
    {{gate_threshold, -24}, {gate_lookahead, 5}, {gate_detector, 1}, {gate_reactivity, 2}, {gate_knee, 6}},
    {{gate_sidechain_highpass, 200}, {gate_sidechain_lowpass, 4000}, {gate_sidechain_slope, 1}, {gate_stereo_link, 0}},
    {{gate_mode, 1}, {gate_mix, 50}, {gate_output, -6}, {gate_threshold, -50}},
    {{gate_lookahead, 2}, {gate_bypass, 1}}};
}
} // namespace Varo::Testing
