#pragma once

#include "plugin/abi/iparameter_changes.h"
#include "plugin/abi/ref_counted.h"

#include <vector>

namespace Varo
{
// The points of one parameter for one block, kept in sample-offset order
// (a point at an offset already present goes after it). Its room is fixed
// when it is made. It lives inside a ParameterChanges and counts references
// on that owner's behalf.
class ParamValueQueue final : public Vst::IParamValueQueue
{
public:
  ParamValueQueue(Vst::FUnknown& owner, Vst::int32 point_capacity);

  Vst::tresult queryInterface(const Vst::TUID requested, void** object) override;
  Vst::uint32 addRef() override { return owner.addRef(); }
  Vst::uint32 release() override { return owner.release(); }

  Vst::ParamID getParameterId() override { return id; }
  Vst::int32 getPointCount() override { return static_cast<Vst::int32>(points.size()); }
  // kResultFalse for an index outside the points.
  Vst::tresult getPoint(Vst::int32 index, Vst::int32& sampleOffset, Vst::ParamValue& value) override;
  // kResultFalse when the queue is full, kInvalidArgument for a negative offset.
  Vst::tresult addPoint(Vst::int32 sampleOffset, Vst::ParamValue value, Vst::int32& index) override;

  // Empties the queue and gives it to parameter `new_id`.
  void Reset(Vst::ParamID new_id);

private:
  struct Point
  {
    Vst::int32 sample_offset;
    Vst::ParamValue value;
  };

  Vst::FUnknown& owner;
  Vst::ParamID id = 0;
  Vst::int32 capacity;
  std::vector<Point> points;
};

// The parameter changes of one block: a fixed number of queues with a fixed
// number of points each, all allocated on construction, so that filling and
// clearing it (on an audio thread, say) allocate nothing. One queue per
// parameter: adding data for a parameter that has a queue gives that queue.
class ParameterChanges final : public RefCounted<Vst::IParameterChanges>
{
public:
  ParameterChanges(Vst::int32 queue_capacity, Vst::int32 point_capacity);

  Vst::int32 getParameterCount() override { return used; }
  // None for an index outside the queues in use.
  Vst::IParamValueQueue* getParameterData(Vst::int32 index) override;
  // None, with `index` -1, when every queue is taken by other parameters.
  Vst::IParamValueQueue* addParameterData(const Vst::ParamID& id, Vst::int32& index) override;

  // Adds one point for parameter `id`; kResultFalse when there is no room.
  Vst::tresult AddChange(Vst::ParamID id, Vst::int32 sample_offset, Vst::ParamValue value);
  // Empties every queue and keeps the room.
  void Clear() { used = 0; }

private:
  std::vector<ParamValueQueue> queues;
  // Each queue's parameter side by side, so that a search reads them at a run.
  std::vector<Vst::ParamID> ids;
  Vst::int32 used = 0;
};
} // namespace Varo
