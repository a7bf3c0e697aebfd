#pragma once

#include <cstddef>
#include <vector>

namespace Varo::Testing
{
// Bursts of tone over a quiet noise floor, so that a gate or an expander
// opens and closes.
std::vector<double> Bursts(std::size_t frames, double sample_rate, unsigned seed = 7);

// Pink noise scaled to an RMS level of `level_db`.
std::vector<double> PinkNoise(std::size_t frames, double level_db, unsigned seed);
} // namespace Varo::Testing
