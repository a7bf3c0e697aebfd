/*
 * Runs a product's audio path from the host's calls. Set-up sizes the scratch buffers and prepares
 * the processor; each block is then cut into pieces at automation points and at piece_size. Host
 * points, chosen programs, restores and the processor's own edits meet in `working`, the audio
 * thread's copy of the settings, and settings_changed has them handed over as one snapshot before
 * the next piece. `values` holds the settings for the other threads, and small atomics carry
 * latency, meters and program choices across. While piece_size is zero, a block takes in its
 * parameter changes and processes no audio.
 */
#include "plugin/binding/product_component.h"

#include "plugin/binding/automation_cursor.h"
#include "plugin/binding/block_conversion.h"
#include "plugin/binding/denormal_guard.h"
#include "plugin/binding/processing_setup.h"
#include "plugin/binding/stream_bytes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>

namespace Varo
{
namespace
{
// Adds one point to the host's output changes. A host that gives no list, or no queue for this ID,
// does not hear of the value, and processing goes on.
void Report(Vst::IParameterChanges* changes, Vst::ParamID id, Vst::int32 offset, double normalized)
{
  if (changes == nullptr)
  {
    return;
  }
  Vst::int32 index = 0;
  if (Vst::IParamValueQueue* queue = changes->addParameterData(id, index))
  {
    queue->addPoint(offset, normalized, index);
  }
}
} // namespace

ProductComponent::ProductComponent(const ProductDescriptor& product, ProductProcessor& processor)
  : product(product), table(product.parameters), processor(processor), values(table.Defaults()),
    working(table.Defaults()), meter_plain(table.MeterCount()), reported_plain(table.MeterCount()),
    reported_normalized(table.MeterCount()), meter_values(table.MeterCount())
{
  for (const BusDescription& bus : product.inputs)
  {
    buses.Add(Vst::kInput, bus, bus.default_active);
  }
  for (const BusDescription& bus : product.outputs)
  {
    buses.Add(Vst::kOutput, bus, bus.default_active);
  }
  // The caches must agree from the start: ReportMeters converts a meter when its bits differ from
  // reported_plain, so one still at its default is reported from the value converted here.
  for (std::size_t meter = 0; meter < table.MeterCount(); ++meter)
  {
    const ProductParameter& row = table.Meters()[meter];
    meter_plain[meter] = row.default_value;
    reported_plain[meter] = row.default_value;
    reported_normalized[meter] = row.normalized(row.default_value);
    meter_values[meter] = reported_normalized[meter];
  }
  if (product.latency)
  {
    // Find's result is used unchecked, so a latency rule must name a row of the table. The first
    // latency is worked out at the set-up's initial 44100 Hz.
    latency_value = table.Find(product.latency->parameter)->default_value;
    latency_read = LatencySamples();
  }
  // A bank that does not hold a value for each control of each program
  // would be read past its end: such a product lists no programs.
  if (product.programs && product.programs->Count() > 0 &&
      product.programs->values.size() == product.programs->Count() * table.ControlCount())
  {
    // A bank of 3 programs for 10 controls must hold exactly 30 values to get here. Without this
    // row IsProgram is false for every ID, which keeps the rest of the code away from the bank.
    program_row = ProgramParameter(*product.programs);
  }
}

const ProductParameter* ProductComponent::Parameter(std::uint32_t id) const
{
  return IsProgram(id) ? &*program_row : table.Find(id);
}

ProductComponent::~ProductComponent() = default;

Vst::tresult ProductComponent::setActive(Vst::TBool state)
{
  // Activation prepares again, so channel counts arranged since the set-up reach the buffers and
  // the processor. Before a successful set-up there is nothing to size, and the call just
  // succeeds.
  return state != 0 && piece_size > 0 ? Prepare() : Vst::kResultOk;
}

Vst::tresult ProductComponent::setBusArrangements(Vst::SpeakerArrangement* requested_inputs, Vst::int32 input_count,
                                                  Vst::SpeakerArrangement* requested_outputs, Vst::int32 output_count)
{
  return buses.Arrange(requested_inputs, input_count, requested_outputs, output_count);
}

std::int64_t ProductComponent::LatencySamples() const
{
  return product.latency ? product.latency->samples(latency_value.load(), setup.sampleRate) : 0;
}

Vst::uint32 ProductComponent::getLatencySamples()
{
  const std::int64_t latency = LatencySamples();
  // Remembers what the host was told, so that SelectProgram can compare against it even when the
  // audio thread has already moved the latency.
  latency_read.store(latency, std::memory_order_relaxed);
  return static_cast<Vst::uint32>(latency);
}

Vst::uint32 ProductComponent::getTailSamples()
{
  // The delayed input still comes out after the input ends.
  return getLatencySamples();
}

Vst::tresult ProductComponent::setupProcessing(Vst::ProcessSetup& new_setup)
{
  // A set-up that is refused leaves the earlier one in force, buffers included.
  if (const Vst::tresult usable = CheckSetup(new_setup); usable != Vst::kResultOk)
  {
    return usable;
  }
  setup = new_setup;
  piece_size = PieceSize(new_setup);
  const Vst::tresult result = Prepare();
  if (result != Vst::kResultOk)
  {
    // With piece_size at zero, process takes in changes and returns, so it does not run on buffers
    // that were only partly sized.
    piece_size = 0;
  }
  return result;
}

Vst::tresult ProductComponent::setProcessing(Vst::TBool)
{
  return Vst::kResultOk;
}

// Brings buffers, processor and settings into line with the current buses and set-up. It
// allocates, so it belongs to the calls made while no block is processed.
Vst::tresult ProductComponent::Prepare()
{
  std::array<int, AudioBuses::max_buses> input_channels{};
  std::array<int, AudioBuses::max_buses> output_channels{};
  input_count = buses.Count(Vst::kAudio, Vst::kInput);
  output_count = buses.Count(Vst::kAudio, Vst::kOutput);
  // Allocation may throw here; the exception becomes a result code and does not cross into the
  // host.
  try
  {
    for (const Vst::BusDirection direction : {Vst::kInput, Vst::kOutput})
    {
      const bool input = direction == Vst::kInput;
      for (int bus = 0; bus < (input ? input_count : output_count); ++bus)
      {
        BusArrays& arrays = (input ? inputs : outputs)[static_cast<std::size_t>(bus)];
        arrays.channels = buses.Channels(direction, bus);
        arrays.main = buses.Type(direction, bus) == Vst::kMain;
        (input ? input_channels : output_channels)[static_cast<std::size_t>(bus)] = arrays.channels;
        const auto channels = static_cast<std::size_t>(arrays.channels);
        // Sized for the longest piece, so that ProcessPiece has no need to allocate: a stereo bus
        // with pieces of 1024 frames gets two vectors of 1024 doubles.
        arrays.scratch.assign(channels, std::vector<double>(static_cast<std::size_t>(piece_size), 0.0));
        arrays.reads.assign(channels, nullptr);
        arrays.writes.assign(channels, nullptr);
      }
    }
    // The channel spans point into local arrays, so they hold for this call alone and the
    // processor must copy what it keeps.
    processor.prepare({setup.sampleRate, piece_size,
                       std::span<const int>(input_channels).first(static_cast<std::size_t>(input_count)),
                       std::span<const int>(output_channels).first(static_cast<std::size_t>(output_count))});
    // The order matters: the latest values are taken in, the processor gets them, and reset then
    // starts from those settings.
    values.TakeAll(working);
    processor.set(working);
    processor.reset();
  }
  catch (const std::exception&)
  {
    return Vst::kInternalError;
  }
  settings_changed = false;
  return Vst::kResultOk;
}

void ProductComponent::RestoreValues(std::span<const double> restored)
{
  values.Restore(restored);
  if (product.latency)
  {
    SetLatencyValue(restored[product.latency->parameter]);
  }
  // A program chosen before the restore gives way to it.
  requested_program.store(-1);
}

void ProductComponent::RequestProgram(std::size_t program)
{
  // Must come after RestoreValues, which clears any request: SelectProgram restores the program's
  // values first and then asks for the program.
  requested_program.store(static_cast<int>(program));
}

bool ProductComponent::TakeProgramEcho(std::size_t program)
{
  int reported = static_cast<int>(program);
  // Clears the report only if it names this very program; another program's report stays. A failed
  // exchange overwrites its expected value, hence the local copy.
  return reported_program.compare_exchange_strong(reported, -1);
}

Vst::tresult ProductComponent::GetComponentState(Vst::IBStream* state)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  std::vector<double> saved(values.Count());
  {
    // The lock covers the copy alone, so a restore cannot change the values halfway. Encoding and
    // the host's stream stay outside it.
    std::lock_guard lock(restore_lock);
    values.CopyTo(saved);
  }
  return WriteStream(*state, product.state.write(saved)) ? Vst::kResultOk : Vst::kResultFalse;
}

