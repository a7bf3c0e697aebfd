/*
 * Assembles the gate's description for the shared binding: parameters, buses, state functions,
 * latency rule and factory programs. The binding gets functions for saving, loading and latency,
 * and plain lists for the rest. GateProduct builds everything on its first call and returns the
 * same object from then on.
 */
#include "products/gate/binding/gate_product.h"

#include "products/gate/chain/gate_chain.h"
#include "products/gate/parameters/gate_parameters.h"
#include "products/gate/parameters/gate_presets.h"
#include "products/gate/parameters/gate_state.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Varo
{
namespace
{
constexpr Vst::SpeakerArrangement mono_or_stereo[] = {Vst::kMono, Vst::kStereo};

// The order is fixed by GateProcessor, which takes bus 0 as the main input and bus 1 as the
// sidechain.
constexpr BusDescription inputs[] = {
  {"Input", Vst::kMain, Vst::kStereo, true, mono_or_stereo},
  {"Sidechain", Vst::kAux, Vst::kStereo, false, mono_or_stereo},
};
constexpr BusDescription outputs[] = {
  {"Output", Vst::kMain, Vst::kStereo, true, mono_or_stereo},
};

bool ReadState(const ByteSource& source, std::span<double> values)
{
  // The whole state is read before anything is copied, so a failed read leaves the caller's values
  // untouched. The span must have room for every control value.
  const std::optional<GateControlValues> read = ReadGateState(source);
  if (!read)
  {
    return false;
  }
  std::copy(read->begin(), read->end(), values.begin());
  return true;
}

// The factory bank as the host's program list: its names and each preset's
// values, Learn on where the preset starts it.
struct GatePrograms
{
  GatePrograms()
  {
    for (const GatePreset& preset : GatePresets())
    {
      names.push_back(preset.name);
      const GateControlValues preset_values = GatePresetValues(preset);
      // Presets lie end to end in one list: with n controls, control c of preset p sits at p * n +
      // c. The names are added in the same loop, so both lists keep the same preset order.
      values.insert(values.end(), preset_values.begin(), preset_values.end());
    }
  }

  std::vector<std::string_view> names;
  std::vector<double> values;
};
} // namespace

const ProductDescriptor& GateProduct()
{
  // Comes before the descriptor, which takes its names and values from it. Both are static, so the
  // lists last as long as the descriptor does.
  static const GatePrograms programs;
  static const ProductDescriptor gate{
    .parameters = GateParameterTable(),
    .inputs = inputs,
    .outputs = outputs,
    .state = {GateStateBytes, ReadState},
    .latency = LatencyRule{gate_lookahead, GateChain::latency_samples},
    .programs = ProgramBank{gate_program, "Factory presets", programs.names, programs.values},
  };
  return gate;
}
} // namespace Varo
