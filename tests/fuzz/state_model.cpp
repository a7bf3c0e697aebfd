/*
 * Works out what state a plug-in must hold after a host hands it saved bytes, as a model to
 * compare the real setState against. Bytes become a SavedState, Restored limits its values, and
 * the two Expected functions read the stream's recorded calls to choose between the delivered data
 * and the state before. They have to run after the setState being judged, on a stream that
 * recorded that call's reads alone.
 */
#include "fuzz/state_model.h"

#include "fuzz/invariants.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Varo::Fuzzing
{
namespace
{
// Five doubles of 8 bytes; the flag's 4 bytes start here, which makes up the 44 of
// SavedState::size.
constexpr std::size_t block_size = 40;

// Takes the first byte as the lowest whatever the machine's byte order: 01 02 gives 0x0201. A
// count above 8 would shift past the 64 bits.
std::uint64_t ReadLittleEndian(const std::uint8_t* bytes, std::size_t count)
{
  std::uint64_t value = 0;
  for (std::size_t byte = 0; byte < count; ++byte)
  {
    value |= static_cast<std::uint64_t>(bytes[byte]) << (8 * byte);
  }
  return value;
}
} // namespace

SavedState SavedState::FromBytes(const std::vector<std::uint8_t>& bytes)
{
  // The reads below go through raw pointers, so the length has to hold before them.
  Require(bytes.size() == size, "a state is 44 bytes");
  SavedState state;
  for (std::size_t index = 0; index < state.values.size(); ++index)
  {
    state.values[index] = std::bit_cast<double>(ReadLittleEndian(bytes.data() + 8 * index, 8));
  }
  // One set bit in the four bytes is enough: 00 00 01 00 means bypassed, and Bytes would write it
  // back as 01 00 00 00.
  state.bypass = ReadLittleEndian(bytes.data() + block_size, 4) != 0;
  return state;
}

std::vector<std::uint8_t> SavedState::Bytes() const
{
  std::vector<std::uint8_t> bytes;
  for (const double value : values)
  {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte)
    {
      bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * byte)));
    }
  }
  bytes.insert(bytes.end(), {bypass ? std::uint8_t{1} : std::uint8_t{0}, 0, 0, 0});
  return bytes;
}

SavedState Restored(const PluginBase& plugin, SavedState state)
{
  for (std::size_t index = 0; index < state.values.size(); ++index)
  {
    const Parameter& parameter = *plugin.GetParam(static_cast<int>(index));
    double& value = state.values[index];
    // NaN is caught first because clamp compares with it in vain and would hand it back.
    // Infinities need no such case: they end at a limit of the range.
    value = std::isnan(value) ? parameter.Default() : std::clamp(value, parameter.Minimum(), parameter.Maximum());
  }
  return state;
}

RestoreOutcome ExpectedRestore(const PluginBase& plugin, const SavedState& before, const MemoryStream& stream)
{
  const std::vector<StreamCall>& calls = stream.calls();
  Require(calls.size() == 2, "setState reads the stream twice");
  const StreamCall& block_read = calls[0];
  const StreamCall& flag_read = calls[1];
  Require(block_read.kind == StreamCall::Kind::kRead && block_read.requested == static_cast<Vst::int32>(block_size) &&
            flag_read.kind == StreamCall::Kind::kRead && flag_read.requested == 4,
          "setState reads the parameter block, then the bypass flag");
  Require(!block_read.counter_given && !flag_read.counter_given, "setState passes no byte counters");

  // The old state lies underneath, so a short read leaves a mix. With 12 bytes delivered the first
  // value is new, the second has new low and old high halves, and the other three are old.
  std::vector<std::uint8_t> bytes = before.Bytes();
  const std::vector<std::uint8_t>& delivered = stream.bytes();
  const auto block_bytes = static_cast<std::size_t>(block_read.moved);
  const auto flag_bytes = static_cast<std::size_t>(flag_read.moved);
  std::copy_n(delivered.begin(), block_bytes, bytes.begin());

  // Bytes 40 to 43 still hold the old flag here, so the old bypass and kResultFalse stand unless
  // the second read succeeded.
  RestoreOutcome outcome{Restored(plugin, SavedState::FromBytes(bytes)), Vst::kResultFalse};
  if (flag_read.result == Vst::kResultOk)
  {
    // Zeroed so that bytes a short read did not deliver count as 0. The flag's bytes follow
    // whatever the first read delivered, which need not be 40 bytes.
    std::uint8_t flag[4] = {};
    std::copy_n(delivered.begin() + static_cast<std::ptrdiff_t>(block_bytes), flag_bytes, flag);
    outcome.state.bypass = ReadLittleEndian(flag, 4) != 0;
    outcome.result = Vst::kResultOk;
  }
  return outcome;
}

RestoreOutcome ExpectedComponentRestore(const PluginBase& plugin, const SavedState& before, const MemoryStream& stream)
{
  const std::vector<StreamCall>& calls = stream.calls();
  Require(calls.size() == 1 && calls[0].kind == StreamCall::Kind::kRead &&
            calls[0].requested == static_cast<Vst::int32>(SavedState::size) && calls[0].counter_given,
          "the component's setState reads the whole state at once, counting what it gets");
  // Unlike ExpectedRestore, nothing is mixed: 20 of 44 bytes leave the state before as it was, not
  // even limited to its ranges.
  if (calls[0].result != Vst::kResultOk || calls[0].moved != calls[0].requested)
  {
    return {before, Vst::kResultOk};
  }
  const std::vector<std::uint8_t>& bytes = stream.bytes();
  const std::vector<std::uint8_t> state(bytes.begin(), bytes.begin() + static_cast<long>(SavedState::size));
  return {Restored(plugin, SavedState::FromBytes(state)), Vst::kResultOk};
}
} // namespace Varo::Fuzzing
