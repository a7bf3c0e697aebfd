#include "products/gate/binding/gate_product.h"

#include "products/gate/chain/gate_chain.h"
#include "products/gate/parameters/gate_parameters.h"
#include "products/gate/parameters/gate_state.h"

#include <algorithm>

namespace Varo
{
namespace
{
constexpr Vst::SpeakerArrangement mono_or_stereo[] = {Vst::kMono, Vst::kStereo};

constexpr BusDescription inputs[] = {
  {"Input", Vst::kMain, Vst::kStereo, true, mono_or_stereo},
  {"Sidechain", Vst::kAux, Vst::kStereo, false, mono_or_stereo},
};
constexpr BusDescription outputs[] = {
  {"Output", Vst::kMain, Vst::kStereo, true, mono_or_stereo},
};

bool ReadState(const ByteSource& source, std::span<double> values)
{
  const std::optional<GateControlValues> read = ReadGateState(source);
  if (!read)
  {
    return false;
  }
  std::copy(read->begin(), read->end(), values.begin());
  return true;
}
} // namespace

const ProductDescriptor& GateProduct()
{
  static const ProductDescriptor gate{
    .parameters = GateParameterTable(),
    .inputs = inputs,
    .outputs = outputs,
    .state = {GateStateBytes, ReadState},
    .latency = LatencyRule{gate_lookahead, GateChain::latency_samples},
  };
  return gate;
}
} // namespace Varo
