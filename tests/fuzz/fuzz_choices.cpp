/*
 * Turns fuzzer bytes into parameter IDs and values, mixing likely ones with edge cases and raw
 * bits. QueuesFrom hands both generators to QueueShapesFrom to fill a block's changes. Exhausted
 * input gives parameter 0 and the value 0.0.
 */
#include "fuzz/fuzz_choices.h"

#include "fuzz/fuzz_queues.h"

#include "products/expander/binding/expander_vst3_plugin.h"

#include <limits>

namespace Varo::Fuzzing
{
Vst::ParamID ParamIdFrom(FuzzInput& input)
{
  // Five of twelve choices name a real parameter directly, so much of the input reaches working
  // code.
  const auto choice = input.InRange(0, 11);
  if (choice < 5)
  {
    return static_cast<Vst::ParamID>(choice);
  }
  switch (choice)
  {
  case 5: return Vst3Plugin::bypass_id;
  case 6: return Vst3Plugin::preset_id;
  case 7: return 5;
  case 8: return std::numeric_limits<Vst::ParamID>::max();
  case 9: return Vst3Plugin::bypass_id + 1;
  case 10: return 0x80000000u;
  default: return input.Raw<Vst::ParamID>();
  }
}

double NormalizedFrom(FuzzInput& input)
{
  constexpr double infinity = std::numeric_limits<double>::infinity();
  switch (input.InRange(0, 3))
  {
  case 0: return input.OneOf({0.0, 1.0, 0.5, -0.0, 0.25, 0.75});
  case 1:
    return input.OneOf({0.5000001, 0.4999999, 0.9, 0.9999999999, -0.5, -1e-300, 1.0000001, 2.0, 1e300, -1e300,
                        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::quiet_NaN(), infinity,
                        -infinity});
  // Dividing by a power of two is exact: 524288 gives 0.5, and both ends can occur.
  case 2: return input.InRange<std::uint32_t>(0, 1u << 20) / static_cast<double>(1u << 20);
  default: return input.AnyDouble();
  }
}

std::vector<QueueShape> QueuesFrom(FuzzInput& input)
{
  return QueueShapesFrom(input, 3, ParamIdFrom, NormalizedFrom);
}
} // namespace Varo::Fuzzing
