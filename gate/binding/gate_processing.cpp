/*
 * Processes the gate's audio block by block. setupProcessing checks the host's set-up, and Prepare
 * sizes the buffers and readies the chain. After that, process takes restored values, cuts the
 * block into pieces where parameters change, and runs each through ProcessPiece. Changes gather in
 * audio_values and raise settings_changed, and ApplyChangedSettings hands them to the chain before
 * the next piece. Atomics such as component_values and restore_generation share values with other
 * threads. A piece_size of 0 means there are no buffers to work in, and process then takes
 * parameter changes but no audio.
 */
#include "gate/binding/gate_plugin.h"

#include "host/automation_cursor.h"
#include "host/block_conversion.h"
#include "host/bus_arrangement.h"
#include "host/denormal_guard.h"

#include <algorithm>
#include <exception>

namespace Varo
{
namespace
{
// Sampling rates up to eight times 192 kHz; beyond them the lookahead's
// buffers alone would take gigabytes.
bool IsUsableSampleRate(double rate)
{
  // A NaN rate fails both comparisons, so it is refused as well.
  return rate >= 1.0 && rate <= 1536000.0;
}

// Adds one point to the host's output changes. The host may pass no list or give no queue for the
// ID, and the point is then dropped.
void Report(Vst::IParameterChanges* changes, Vst::ParamID id, Vst::int32 offset, double normalized)
{
  if (changes == nullptr)
  {
    return;
  }
  Vst::int32 index = 0;
  if (Vst::IParamValueQueue* queue = changes->addParameterData(id, index))
  {
    // addPoint wants somewhere to write the point's index; nobody needs it, so the queue's index
    // is overwritten.
    queue->addPoint(offset, normalized, index);
  }
}

double Normalized(GateParameterId id, double plain)
{
  // The lookup's result is not tested: pass only IDs that are in the parameter table.
  return FindGateParameter(id)->normalized(plain);
}
} // namespace

void GatePlugin::Prepare()
{
  channels = ChannelCount(main_arrangement);
  sidechain_channels = ChannelCount(sidechain_arrangement);
  for (Channels* bus : {&input, &output, &sidechain})
  {
    for (std::vector<double>& scratch : bus->scratch)
    {
      // Each scratch buffer holds exactly one piece, which is why process must never hand
      // ProcessPiece more than piece_size frames.
      scratch.assign(static_cast<std::size_t>(piece_size), 0.0);
    }
  }
  chain.setup(setup.sampleRate, channels, sidechain_channels, piece_size);
  for (std::size_t id = 0; id < audio_values.size(); ++id)
  {
    audio_values[id] = component_values[id].load(std::memory_order_relaxed);
  }
  taken_generation = restore_generation.load(std::memory_order_acquire);
  chain.set(SettingsFrom(audio_values));
  chain.reset();
  learning = false;
  settings_changed = false;
}

Vst::tresult GatePlugin::setupProcessing(Vst::ProcessSetup& new_setup)
{
  // The cast turns negative sizes into huge ones, so one comparison leaves just kSample32 (0) and
  // kSample64 (1).
  if (static_cast<Vst::uint32>(new_setup.symbolicSampleSize) > 1)
  {
    return Vst::kResultFalse;
  }
  if (!IsUsableSampleRate(new_setup.sampleRate) || new_setup.maxSamplesPerBlock <= 0)
  {
    return Vst::kInvalidArgument;
  }
  setup = new_setup;
  piece_size = std::min(new_setup.maxSamplesPerBlock, largest_block_piece);
  try
  {
    Prepare();
  }
  catch (const std::exception&)
  {
    // Buffers may be half made when an allocation throws. Zero sends process down its path without
    // audio until a later set-up succeeds.
    piece_size = 0;
    return Vst::kInternalError;
  }
  return Vst::kResultOk;
}

// Copies the component's values without a lock. An odd count is taken as a restore under way. With
// 4 taken last, a count of 5 is left alone; at 6 the values are copied, and kept only if the count
// still reads 6 afterwards. The audio thread never waits: a failed try is repeated in the next
// block.
void GatePlugin::TakeRestoredValues()
{
  const unsigned generation = restore_generation.load(std::memory_order_acquire);
  if (generation == taken_generation || generation % 2 != 0)
  {
    return;
  }
  // Acquiring each value: one a restore began to write brings the restore's
  // first step with it, which the count then shows, and the values wait for
  // the next block.
  GateControlValues restored{};
  for (std::size_t id = 0; id < restored.size(); ++id)
  {
    restored[id] = component_values[id].load(std::memory_order_acquire);
  }
  if (restore_generation.load(std::memory_order_relaxed) != generation)
  {
    return;
  }
  taken_generation = generation;
  audio_values = restored;
  settings_changed = true;
}

void GatePlugin::ApplyPoint(Vst::ParamID id, double normalized)
{
  // The ID indexes the parameter table and audio_values below, so anything past the controls must
  // stop here.
  if (id >= static_cast<Vst::ParamID>(gate_control_count))
  {
    return;
  }
  const double plain = GateParameters()[id].plain(normalized);
  // Learn is a trigger, not a setting: it is not stored, a second press during a run does nothing,
  // and switching it off does not stop the run.
  if (id == gate_learn)
  {
    if (plain > 0.5 && !learning)
    {
      learning = true;
      learn_outcome = 0;
      chain.start_learn();
    }
    return;
  }
  if (audio_values[id] == plain)
  {
    return;
  }
  audio_values[id] = plain;
  // Prepare reads its values from here, so a change that came before a set-up survives it.
  component_values[id].store(plain, std::memory_order_relaxed);
  if (id == gate_lookahead)
  {
    latency_lookahead_ms = plain;
  }
  settings_changed = true;
}

// Several points at one position cost a single chain.set, because they only raise the flag.
void GatePlugin::ApplyChangedSettings()
{
  if (settings_changed)
  {
    chain.set(SettingsFrom(audio_values));
    settings_changed = false;
  }
}

Vst::tresult GatePlugin::process(Vst::ProcessData& data)
{
  if (data.numSamples < 0 || (piece_size > 0 && data.symbolicSampleSize != setup.symbolicSampleSize))
  {
    return Vst::kInvalidArgument;
  }
  DenormalGuard denormals;
  // Restored values come before this block's points, so automation in the block wins over the
  // restored state.
  TakeRestoredValues();
  AutomationCursor points(data.inputParameterChanges, data.numSamples);
  const auto apply = [this](Vst::ParamID id, double normalized) { ApplyPoint(id, normalized); };
  // Before the first set-up there are no buffers to work in: the changes
  // still count.
  if (piece_size == 0 || data.numSamples == 0)
  {
    // Hosts may send a block of no samples just to deliver parameter changes, so every point is
    // taken at once.
    points.Take(data.numSamples, apply);
    if (piece_size > 0)
    {
      ApplyChangedSettings();
    }
    return Vst::kResultOk;
  }
  block_meters = GateMeters{};
  Vst::int32 position = 0;
  // Points at offset 0 must count from the first sample, so they are taken before the first piece.
  points.Take(0, apply);
  while (position < data.numSamples)
  {
    // A piece ends at the cursor's next stop or when the scratch is full. With a piece_size of 256
    // and a stop at 300, the pieces run from 0 to 256 and from 256 to 300.
    const Vst::int32 end = std::min(points.PieceEnd(position), position + piece_size);
    ApplyChangedSettings();
    ProcessPiece(data, position, end - position);
    // The result belongs to the piece just run, so it is reported at that piece's last sample,
    // which still lies inside the block.
    TakeLearnResult(data.outputParameterChanges, end - 1);
    position = end;
    points.Take(position, apply);
  }
  // Points taken at the block's end, or a threshold learnt in its last piece, have no later piece
  // in this block to apply them.
  ApplyChangedSettings();
  ReportMeters(data.outputParameterChanges);
  editor_link.SendLevels(block_meters, data.numSamples, setup.sampleRate);
  return Vst::kResultOk;
}

const double* const* GatePlugin::ConnectInput(const Vst::AudioBusBuffers* bus, int bus_channels, Channels& into,
                                             Vst::int32 offset, Vst::int32 frames)
{
  // Each channel gets a read pointer for this piece, even when the bus is null; the channel's
  // scratch is passed along as working space.
  const bool single = setup.symbolicSampleSize == Vst::kSample32;
  for (int channel = 0; channel < bus_channels; ++channel)
  {
    const auto index = static_cast<std::size_t>(channel);
    into.reads[index] = GuardedInput(HostChannel(bus, single, channel, offset), single, frames,
                                     into.scratch[index].data());
  }
  return into.reads.data();
}

void GatePlugin::ProcessPiece(const Vst::ProcessData& data, Vst::int32 offset, Vst::int32 frames)
{
  const bool single = setup.symbolicSampleSize == Vst::kSample32;
  const bool has_inputs = data.inputs != nullptr && data.numInputs > 0;
  const Vst::AudioBusBuffers* main_bus = has_inputs && main_input_active ? &data.inputs[0] : nullptr;
  const double* const* main = ConnectInput(main_bus, channels, input, offset, frames);
  const Vst::AudioBusBuffers* key_bus = has_inputs && data.numInputs > 1 && sidechain_active ? &data.inputs[1]
                                                                                               : nullptr;
  // In VST3's bus structure the 32-bit and 64-bit channel pointers share a union, so testing one
  // covers both sample sizes. An unconnected key goes to the chain as null instead of as silent
  // channels.
  const bool key_connected = key_bus != nullptr && key_bus->channelBuffers32 != nullptr && key_bus->numChannels > 0;
  const double* const* key =
      key_connected ? ConnectInput(key_bus, sidechain_channels, sidechain, offset, frames) : nullptr;

  const Vst::AudioBusBuffers* out_bus =
      data.outputs != nullptr && data.numOutputs > 0 && main_output_active ? &data.outputs[0] : nullptr;
  const Vst::int32 out_channels = out_bus != nullptr && out_bus->channelBuffers32 != nullptr ? out_bus->numChannels : 0;
  for (int channel = 0; channel < channels; ++channel)
  {
    double* scratch = output.scratch[static_cast<std::size_t>(channel)].data();
    double*& pointer = output.writes[static_cast<std::size_t>(channel)];
    pointer = scratch;
    // With 64-bit samples the chain writes straight into the host's buffer. Channels the host left
    // out or gave as null, and all 32-bit output, go to scratch.
    if (!single && channel < out_channels && out_bus->channelBuffers64[channel] != nullptr)
    {
      pointer = out_bus->channelBuffers64[channel] + offset;
    }
  }
  chain.process(main, output.writes.data(), key, frames);

  const GateMeters& meters = chain.meters();
  // Over a block's pieces the deepest reduction and the highest levels are kept, while state,
  // sidechain presence and detector level are those of the last piece.
  block_meters.gain_reduction_db = std::min(block_meters.gain_reduction_db, meters.gain_reduction_db);
  block_meters.input_db = std::max(block_meters.input_db, meters.input_db);
  block_meters.output_db = std::max(block_meters.output_db, meters.output_db);
  block_meters.state = meters.state;
  block_meters.sidechain_present = meters.sidechain_present;
  block_meters.detector_db = meters.detector_db;

  if (single)
  {
    for (int channel = 0; channel < std::min<int>(channels, out_channels); ++channel)
    {
      if (float* destination = out_bus->channelBuffers32[channel])
      {
        NarrowSamples(output.writes[static_cast<std::size_t>(channel)], destination + offset, frames);
      }
    }
  }
}

void GatePlugin::TakeLearnResult(Vst::IParameterChanges* report, Vst::int32 offset)
{
  if (!learning)
  {
    return;
  }
  const LearnResult result = chain.take_learn_result();
  // Any other outcome means there is no result yet, so Learn stays on and the next piece asks
  // again.
  if (result.outcome != LearnOutcome::set && result.outcome != LearnOutcome::no_quiet_passage)
  {
    return;
  }
  learning = false;
  editor_link.LearnFinished(result);
  if (result.outcome == LearnOutcome::set)
  {
    const double threshold = FindGateParameter(gate_threshold)->clamp(result.threshold_db);
    audio_values[gate_threshold] = threshold;
    component_values[gate_threshold].store(threshold, std::memory_order_relaxed);
    // The chain gets the new threshold at the next ApplyChangedSettings, so the piece that
    // finished Learn still ran with the old one.
    settings_changed = true;
    learn_outcome = 1;
    Report(report, gate_threshold, offset, Normalized(gate_threshold, threshold));
  }
  else
  {
    learn_outcome = 2;
  }
  // Learn goes back to off whether or not it found a threshold.
  Report(report, gate_learn, offset, 0.0);
}

void GatePlugin::ReportMeters(Vst::IParameterChanges* report)
{
  const double state = block_meters.state == GateState::closed ? 0 : block_meters.state == GateState::hold ? 1 : 2;
  // The order must match GateMeterId, since an entry's index picks both its stored value and the
  // ID it is reported under.
  const std::array<double, gate_meter_count> values = {
    Normalized(gate_gain_reduction_meter, block_meters.gain_reduction_db),
    Normalized(gate_input_meter, block_meters.input_db),
    Normalized(gate_output_meter, block_meters.output_db),
    Normalized(gate_state_meter, state),
    Normalized(gate_sidechain_meter, block_meters.sidechain_present ? 1 : 0),
    Normalized(gate_learn_meter, learn_outcome),
  };
  for (std::size_t meter = 0; meter < values.size(); ++meter)
  {
    meter_values[meter].store(values[meter], std::memory_order_relaxed);
    Report(report, GateMeterId(meter), 0, values[meter]);
  }
}
} // namespace Varo