// Changes one setting on the audio thread and publishes it for saves. The processor is not told
// here: several changes at one position then cost it a single snapshot.
void ProductComponent::Store(std::uint32_t id, double plain)
{
  working[id] = plain;
  values.Publish(id, plain);
  if (product.latency && id == product.latency->parameter)
  {
    latency_value = plain;
  }
  settings_changed = true;
}

void ProductComponent::ApplyPoint(Vst::ParamID id, double normalized, Vst::int32 offset)
{
  if (IsProgram(id))
  {
    // An empty applied_program differs from every index, so the first program point is applied
    // even if it names program 0.
    if (const auto program = static_cast<std::size_t>(program_row->plain(normalized)); program != applied_program)
    {
      ApplyProgram(program, offset, true);
    }
    return;
  }
  // Points for meters or unknown IDs are dropped; past this check the ID is a valid index into the
  // controls and `working`.
  if (!table.IsControl(id))
  {
    return;
  }
  const ProductParameter& control = table.Controls()[id];
  const double plain = control.plain(normalized);
  if (control.momentary)
  {
    // Passed straight on and not stored, so a momentary control does not reach `working` or a
    // saved state.
    processor.act(id, plain);
    return;
  }
  // A host that repeats a value causes no new snapshot.
  if (working[id] != plain)
  {
    Store(id, plain);
  }
}

