#pragma once

#include "fuzz/fuzz_input.h"

#include "plugin/abi/abi_types.h"

#include <cstddef>
#include <memory>

namespace Varo::Fuzzing
{
// The units of a host's text buffer (String128).
constexpr std::size_t text_units = 128;

// A text buffer of exactly 128 units on the heap, so that reading past it
// shows, as hosts give it: terminated somewhere or not at all within it.
// With `mostly_printable`, units below 0x8000 become printable characters so
// that numbers and units come up.
std::unique_ptr<Vst::TChar[]> HostTextFrom(FuzzInput& input, bool mostly_printable);
} // namespace Varo::Fuzzing
