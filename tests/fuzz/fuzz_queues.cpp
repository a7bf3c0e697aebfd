/*
 * Draws queue shapes from the fuzz input: ID, values, claimed count, then faults. The order of the
 * draws decides which bytes mean what, so changing it gives saved inputs another meaning.
 */
#include "fuzz/fuzz_queues.h"

#include <limits>

namespace Varo::Fuzzing
{
std::vector<QueueShape> QueueShapesFrom(FuzzInput& input, std::size_t most_values,
                                        const std::function<Vst::ParamID(FuzzInput&)>& id_from,
                                        const std::function<double(FuzzInput&)>& value_from)
{
  std::vector<QueueShape> queues(input.InRange(0, 6));
  for (QueueShape& queue : queues)
  {
    queue.id = id_from(input);
    queue.values.resize(input.InRange<std::size_t>(0, most_values));
    for (double& value : queue.values)
    {
      value = value_from(input);
    }
    const auto count = static_cast<Vst::int32>(queue.values.size());
    // Outcomes 4 to 7 keep the true count. Case 1 on an empty queue claims -1.
    switch (input.InRange(0, 7))
    {
    case 0: queue.claimed_points = count + 1; break;
    case 1: queue.claimed_points = count - 1; break;
    case 2: queue.claimed_points = std::numeric_limits<Vst::int32>::min(); break;
    case 3: queue.claimed_points = std::numeric_limits<Vst::int32>::max(); break;
    default: queue.claimed_points = count; break;
    }
    const std::uint8_t faults = input.Byte();
    // Each half of the byte rules one fault: 0x01 fails reads, 0x10 hides the queue, 0x11 does
    // both.
    queue.reads_fail = (faults & 0x0F) == 1;
    queue.missing = (faults & 0xF0) == 0x10;
  }
  return queues;
}
} // namespace Varo::Fuzzing