void ProductComponent::ApplyProgram(std::size_t program, Vst::int32 offset, bool report)
{
  applied_program = program;
  const std::span<const double> preset = product.programs->Values(program);
  for (const ProductParameter& control : table.Controls())
  {
    const double plain = preset[control.id];
    if (!control.momentary && working[control.id] != plain)
    {
      Store(control.id, plain);
    }
    // Each control is reported, unchanged and momentary ones included, so the host hears the whole
    // program.
    if (report)
    {
      Report(edit_report, control.id, offset, control.normalized(plain));
    }
  }
  // What a program starts (Learn, say) starts from the program's settings.
  if (piece_size > 0)
  {
    // Before a set-up the processor is not prepared; Prepare hands it `working` later.
    ApplyChangedSettings();
  }
  for (const ProductParameter& control : table.Controls())
  {
    // A button whose default is 0 acts if the program holds 1, and is left alone if it holds 0.
    if (control.momentary && preset[control.id] != control.default_value)
    {
      processor.act(control.id, preset[control.id]);
    }
  }
  if (report)
  {
    Report(edit_report, program_row->id, offset, program_row->normalized(static_cast<double>(program)));
    // Noted for TakeProgramEcho, which tells this program coming back through the controller from
    // one the user picks.
    reported_program.store(static_cast<int>(program));
  }
}

// Called from within take_edits. A stored value also marks the settings changed, so the processor
// gets its own edit back in the next snapshot; a momentary one is merely reported.
void ProductComponent::Set(std::uint32_t id, double plain)
{
  if (!table.IsControl(id))
  {
    return;
  }
  const ProductParameter& control = table.Controls()[id];
  const double value = control.clamp(plain);
  if (!control.momentary)
  {
    Store(id, value);
  }
  Report(edit_report, id, edit_offset, control.normalized(value));
}

