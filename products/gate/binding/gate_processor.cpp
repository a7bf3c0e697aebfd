/*
 * Runs the gate's chain for the shared binding and gathers what each block reports. A block starts
 * with begin_block, which clears the meters; process may then run several times, and meters and
 * end_block read the merged result. Learn spans blocks: act starts it, take_edits polls the chain
 * until it ends, and the outcome stays in the meter and in each later level frame.
 */
#include "products/gate/binding/gate_processor.h"

#include "products/gate/parameters/gate_parameters.h"

#include <algorithm>

namespace Varo
{
void GateProcessor::prepare(const ProcessorSetup& setup)
{
  // The second input bus is the sidechain, so its channel count is passed separately from the main
  // input's.
  chain.setup(setup.sample_rate, setup.input_channels[0], setup.input_channels[1], setup.max_frames);
}

void GateProcessor::reset()
{
  chain.reset();
  // An unfinished Learn is dropped, so take_edits sends nothing for it. The last finished outcome
  // is kept.
  learning = false;
}

void GateProcessor::set(std::span<const double> values)
{
  chain.set(SettingsFrom(values));
}

void GateProcessor::act(std::uint32_t id, double plain)
{
  // A press while Learn is already running is ignored and does not start it again.
  if (id == gate_learn && plain > 0.5 && !learning)
  {
    learning = true;
    learn_outcome = 0;
    chain.start_learn();
  }
}

void GateProcessor::begin_block()
{
  block_meters = GateMeters{};
}

void GateProcessor::process(const ProcessorBuses& buses, std::int32_t frames)
{
  chain.process(buses.inputs[0], buses.outputs[0], buses.inputs[1], frames);
  const GateMeters& piece = chain.meters();
  // Merges the pieces of a block: the lowest gain reduction and the highest levels win, so pieces
  // at -3 and -12 dB of reduction report -12. State, sidechain presence and detector level simply
  // follow the last piece.
  block_meters.gain_reduction_db = std::min(block_meters.gain_reduction_db, piece.gain_reduction_db);
  block_meters.input_db = std::max(block_meters.input_db, piece.input_db);
  block_meters.output_db = std::max(block_meters.output_db, piece.output_db);
  block_meters.state = piece.state;
  block_meters.sidechain_present = piece.sidechain_present;
  block_meters.detector_db = piece.detector_db;
}

void GateProcessor::take_edits(ProcessorEdits& edits)
{
  if (!learning)
  {
    return;
  }
  const LearnResult result = chain.take_learn_result();
  // With any other outcome Learn stays on, and the next call asks again.
  if (result.outcome != LearnOutcome::set && result.outcome != LearnOutcome::no_quiet_passage)
  {
    return;
  }
  learning = false;
  learned.learn_found = true;
  learned.learn_floor_db = static_cast<float>(result.floor_db);
  learned.learn_set = result.outcome == LearnOutcome::set;
  learned.learn_threshold_db = static_cast<float>(result.threshold_db);
  // Counts finished runs, so that two runs with equal numbers still differ in the frames.
  ++learned.learn_count;
  if (result.outcome == LearnOutcome::set)
  {
    // Only a successful run moves the threshold. When no quiet passage was found, the parameter
    // keeps its value and just the meter and the frames tell of the result.
    edits.Set(gate_threshold, result.threshold_db);
    learn_outcome = 1;
  }
  else
  {
    learn_outcome = 2;
  }
  // The button lets go by itself.
  edits.Set(gate_learn, 0);
}

namespace
{
// Where each meter sits among the plain values, looked up as the module
// loads: an answer that may be none comes back through memory, too slowly to
// ask for six every block.
struct MeterSlots
{
  std::size_t gain_reduction, input, output, state, sidechain, learn;
};
// All six ids must belong to meters, since each answer is dereferenced at once.
const MeterSlots slot{*GateMeterIndex(gate_gain_reduction_meter), *GateMeterIndex(gate_input_meter),
                      *GateMeterIndex(gate_output_meter),         *GateMeterIndex(gate_state_meter),
                      *GateMeterIndex(gate_sidechain_meter),      *GateMeterIndex(gate_learn_meter)};
} // namespace

void GateProcessor::meters(std::span<double> plain) const
{
  plain[slot.gain_reduction] = block_meters.gain_reduction_db;
  plain[slot.input] = block_meters.input_db;
  plain[slot.output] = block_meters.output_db;
  // Closed reads 0, hold 1, and any other state 2.
  plain[slot.state] = block_meters.state == GateState::closed ? 0 : block_meters.state == GateState::hold ? 1 : 2;
  plain[slot.sidechain] = block_meters.sidechain_present ? 1 : 0;
  plain[slot.learn] = learn_outcome;
}

void GateProcessor::end_block(std::int32_t frames, double sample_rate)
{
  // Starting from the stored Learn fields repeats them in each frame, so one dropped frame does
  // not lose a result. The fields set below belong to this block.
  LevelFrame frame = learned;
  frame.input_db = static_cast<float>(block_meters.input_db);
  frame.output_db = static_cast<float>(block_meters.output_db);
  frame.gain_reduction_db = static_cast<float>(block_meters.gain_reduction_db);
  frame.detector_db = static_cast<float>(block_meters.detector_db);
  frame.state = block_meters.state;
  frame.sidechain_present = block_meters.sidechain_present;
  frame.samples = frames;
  frame.sample_rate = static_cast<float>(sample_rate);
  // A full queue (no editor open) drops the frame: the audio thread never waits.
  levels->Push(frame);
}
} // namespace Varo
