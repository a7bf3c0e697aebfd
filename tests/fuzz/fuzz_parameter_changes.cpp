/*
 * Plays back prepared queue shapes as a host's parameter changes, including misstated counts,
 * missing queues and failing reads. A reader takes a queue from getParameterData and then its
 * points from getPoint; ReadableChanges walks the same shapes and lists what such a reader can end
 * up with. Both paths must keep the same rules, or the expected changes drift from the ones
 * served. The plug-in can add nothing.
 */
#include "fuzz/fuzz_parameter_changes.h"

#include "plugin/abi/ref_counted.h"

#include <utility>

namespace Varo::Fuzzing
{
FuzzParameterChanges::FuzzParameterChanges(std::vector<QueueShape> shapes, Vst::int32 claimed_queues)
  : claimed_queues(claimed_queues)
{
  queues.reserve(shapes.size());
  for (QueueShape& shape : shapes)
  {
    queues.emplace_back(std::move(shape));
  }
}

Vst::tresult FuzzParameterChanges::queryInterface(const Vst::TUID requested, void** object)
{
  if (object == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *object = nullptr;
  return OfferInterface<Vst::IParameterChanges>(this, requested, object) ? Vst::kResultOk : Vst::kNoInterface;
}

Vst::IParamValueQueue* FuzzParameterChanges::getParameterData(Vst::int32 index)
{
  // A negative index wraps to a huge position here, which does no harm because the index itself is
  // tested before the position is used.
  const auto position = static_cast<std::size_t>(index);
  if (index < 0 || position >= queues.size() || queues[position].shape.missing)
  {
    return nullptr;
  }
  // Points into the vector, which does not grow after the constructor, so the pointer holds as
  // long as this object does.
  return &queues[position];
}

Vst::IParamValueQueue* FuzzParameterChanges::addParameterData(const Vst::ParamID&, Vst::int32& index)
{
  index = -1;
  return nullptr;
}

std::vector<ReadableChange> FuzzParameterChanges::ReadableChanges() const
{
  std::vector<ReadableChange> changes;
  // Stops at the smaller of the claimed and the real count: 5 claimed over 3 queues visits three,
  // and a negative claim visits none.
  for (Vst::int32 index = 0; index < claimed_queues && static_cast<std::size_t>(index) < queues.size(); ++index)
  {
    const Queue& queue = queues[static_cast<std::size_t>(index)];
    Vst::ParamValue value = 0;
    if (!queue.shape.missing && queue.LastReadable(value))
    {
      changes.push_back({queue.shape.id, value});
    }
  }
  return changes;
}

Vst::tresult FuzzParameterChanges::Queue::queryInterface(const Vst::TUID requested, void** object)
{
  if (object == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *object = nullptr;
  return OfferInterface<Vst::IParamValueQueue>(this, requested, object) ? Vst::kResultOk : Vst::kNoInterface;
}

Vst::tresult FuzzParameterChanges::Queue::getPoint(Vst::int32 index, Vst::int32& sampleOffset, Vst::ParamValue& value)
{
  if (shape.reads_fail || index < 0 || static_cast<std::size_t>(index) >= shape.values.size())
  {
    return Vst::kResultFalse;
  }
  // The point's own index serves as its offset, so three values lie at 0, 1 and 2 whatever the
  // block's length.
  sampleOffset = index;
  value = shape.values[static_cast<std::size_t>(index)];
  return Vst::kResultOk;
}

Vst::tresult FuzzParameterChanges::Queue::addPoint(Vst::int32, Vst::ParamValue, Vst::int32& index)
{
  index = -1;
  return Vst::kResultFalse;
}

bool FuzzParameterChanges::Queue::LastReadable(Vst::ParamValue& value) const
{
  // Claiming 4 points of 3 makes the last read, index 3, fail, so there is no last value; claiming
  // 2 of 3 gives values[1].
  if (shape.claimed_points <= 0 || shape.reads_fail ||
      static_cast<std::size_t>(shape.claimed_points) > shape.values.size())
  {
    return false;
  }
  value = shape.values[static_cast<std::size_t>(shape.claimed_points) - 1];
  return true;
}
} // namespace Varo::Fuzzing
