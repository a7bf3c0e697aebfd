/*
 * Checks the list of parameter changes a host passes with a block. The list is built with fixed
 * room for parameters and for points in each queue, so filling and clearing it need no allocation
 * and a full list refuses more. Queues are obtained by parameter ID, keep their points in offset
 * order and share the reference count of the list that owns them.
 */
#include "hostlib/parameter_changes.h"

#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Varo::ParameterChanges;

std::vector<std::pair<Vst::int32, Vst::ParamValue>> PointsOf(Vst::IParamValueQueue& queue)
{
  std::vector<std::pair<Vst::int32, Vst::ParamValue>> points;
  for (Vst::int32 i = 0; i < queue.getPointCount(); ++i)
  {
    // Both start at -1, which no expected point contains, so a value that getPoint leaves unset is
    // noticed.
    Vst::int32 offset = -1;
    Vst::ParamValue value = -1;
    EXPECT_EQ(queue.getPoint(i, offset, value), Vst::kResultOk);
    points.emplace_back(offset, value);
  }
  return points;
}

// Reads the reference count without changing it: release returns what is left after undoing the
// addRef.
Vst::uint32 CountOf(Vst::FUnknown* object)
{
  object->addRef();
  return object->release();
}

TEST(ParameterChanges, PointsStayInSampleOffsetOrder)
{
  auto changes = Varo::MakeObject<ParameterChanges>(2, 8);
  Vst::int32 index = -1;
  Vst::IParamValueQueue* queue = changes->addParameterData(3, index);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(queue->getParameterId(), 3u);

  const struct
  {
    // The index is where the point lands at the time it is added. Offset 0 goes in front of 10,
    // and 30 goes last, at 2. The second 10 goes behind the first one, also at 2, and pushes 30 to
    // 3.
    Vst::int32 offset;
    Vst::ParamValue value;
    Vst::int32 index;
  } added[] = {{10, 0.1, 0}, {0, 0.2, 0}, {30, 0.3, 2}, {10, 0.4, 2}};
  for (const auto& point : added)
  {
    Vst::int32 point_index = -1;
    EXPECT_EQ(queue->addPoint(point.offset, point.value, point_index), Vst::kResultOk);
    EXPECT_EQ(point_index, point.index) << point.value;
  }
  const std::vector<std::pair<Vst::int32, Vst::ParamValue>> expected = {{0, 0.2}, {10, 0.1}, {10, 0.4}, {30, 0.3}};
  EXPECT_EQ(PointsOf(*queue), expected);

  Vst::int32 offset = 0;
  Vst::ParamValue value = 0;
  // Four points have the indexes 0 to 3, so 4 and -1 lie just outside on either side.
  EXPECT_EQ(queue->getPoint(4, offset, value), Vst::kResultFalse);
  EXPECT_EQ(queue->getPoint(-1, offset, value), Vst::kResultFalse);
  Vst::int32 point_index = 0;
  EXPECT_EQ(queue->addPoint(-1, 0.5, point_index), Vst::kInvalidArgument);
}

TEST(ParameterChanges, OneQueuePerParameterUpToTheRoomGiven)
{
  auto changes = Varo::MakeObject<ParameterChanges>(2, 4);
  Vst::int32 index = -1;
  Vst::IParamValueQueue* first = changes->addParameterData(7, index);
  EXPECT_EQ(index, 0);
  // With room for two parameters, an ID this large shows that queues are matched by ID and not
  // indexed by it.
  Vst::IParamValueQueue* second = changes->addParameterData(1651532147, index);
  EXPECT_EQ(index, 1);
  // Asking again for a known ID returns its queue and takes no more room.
  EXPECT_EQ(changes->addParameterData(7, index), first);
  EXPECT_EQ(index, 0);
  // A third ID finds no room: the answer is null and the index is set to -1.
  EXPECT_EQ(changes->addParameterData(9, index), nullptr);
  EXPECT_EQ(index, -1);

  EXPECT_EQ(changes->getParameterCount(), 2);
  EXPECT_EQ(changes->getParameterData(0), first);
  EXPECT_EQ(changes->getParameterData(1), second);
  EXPECT_EQ(changes->getParameterData(2), nullptr);
  EXPECT_EQ(changes->getParameterData(-1), nullptr);
}

