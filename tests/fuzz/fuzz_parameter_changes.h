#pragma once

#include "plugin/abi/iparameter_changes.h"

#include <vector>

namespace Varo::Fuzzing
{
// One queue as the host hands it over, honest or not: it may claim more or
// fewer points than it holds, or fail every read.
struct QueueShape
{
  Vst::ParamID id = 0;
  std::vector<Vst::ParamValue> values;
  Vst::int32 claimed_points = 0;
  bool reads_fail = false;
  // getParameterData answers none for this queue.
  bool missing = false;
};

// A change the plug-in must apply: the last point of a queue it can read.
struct ReadableChange
{
  Vst::ParamID id;
  Vst::ParamValue value;
};

// The parameter changes of one block with the queues given, whose count the
// host may also misstate. Lives where it is made: references are not counted.
class FuzzParameterChanges final : public Vst::IParameterChanges
{
public:
  FuzzParameterChanges(std::vector<QueueShape> shapes, Vst::int32 claimed_queues);
  FuzzParameterChanges(const FuzzParameterChanges&) = delete;
  FuzzParameterChanges& operator=(const FuzzParameterChanges&) = delete;

  Vst::tresult queryInterface(const Vst::TUID requested, void** object) override;
  Vst::uint32 addRef() override { return 1; }
  Vst::uint32 release() override { return 1; }

  Vst::int32 getParameterCount() override { return claimed_queues; }
  Vst::IParamValueQueue* getParameterData(Vst::int32 index) override;
  Vst::IParamValueQueue* addParameterData(const Vst::ParamID& id, Vst::int32& index) override;

  // In the order the plug-in reads the queues.
  std::vector<ReadableChange> ReadableChanges() const;

private:
  class Queue final : public Vst::IParamValueQueue
  {
  public:
    explicit Queue(QueueShape shape) : shape(std::move(shape)) {}

    Vst::tresult queryInterface(const Vst::TUID requested, void** object) override;
    Vst::uint32 addRef() override { return 1; }
    Vst::uint32 release() override { return 1; }

    Vst::ParamID getParameterId() override { return shape.id; }
    Vst::int32 getPointCount() override { return shape.claimed_points; }
    Vst::tresult getPoint(Vst::int32 index, Vst::int32& sampleOffset, Vst::ParamValue& value) override;
    Vst::tresult addPoint(Vst::int32 sampleOffset, Vst::ParamValue value, Vst::int32& index) override;

    // The value of the last point, if the plug-in can read it.
    bool LastReadable(Vst::ParamValue& value) const;

    QueueShape shape;
  };

  std::vector<Queue> queues;
  Vst::int32 claimed_queues;
};
} // namespace Varo::Fuzzing
