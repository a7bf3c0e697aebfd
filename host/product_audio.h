#pragma once

#include "host/audio_buses.h"
#include "host/component_values.h"
#include "host/product.h"
#include "host/vst3/audio_processor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace Varo
{
// The audio side of a product's plug-in: the product's processor fed from
// the host's blocks, each block in pieces that begin where an automation
// point takes effect, with the working values, the buses' scratch arrays and
// the meters. Setup and Prepare come on the host's main thread while no
// block is processed; Process comes on the audio thread, and there nothing
// allocates, waits or throws.
class ProductAudio final : ProcessorEdits
{
public:
  ProductAudio(const ProductDescriptor& product, ProductProcessor& processor, ComponentValues& values,
               const AudioBuses& buses);
  ProductAudio(const ProductAudio&) = delete;
  ProductAudio& operator=(const ProductAudio&) = delete;

  // Takes a set-up that CheckSetup has found usable, and prepares for it.
  Vst::tresult Setup(const Vst::ProcessSetup& setup);
  // Prepares the processor again, from the component's values, when
  // processing has been set up.
  Vst::tresult Prepare();
  bool IsSetUp() const { return piece_size > 0; }

  Vst::tresult Process(Vst::ProcessData& data);

  // The latency the host is told: the latency control's value as it was last
  // set, by a block, the controller or a restore.
  std::int64_t LatencySamples() const;
  void SetLatencyValue(double plain) { latency_value.store(plain, std::memory_order_relaxed); }

  // The meters as reported last, normalised, in the table's meter order.
  double MeterValue(std::size_t index) const { return meter_values[index].load(std::memory_order_relaxed); }
  // The host hands back what the processor reported.
  void HoldMeterValue(std::size_t index, double normalized)
  {
    meter_values[index].store(normalized, std::memory_order_relaxed);
  }

private:
  // The scratch channels of one bus, and the arrays the processor is given.
  struct BusArrays
  {
    int channels = 0;
    std::vector<std::vector<double>> scratch;
    std::vector<const double*> reads;
    std::vector<double*> writes;
  };

  Vst::tresult PrepareProcessor();
  void ApplyPoint(Vst::ParamID id, double normalized);
  void Store(std::uint32_t id, double plain);
  void ApplyChangedSettings();
  void ProcessPiece(const Vst::ProcessData& data, Vst::int32 offset, Vst::int32 frames);
  const double* const* ConnectInput(const Vst::AudioBusBuffers* bus, BusArrays& arrays, Vst::int32 offset,
                                    Vst::int32 frames);
  void ReportMeters(Vst::IParameterChanges* report);
  // ProcessorEdits: a value the processor set, taken and reported at the end
  // of the piece.
  void Set(std::uint32_t id, double plain) override;

  const ProductDescriptor& product;
  const ParameterTable& table;
  ProductProcessor& processor;
  ComponentValues& values;
  const AudioBuses& buses;

  // Host's main thread.
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 0, 44100.0};
  Vst::int32 piece_size = 0;
  std::atomic<double> latency_value = 0;

  // Audio thread.
  std::vector<double> working;
  bool settings_changed = false;
  std::array<BusArrays, AudioBuses::max_buses> inputs;
  std::array<BusArrays, AudioBuses::max_buses> outputs;
  std::array<const double* const*, AudioBuses::max_buses> input_arrays{};
  std::array<double* const*, AudioBuses::max_buses> output_arrays{};
  int input_count = 0;
  int output_count = 0;
  std::vector<double> meter_plain;
  std::vector<std::atomic<double>> meter_values;
  // Where the processor's own edits go in the piece that made them.
  Vst::IParameterChanges* edit_report = nullptr;
  Vst::int32 edit_offset = 0;
};
} // namespace Varo
