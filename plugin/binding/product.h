#pragma once

#include "base/bytes/byte_source.h"
#include "base/parameters/product_parameter.h"
#include "plugin/binding/audio_buses.h"
#include "plugin/binding/program_bank.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Varo
{
// What a product's processor is prepared for.
struct ProcessorSetup
{
  double sample_rate;
  // The longest piece of a block that `process` is handed.
  std::int32_t max_frames;
  // The channels of each input bus and each output bus, in bus order.
  std::span<const int> input_channels;
  std::span<const int> output_channels;
};

// One piece of a block, bus by bus in bus order: each bus's channel arrays.
// A main input the host leaves out reads as silence; an auxiliary input the
// host has not activated, or gives no channels, is null.
struct ProcessorBuses
{
  std::span<const double* const* const> inputs;
  std::span<double* const* const> outputs;
};

// Where a processor reports the values it set itself (a threshold it learnt,
// a button it let go): they take effect as the host's own would, and the host
// hears of them.
class ProcessorEdits
{
public:
  virtual void Set(std::uint32_t id, double plain) = 0;

protected:
  ~ProcessorEdits() = default;
};

// A product's audio path as the shared binding drives it. Every call but
// prepare and reset comes on the audio thread, and none of them may allocate,
// wait or throw; prepare and reset come on the host's main thread while no
// block is processed.
class ProductProcessor
{
public:
  virtual ~ProductProcessor() = default;

  // Sizes everything for the set-up: the one call that may allocate.
  virtual void prepare(const ProcessorSetup& setup) = 0;
  // Back to silence, with the settings last given.
  virtual void reset() = 0;
  // A settings snapshot: the plain value of every control by ID, each within
  // its range, in effect from the next sample processed. Momentary controls
  // stay at their defaults there: they act, they are not set.
  virtual void set(std::span<const double> values) = 0;
  // A momentary control was switched to `plain`.
  virtual void act(std::uint32_t id, double plain);

  // A block begins; the meters cover every piece of it.
  virtual void begin_block();
  virtual void process(const ProcessorBuses& buses, std::int32_t frames) = 0;
  // After each piece: the values it set itself.
  virtual void take_edits(ProcessorEdits& edits);
  // The meters' plain values over the block, in the table's meter order.
  virtual void meters(std::span<double> plain) const;
  // The block, `frames` long, has ended.
  virtual void end_block(std::int32_t frames, double sample_rate);
};

// The saved state of a product's component: the plain values of its
// controls, indexed by ID, and back.
struct StateCodec
{
  std::vector<std::uint8_t> (*write)(std::span<const double> values);
  // Fills `values` from a state (each within its range, and those it does
  // not hold at their defaults); false, with `values` as they were, for bytes
  // that hold none.
  bool (*read)(const ByteSource& source, std::span<double> values);
};

// How one control sets the latency: a lookahead, say.
struct LatencyRule
{
  std::uint32_t parameter;
  std::int64_t (*samples)(double plain, double sample_rate);
};

// A product as the shared binding sees it. What is not here (the factory's
// records) is in the product's module facts; an editor, which a product may
// have, it adds in a class of its own above ProductPlugin (createView and the
// controller's state).
struct ProductDescriptor
{
  const ParameterTable& parameters;
  // The main bus first, then the auxiliary ones.
  std::span<const BusDescription> inputs;
  std::span<const BusDescription> outputs;
  StateCodec state;
  // None for a product without latency.
  std::optional<LatencyRule> latency = std::nullopt;
  // None for a product without factory programs.
  std::optional<ProgramBank> programs = std::nullopt;
};
} // namespace Varo