void ProductComponent::ApplyChangedSettings()
{
  if (settings_changed)
  {
    processor.set(working);
    settings_changed = false;
  }
}

Vst::tresult ProductComponent::process(Vst::ProcessData& data)
{
  // ProcessPiece chooses between float and double buffers by the set-up, so a block of the other
  // size would be read through the wrong pointer type.
  if (data.numSamples < 0 || (piece_size > 0 && data.symbolicSampleSize != setup.symbolicSampleSize))
  {
    return Vst::kInvalidArgument;
  }
  DenormalGuard denormals;
  edit_report = data.outputParameterChanges;
  // Taken in before the program request and the points, so that this block's changes land on top
  // of the restored values.
  if (values.TakeRestore(working))
  {
    settings_changed = true;
  }
  // Looked at before it is taken: an exchange every block costs a locked
  // instruction, where a program is chosen once in a long while.
  if (const int program = requested_program.load(std::memory_order_relaxed) >= 0 ? requested_program.exchange(-1) : -1;
      program >= 0)
  {
    // The controller holds the program's values already.
    ApplyProgram(static_cast<std::size_t>(program), 0, false);
  }
  AutomationCursor points(data.inputParameterChanges, data.numSamples);
  Vst::int32 position = 0;
  // Points taken once the last piece is done have position equal to the block length: in 512
  // frames they are reported at 511, the last valid offset. An empty block uses 0.
  const Vst::int32 last_frame = std::max(data.numSamples - 1, 0);
  const auto apply = [this, &position, last_frame](Vst::ParamID id, double normalized)
  { ApplyPoint(id, normalized, std::min(position, last_frame)); };
  // Before the first set-up there are no buffers to work in: the changes
  // still count.
  if (piece_size == 0 || data.numSamples == 0)
  {
    points.Take(data.numSamples, apply);
    if (piece_size > 0)
    {
      ApplyChangedSettings();
    }
    return Vst::kResultOk;
  }
  processor.begin_block();
  // Points at the very start count before the first piece, so they hold from its first sample.
  points.Take(0, apply);
  while (position < data.numSamples)
  {
    // With 1000 frames, a piece_size of 512 and one point at 600, the pieces are 0 to 512, 512 to
    // 600 and 600 to 1000.
    const Vst::int32 end = std::min(points.PieceEnd(position), position + piece_size);
    ApplyChangedSettings();
    ProcessPiece(data, position, end - position);
    // Set before take_edits, since Set reports at this offset: the last frame of the piece that
    // made the edit.
    edit_offset = end - 1;
    processor.take_edits(*this);
    position = end;
    points.Take(position, apply);
  }
  // Edits of the last piece and points taken after it have no further piece to carry them, so they
  // are handed over here.
  ApplyChangedSettings();
  ReportMeters(data.outputParameterChanges);
  processor.end_block(data.numSamples, setup.sampleRate);
  return Vst::kResultOk;
}

// Fills one read pointer for each arranged channel, whatever number the host supplies. The bus is
// null for a main input the host leaves out, and each channel has its own scratch to fall back on.
const double* const* ProductComponent::ConnectInput(const Vst::AudioBusBuffers* bus, BusArrays& arrays,
                                                    Vst::int32 offset, Vst::int32 frames)
{
  const bool single = setup.symbolicSampleSize == Vst::kSample32;
  for (int channel = 0; channel < arrays.channels; ++channel)
  {
    const auto index = static_cast<std::size_t>(channel);
    arrays.reads[index] =
      GuardedInput(HostChannel(bus, single, channel, offset), single, frames, arrays.scratch[index].data());
  }
  return arrays.reads.data();
}

