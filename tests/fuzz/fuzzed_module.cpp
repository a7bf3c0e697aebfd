/*
 * Joins the parts products share: queues drawn through the product's own ID and value choosers,
 * and the state saved by whichever half the description names.
 */
#include "fuzz/fuzzed_module.h"

#include "fuzz/fuzz_queues.h"

namespace Varo::Fuzzing
{
std::vector<QueueShape> FuzzedModule::QueuesFrom(FuzzInput& input)
{
  return QueueShapesFrom(
    input, most_queue_values, [this](FuzzInput& in) { return ParamIdFrom(in); },
    [this](FuzzInput& in) { return NormalizedFrom(in); });
}

std::vector<std::uint8_t> FuzzedModule::State()
{
  // A fresh stream each time, so the bytes come from this save alone.
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  if (description.state_side == Testing::StateSide::controller)
  {
    controller().getState(stream.get());
  }
  else
  {
    component().getState(stream.get());
  }
  return stream->bytes();
}
} // namespace Varo::Fuzzing
