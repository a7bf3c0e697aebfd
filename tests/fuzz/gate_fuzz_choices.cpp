/*
 * Chooses the IDs and values to send to the gate, and reads a saved state's bytes back into pairs.
 * The choosers offer listed cases beside raw input.
 */
#include "fuzz/gate_fuzz_choices.h"

#include "fuzz/fuzz_queues.h"

#include <bit>
#include <limits>

namespace Varo::Fuzzing
{
Vst::ParamID GateParamIdFrom(FuzzInput& input)
{
  return input.OneOfOr<Vst::ParamID>(
    {0, 2, 4, 5, 8, 9, 11, 12, 16, 17, 18, 19, 20, 21, 100, 103, 105, 200, 22, 99, 106},
    [&] { return input.Raw<Vst::ParamID>(); });
}

double GateNormalizedFrom(FuzzInput& input)
{
  constexpr double infinity = std::numeric_limits<double>::infinity();
  return input.OneOfOr<double>({0.0, 1.0, 0.5, 0.25, 0.75, 0.499, 0.501, 1e-300, -0.0, -1.0, 2.0, infinity, -infinity,
                                std::numeric_limits<double>::quiet_NaN()},
                               [&] { return input.AnyDouble(); });
}

std::vector<QueueShape> GateQueuesFrom(FuzzInput& input)
{
  return QueueShapesFrom(input, 4, GateParamIdFrom, GateNormalizedFrom);
}

std::vector<std::pair<std::uint32_t, double>> StatePairs(const std::vector<std::uint8_t>& bytes)
{
  // Assembles little-endian bytes on any machine: 01 02 gives 0x0201. The caller must keep at +
  // size within the bytes.
  const auto word = [&bytes](std::size_t at, int size)
  {
    std::uint64_t value = 0;
    for (int byte = 0; byte < size; ++byte)
    {
      value |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(byte)]) << (8 * byte);
    }
    return value;
  };
  std::vector<std::pair<std::uint32_t, double>> pairs;
  if (bytes.size() < 12)
  {
    return pairs;
  }
  const std::uint64_t count = word(8, 4);
  // The count is not trusted beyond the bytes present: with 30 bytes and a count of 5, the first
  // pair ends at 24 and the second would end at 36, so one pair is returned.
  for (std::size_t pair = 0; pair < count && 12 + 12 * (pair + 1) <= bytes.size(); ++pair)
  {
    const std::size_t at = 12 + 12 * pair;
    pairs.emplace_back(static_cast<std::uint32_t>(word(at, 4)), std::bit_cast<double>(word(at + 4, 8)));
  }
  return pairs;
}
} // namespace Varo::Fuzzing
