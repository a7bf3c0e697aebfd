/*
 * Holds parameter changes in a fixed set of queues whose room is reserved at construction, so
 * adding changes later allocates nothing. A parameter's first change claims the next unused queue
 * and later ones find it again by ID; the queue then keeps its points sorted by sample offset.
 * When queues or points run out, the change is refused instead of the storage growing.
 */
#include "hostlib/parameter_changes.h"

#include <algorithm>

namespace Varo
{
ParamValueQueue::ParamValueQueue(Vst::FUnknown& owner, Vst::int32 point_capacity)
  : owner(owner), capacity(point_capacity)
{
  points.reserve(static_cast<std::size_t>(point_capacity));
}

Vst::tresult ParamValueQueue::queryInterface(const Vst::TUID requested, void** object)
{
  if (object == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *object = nullptr;
  // The out pointer was cleared first, so a caller asking for an unsupported interface sees null.
  // On success the caller gets a reference of its own to release.
  if (!OfferInterface<Vst::IParamValueQueue>(this, requested, object))
  {
    return Vst::kNoInterface;
  }
  addRef();
  return Vst::kResultOk;
}

Vst::tresult ParamValueQueue::getPoint(Vst::int32 index, Vst::int32& sampleOffset, Vst::ParamValue& value)
{
  if (index < 0 || index >= getPointCount())
  {
    return Vst::kResultFalse;
  }
  const Point& point = points[static_cast<std::size_t>(index)];
  sampleOffset = point.sample_offset;
  value = point.value;
  return Vst::kResultOk;
}

Vst::tresult ParamValueQueue::addPoint(Vst::int32 sampleOffset, Vst::ParamValue value, Vst::int32& index)
{
  if (sampleOffset < 0)
  {
    return Vst::kInvalidArgument;
  }
  // This limit keeps the vector within its reserved room, which both ways of adding below depend
  // on.
  if (getPointCount() >= capacity)
  {
    return Vst::kResultFalse;
  }
  // Points mostly come in offset order: those go on the end, without a search.
  if (points.empty() || points.back().sample_offset <= sampleOffset)
  {
    index = getPointCount();
    points.push_back(Point{sampleOffset, value});
    return Vst::kResultOk;
  }
  // Within the reserved room, so the insertion moves points but allocates nothing.
  const auto place =
    std::upper_bound(points.begin(), points.end(), sampleOffset,
                     [](Vst::int32 offset, const Point& point) { return offset < point.sample_offset; });
  // The search finds the first point with a later offset, so a new point goes behind those at its
  // own offset, as on the fast path. Adding 32 to offsets 0, 32, 64 gives index 2. The index is
  // taken before the insertion, which invalidates the iterator.
  index = static_cast<Vst::int32>(place - points.begin());
  points.insert(place, Point{sampleOffset, value});
  return Vst::kResultOk;
}

void ParamValueQueue::Reset(Vst::ParamID new_id)
{
  id = new_id;
  // Clearing keeps the vector's capacity, so a reused queue needs no new memory.
  points.clear();
}

ParameterChanges::ParameterChanges(Vst::int32 queue_capacity, Vst::int32 point_capacity)
{
  // Reserving up front also means the queues never move while they are being built. Their number
  // stays fixed after that, and the count in use tells which of them hold changes.
  queues.reserve(static_cast<std::size_t>(queue_capacity));
  ids.resize(static_cast<std::size_t>(queue_capacity));
  for (Vst::int32 i = 0; i < queue_capacity; ++i)
  {
    queues.emplace_back(*this, point_capacity);
  }
}

Vst::IParamValueQueue* ParameterChanges::getParameterData(Vst::int32 index)
{
  if (index < 0 || index >= used)
  {
    return nullptr;
  }
  return &queues[static_cast<std::size_t>(index)];
}

Vst::IParamValueQueue* ParameterChanges::addParameterData(const Vst::ParamID& id, Vst::int32& index)
{
  // Only the first entries, up to the count in use, are compared; IDs beyond it do not belong to a
  // claimed queue.
  for (Vst::int32 i = 0; i < used; ++i)
  {
    if (ids[static_cast<std::size_t>(i)] == id)
    {
      index = i;
      return &queues[static_cast<std::size_t>(i)];
    }
  }
  if (used == static_cast<Vst::int32>(queues.size()))
  {
    index = -1;
    return nullptr;
  }
  index = used++;
  ids[static_cast<std::size_t>(index)] = id;
  ParamValueQueue& queue = queues[static_cast<std::size_t>(index)];
  // Gives the queue its new ID and drops points left from an earlier use.
  queue.Reset(id);
  return &queue;
}

Vst::tresult ParameterChanges::AddChange(Vst::ParamID id, Vst::int32 sample_offset, Vst::ParamValue value)
{
  Vst::int32 index = 0;
  Vst::IParamValueQueue* queue = addParameterData(id, index);
  if (queue == nullptr)
  {
    return Vst::kResultFalse;
  }
  Vst::int32 point_index = 0;
  // A full queue answers kResultFalse, just as a lack of free queues does above, while a negative
  // offset gives kInvalidArgument.
  return queue->addPoint(sample_offset, value, point_index);
}
} // namespace Varo
