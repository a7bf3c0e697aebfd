#pragma once

#include "plugin/abi/iaudio_processor.h"

#include <cstdint>

namespace Varo
{
// Blocks are served in pieces of at most this many samples, whatever the host
// announces: a host asking for a maximum of billions would otherwise have the
// scratch buffers take gigabytes.
inline constexpr int32_t largest_block_piece = 65536;

// The host's side of a block, over every sample of it: the check that the
// input needs no guarding and the single-precision conversions, compiled for
// more than one instruction set.

// Widens `count` samples into `out`; answers whether all of them already pass
// GuardSample unchanged, in the same pass.
bool WidenAndCheck(const float* in, double* out, int32_t count);

// Whether all `count` samples already pass GuardSample unchanged.
bool AllGuarded(const double* samples, int32_t count);

// Narrows `count` samples, each rounded to the nearest float.
void NarrowSamples(const double* in, float* out, int32_t count);

// Copies `count` samples bit for bit, subnormals included whatever the
// floating-point mode, except that NaN and the infinities become zero. `in`
// may be `out`.
void CopyFiniteSamples(const float* in, float* out, int32_t count);
void CopyFiniteSamples(const double* in, double* out, int32_t count);

// Channel `channel` of a host's bus from sample `offset` on (floats when
// `single`, else doubles), or null when the bus does not carry it.
const void* HostChannel(const Vst::AudioBusBuffers* bus, bool single, int channel, int32_t offset);

// One channel of a host's input block as the filters read it: `frames`
// samples from `host_array` (floats when `single`, else doubles), guarded.
// Single precision is widened into `scratch`; double precision is read in
// place unless it needs guarding, and is then guarded into `scratch`. A
// channel without an array reads silence from `scratch`.
const double* GuardedInput(const void* host_array, bool single, int32_t frames, double* scratch);
} // namespace Varo
