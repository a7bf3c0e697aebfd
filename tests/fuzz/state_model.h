#pragma once

#include "hostlib/memory_stream.h"
#include "products/expander/chain/plugin_base.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Varo::Fuzzing
{
// What the controller's state holds: the five plain values and the bypass
// flag, convertible to and from the 44 bytes getState writes.
struct SavedState
{
  static constexpr std::size_t size = 44;

  std::array<double, 5> values{};
  bool bypass = false;

  static SavedState FromBytes(const std::vector<std::uint8_t>& bytes);
  std::vector<std::uint8_t> Bytes() const;
};

// The state with every value as restoring it keeps it: limited to its range,
// NaN giving the default.
SavedState Restored(const PluginBase& plugin, SavedState state);

struct RestoreOutcome
{
  SavedState state;
  Vst::tresult result;
};

// What setState must leave behind after reading `stream`, judged from the
// bytes the stream says it delivered: the parameter block of the state before,
// overwritten with the delivered bytes and restored; the bypass flag from the
// second read when that read answered kResultOk, and otherwise the old one.
// Requires that setState asked for 40 and then 4 bytes, without counters.
RestoreOutcome ExpectedRestore(const PluginBase& plugin, const SavedState& before, const MemoryStream& stream);

// What the component's setState (or the controller's setComponentState) must
// leave behind: the whole state from one read of 44 bytes that answered
// kResultOk and counted all of them, restored; otherwise the state before.
// Always kResultOk.
RestoreOutcome ExpectedComponentRestore(const PluginBase& plugin, const SavedState& before, const MemoryStream& stream);
} // namespace Varo::Fuzzing
