#pragma once

#include "plugin/abi/iaudio_processor.h"
#include "plugin/abi/iunit_info.h"
#include "plugin/binding/component_values.h"
#include "plugin/binding/product.h"
#include "plugin/binding/single_object_plugin.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace Varo
{
// The component side of a product's plug-in: the buses' arrangements, the
// processing set-up and the audio path, where the product's processor is fed
// from the host's blocks, each block in pieces that begin where an
// automation point takes effect, and reports its meters and its own edits.
// The settings live here (ComponentValues), and so does the state that saves
// them. Set-up and activation come on the host's main thread while no block
// is processed; process comes on the audio thread, and there nothing
// allocates, waits or throws.
class ProductComponent : public SingleObjectPlugin<Vst::IUnitInfo>, ProcessorEdits
{
public:
  // IComponent
  Vst::tresult setActive(Vst::TBool state) override;

  // IAudioProcessor
  Vst::tresult setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 input_count,
                                  Vst::SpeakerArrangement* outputs, Vst::int32 output_count) override;
  Vst::uint32 getLatencySamples() override;
  Vst::tresult setupProcessing(Vst::ProcessSetup& setup) override;
  Vst::tresult setProcessing(Vst::TBool state) override;
  Vst::tresult process(Vst::ProcessData& data) override;
  Vst::uint32 getTailSamples() override;

protected:
  // Both are kept by reference and outlive the plug-in.
  ProductComponent(const ProductDescriptor& product, ProductProcessor& processor);
  ~ProductComponent() override;

  Vst::tresult GetComponentState(Vst::IBStream* state) final;

  // A restore's values, each within its range: the audio thread takes them
  // in at its next block, the latency follows at once. Under restore_lock.
  void RestoreValues(std::span<const double> restored);
  // The values as the audio thread last set them. Under restore_lock.
  void CopyValues(std::span<double> into) const { values.CopyTo(into); }
  // The latency the host is told: the latency control's value as it was last
  // set, by a block, the controller or a restore.
  std::int64_t LatencySamples() const;
  // The latency the host last read.
  std::int64_t LatencyRead() const { return latency_read.load(std::memory_order_relaxed); }
  void SetLatencyValue(double plain) { latency_value.store(plain, std::memory_order_relaxed); }
  // The meters as reported last, normalised, in the table's meter order; the
  // host hands them back to the controller.
  double MeterValue(std::size_t index) const { return meter_values[index].load(std::memory_order_relaxed); }
  void HoldMeterValue(std::size_t index, double normalized)
  {
    meter_values[index].store(normalized, std::memory_order_relaxed);
  }
  // The row of `id` among the controls, the meters and the Program
  // parameter, or null.
  const ProductParameter* Parameter(std::uint32_t id) const;
  bool IsProgram(std::uint32_t id) const { return program_row && id == program_row->id; }
  // The controller chose `program` itself: the audio thread applies it at its
  // next block, unless a restore comes first. Under restore_lock.
  void RequestProgram(std::size_t program);
  // Whether the host is handing back the program the audio thread reported
  // as selected; it is handed back once.
  bool TakeProgramEcho(std::size_t program);

  // A product with factory programs: its Program parameter's row.
  std::optional<ProductParameter> program_row;

  const ProductDescriptor& product;
  const ParameterTable& table;
  // Keeps restores and saves apart.
  std::mutex restore_lock;

private:
  // The scratch channels of one bus, and the arrays the processor is given.
  struct BusArrays
  {
    int channels = 0;
    // A main bus always carries something, silence if need be; an auxiliary
    // one only what the host connected.
    bool main = false;
    std::vector<std::vector<double>> scratch;
    std::vector<const double*> reads;
    std::vector<double*> writes;
  };

  // Prepares the processor from the component's values.
  Vst::tresult Prepare();
  // A point the host sent, taking effect at `offset` of the block.
  void ApplyPoint(Vst::ParamID id, double normalized, Vst::int32 offset);
  // Every control to the program's value, each reported at `offset` when
  // `report` (with the program itself), then its momentary controls act.
  void ApplyProgram(std::size_t program, Vst::int32 offset, bool report);
  void Store(std::uint32_t id, double plain);
  void ApplyChangedSettings();
  void ProcessPiece(const Vst::ProcessData& data, Vst::int32 offset, Vst::int32 frames);
  const double* const* ConnectInput(const Vst::AudioBusBuffers* bus, BusArrays& arrays, Vst::int32 offset,
                                    Vst::int32 frames);
  void ReportMeters(Vst::IParameterChanges* report);
  // ProcessorEdits: a value the processor set, taken and reported at the end
  // of the piece.
  void Set(std::uint32_t id, double plain) override;

  ProductProcessor& processor;
  ComponentValues values;

  // Host's main thread.
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 0, 44100.0};
  Vst::int32 piece_size = 0;
  std::atomic<double> latency_value = 0;
  std::atomic<std::int64_t> latency_read = 0;
  // A program the controller chose, or -1; the program the audio thread last
  // reported as selected, until the host hands it back to the controller, or
  // -1.
  std::atomic<int> requested_program = -1;
  std::atomic<int> reported_program = -1;

  // Audio thread.
  std::vector<double> working;
  bool settings_changed = false;
  // The program last applied, if any: a point that repeats it (a flat
  // automation lane, a host sending every value again) changes nothing, as
  // for any other parameter.
  std::optional<std::size_t> applied_program;
  std::array<BusArrays, AudioBuses::max_buses> inputs;
  std::array<BusArrays, AudioBuses::max_buses> outputs;
  std::array<const double* const*, AudioBuses::max_buses> input_arrays{};
  std::array<double* const*, AudioBuses::max_buses> output_arrays{};
  int input_count = 0;
  int output_count = 0;
  std::vector<double> meter_plain;
  // The plain values last reported and what they normalised to: most meters
  // hold still from block to block, and their conversion with them.
  std::vector<double> reported_plain;
  std::vector<double> reported_normalized;
  std::vector<std::atomic<double>> meter_values;
  // Where the processor's own edits go in the piece that made them.
  Vst::IParameterChanges* edit_report = nullptr;
  Vst::int32 edit_offset = 0;
};
} // namespace Varo
