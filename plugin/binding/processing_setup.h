#pragma once

#include "plugin/abi/iaudio_processor.h"

namespace Varo
{
// What every plug-in takes from a host's processing set-up, as one rule.

// Single and double precision, and nothing else.
bool IsSampleSize(Vst::int32 size);

// Sampling rates from 1 Hz up to eight times 192 kHz. The upper end is the
// one every product can live with: lookahead and other buffers that scale
// with the rate stay within megabytes there, and no audio interface runs
// faster. (The filters' own limit, a rate that fits a 32-bit integer, lies
// far beyond it.)
bool IsUsableSampleRate(double rate);

// kResultFalse for a sample size that is neither, kInvalidArgument for a rate
// outside the rule or no samples per block, kResultOk for a set-up to take.
Vst::tresult CheckSetup(const Vst::ProcessSetup& setup);

// The longest piece a block is processed in: what the host announces, but
// no more than the scratch buffers may hold whatever it announces.
Vst::int32 PieceSize(const Vst::ProcessSetup& setup);
} // namespace Varo
