#pragma once

#include "plugin/binding/product.h"
#include "products/gate/chain/gate_chain.h"
#include "products/gate/editor/level_frame.h"

#include <memory>

namespace Varo
{
// VaroGate's chain as the shared binding drives it, with what the gate does
// of its own on the audio thread: Learn, which the momentary control starts
// and whose threshold comes back as an edit, the meters, and the levels of
// each block for the editor.
class GateProcessor final : public ProductProcessor
{
public:
  // Read by the open editor; a full queue drops frames.
  LevelQueue& Levels() { return *levels; }

  void prepare(const ProcessorSetup& setup) override;
  void reset() override;
  void set(std::span<const double> values) override;
  void act(std::uint32_t id, double plain) override;
  void begin_block() override;
  void process(const ProcessorBuses& buses, std::int32_t frames) override;
  void take_edits(ProcessorEdits& edits) override;
  void meters(std::span<double> plain) const override;
  void end_block(std::int32_t frames, double sample_rate) override;

private:
  GateChain chain;
  bool learning = false;
  // The Learn result meter: none yet, set, or no quiet passage.
  double learn_outcome = 0;
  GateMeters block_meters;
  // On the heap: some forty kilobytes.
  std::unique_ptr<LevelQueue> levels = std::make_unique<LevelQueue>();
  // Learn's last outcome, repeated in every frame.
  LevelFrame learned;
};
} // namespace Varo