TEST(ParameterChanges, AFullQueueRefusesMorePoints)
{
  auto changes = Varo::MakeObject<ParameterChanges>(1, 2);
  EXPECT_EQ(changes->AddChange(0, 0, 0.2), Vst::kResultOk);
  EXPECT_EQ(changes->AddChange(0, 5, 0.5), Vst::kResultOk);
  // Two different limits: this is a third point where two fit, and the next call names a second
  // parameter where one fits. Neither may disturb the points already stored.
  EXPECT_EQ(changes->AddChange(0, 9, 0.9), Vst::kResultFalse);
  EXPECT_EQ(changes->AddChange(1, 0, 0.1), Vst::kResultFalse);
  const std::vector<std::pair<Vst::int32, Vst::ParamValue>> expected = {{0, 0.2}, {5, 0.5}};
  EXPECT_EQ(PointsOf(*changes->getParameterData(0)), expected);
}

TEST(ParameterChanges, ClearEmptiesTheQueuesForTheNextBlock)
{
  auto changes = Varo::MakeObject<ParameterChanges>(2, 2);
  changes->AddChange(0, 0, 0.2);
  changes->AddChange(1, 0, 0.3);
  changes->Clear();
  EXPECT_EQ(changes->getParameterCount(), 0);
  EXPECT_EQ(changes->getParameterData(0), nullptr);

  Vst::int32 index = -1;
  // Queues are reused after Clear, so the new one must carry the new ID and none of the earlier
  // points.
  Vst::IParamValueQueue* queue = changes->addParameterData(4, index);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->getParameterId(), 4u);
  EXPECT_EQ(queue->getPointCount(), 0);
  // An empty queue has no last point to read.
  Vst::int32 offset = 0;
  Vst::ParamValue value = 0;
  EXPECT_EQ(queue->getPoint(queue->getPointCount() - 1, offset, value), Vst::kResultFalse);
}

TEST(ParameterChanges, FillingAndClearingAllocateNothing)
{
  auto changes = Varo::MakeObject<ParameterChanges>(8, 16);
  Varo::Testing::AllocationCounter counter;
  for (int block = 0; block < 3; ++block)
  {
    for (Vst::ParamID id = 0; id < 8; ++id)
    {
      // Offsets fall from 16 to 1, so each point is inserted in front of all the earlier ones, and
      // the 16 points fill the queue exactly.
      for (Vst::int32 offset = 16; offset > 0; --offset)
      {
        ASSERT_EQ(changes->AddChange(id, offset, 0.5), Vst::kResultOk);
      }
    }
    // Without this the next round would meet full queues and be refused.
    changes->Clear();
  }
  EXPECT_EQ(counter.count(), 0u);
}

TEST(ParameterChanges, QueuesCountReferencesForTheirOwner)
{
  auto changes = Varo::MakeObject<ParameterChanges>(1, 1);
  Vst::int32 index = 0;
  Vst::IParamValueQueue* queue = changes->addParameterData(0, index);
  queue->addRef();
  // A reference taken on a queue counts on the list, which keeps the list alive while a plug-in
  // holds one of its queues.
  EXPECT_EQ(CountOf(changes.get()), 2u);
  queue->release();

  void* object = nullptr;
  ASSERT_EQ(queue->queryInterface(Vst::IParamValueQueue::iid, &object), Vst::kResultOk);
  EXPECT_EQ(object, queue);
  EXPECT_EQ(CountOf(changes.get()), 2u);
  // Gives back the reference the successful query added. The failed query below adds none, so the
  // count ends at 1.
  queue->release();
  EXPECT_EQ(queue->queryInterface(Vst::IParameterChanges::iid, &object), Vst::kNoInterface);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CountOf(changes.get()), 1u);
}
} // namespace