void ProductComponent::ProcessPiece(const Vst::ProcessData& data, Vst::int32 offset, Vst::int32 frames)
{
  const bool single = setup.symbolicSampleSize == Vst::kSample32;
  const Vst::int32 host_inputs = data.inputs != nullptr ? data.numInputs : 0;
  for (int index = 0; index < input_count; ++index)
  {
    // A bus the host did not pass, or one that is not active, is treated alike: as null.
    const Vst::AudioBusBuffers* bus =
      index < host_inputs && buses.Active(Vst::kInput, index) ? &data.inputs[index] : nullptr;
    BusArrays& arrays = inputs[static_cast<std::size_t>(index)];
    // The float and double channel pointers share a union in VST3, so testing one covers both
    // sample sizes.
    const bool connected = bus != nullptr && bus->channelBuffers32 != nullptr && bus->numChannels > 0;
    input_arrays[static_cast<std::size_t>(index)] =
      arrays.main || connected ? ConnectInput(bus, arrays, offset, frames) : nullptr;
  }

  const Vst::int32 host_outputs = data.outputs != nullptr ? data.numOutputs : 0;
  for (int index = 0; index < output_count; ++index)
  {
    const Vst::AudioBusBuffers* bus =
      index < host_outputs && buses.Active(Vst::kOutput, index) ? &data.outputs[index] : nullptr;
    const Vst::int32 host_channels = bus != nullptr && bus->channelBuffers32 != nullptr ? bus->numChannels : 0;
    BusArrays& arrays = outputs[static_cast<std::size_t>(index)];
    for (int channel = 0; channel < arrays.channels; ++channel)
    {
      double*& write = arrays.writes[static_cast<std::size_t>(channel)];
      // Scratch is the default target. In double precision a channel the host supplies is written
      // in place instead; one it lacks, say the second of a stereo bus given one channel, is
      // computed into scratch and dropped.
      write = arrays.scratch[static_cast<std::size_t>(channel)].data();
      if (!single && channel < host_channels && bus->channelBuffers64[channel] != nullptr)
      {
        write = bus->channelBuffers64[channel] + offset;
      }
    }
    output_arrays[static_cast<std::size_t>(index)] = arrays.writes.data();
  }

  processor.process({std::span<const double* const* const>(input_arrays).first(static_cast<std::size_t>(input_count)),
                     std::span<double* const* const>(output_arrays).first(static_cast<std::size_t>(output_count))},
                    frames);

  if (!single)
  {
    return;
  }
  // Bounded by the arranged and the host's bus counts, as the channels below are, since either
  // side may have fewer.
  for (int index = 0; index < output_count && index < host_outputs; ++index)
  {
    const Vst::AudioBusBuffers& bus = data.outputs[index];
    if (!buses.Active(Vst::kOutput, index) || bus.channelBuffers32 == nullptr)
    {
      continue;
    }
    const BusArrays& arrays = outputs[static_cast<std::size_t>(index)];
    for (int channel = 0; channel < std::min<int>(arrays.channels, bus.numChannels); ++channel)
    {
      if (float* destination = bus.channelBuffers32[channel])
      {
        // Scratch starts afresh at 0 for each piece while the host's buffer spans the block: for
        // the piece 512 to 600, scratch frames 0 to 87 go to 512 to 599.
        NarrowSamples(arrays.writes[static_cast<std::size_t>(channel)], destination + offset, frames);
      }
    }
  }
}

void ProductComponent::ReportMeters(Vst::IParameterChanges* report)
{
  processor.meters(meter_plain);
  for (std::size_t meter = 0; meter < meter_plain.size(); ++meter)
  {
    // Compared as bits: -0 and 0 may normalise differently, and a NaN repeats.
    if (std::bit_cast<std::uint64_t>(meter_plain[meter]) != std::bit_cast<std::uint64_t>(reported_plain[meter]))
    {
      reported_plain[meter] = meter_plain[meter];
      reported_normalized[meter] = table.Meters()[meter].normalized(meter_plain[meter]);
    }
    const double normalized = reported_normalized[meter];
    meter_values[meter].store(normalized, std::memory_order_relaxed);
    // Sent every block, even when unchanged; what a steady meter saves is the conversion. The
    // atomic copy above serves the controller's reads.
    Report(report, table.MeterId(meter), 0, normalized);
  }
}
} // namespace Varo
