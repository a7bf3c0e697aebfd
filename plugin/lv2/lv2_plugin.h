#pragma once

#include "plugin/lv2/lv2_ports.h"
#include "plugin/lv2/lv2_product.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Varo
{
// One instance of a product's LV2 plug-in: the host's ports on the product's
// processor. Controls are read at the start of each run and take effect from
// its first sample, as the VST 3 binding takes a block's changes at offset 0;
// a control the host leaves alone keeps what the processor or a restored
// state set. Instantiation, activation and the state come from the host's
// instantiation threads; run comes on the audio thread, and there nothing
// allocates, waits or throws.
class Lv2Plugin final : ProcessorEdits
{
public:
  Lv2Plugin(const Lv2Product& product, const Lv2Variant& variant, double sample_rate,
            const LV2_Feature* const* features);
  ~Lv2Plugin();

  void Connect(std::uint32_t port, void* data);
  // Sizes everything for the host's blocks and starts from silence.
  void Activate();
  void Run(std::uint32_t frames);

  // The component state's bytes, under the product's state key; the host
  // must have mapped the URIs.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
  struct Bus
  {
    std::vector<float*> ports;
    std::vector<std::vector<double>> scratch;
    std::vector<const double*> reads;
    std::vector<double*> writes;
  };

  void ReadControls();
  void ProcessPiece(std::uint32_t offset, std::int32_t frames);
  void WriteOutputs();
  // ProcessorEdits: the processor's own values take effect as a host's would.
  void Set(std::uint32_t id, double plain) override;

  const Lv2Product& product;
  const ParameterTable& table;
  const std::vector<Lv2Port> ports;
  std::unique_ptr<ProductProcessor> processor;
  double sample_rate;
  std::int32_t piece_size;
  LV2_URID state_key = 0;
  LV2_URID chunk_type = 0;

  std::vector<float*> connections;
  std::vector<Bus> inputs;
  std::vector<Bus> outputs;
  std::vector<const double* const*> input_arrays;
  std::vector<double* const*> output_arrays;

  // The plain value of every control in effect, and the port value each
  // control was last seen at (NaN before the first run).
  std::vector<double> values;
  std::vector<float> seen;
  bool changed = true;
  std::vector<double> meter_plain;
};

// The descriptors of a bundle's plug-ins, one per variant, for lv2_descriptor.
const LV2_Descriptor* Lv2Descriptor(const Lv2Product& product, std::uint32_t index);
} // namespace Varo
