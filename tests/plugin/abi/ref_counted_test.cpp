/*
 * Checks reference counting and interface lookup on an object with two separate interface
 * branches. The fixture owns one reference to a Probe and keeps raw pointers to two of its
 * sub-objects; the tests take and drop references through them and read the count back with
 * CountOf. The Probe's destructor sets a flag in the fixture, which shows the moment the last
 * reference goes.
 */
#include "plugin/abi/interfaces.h"
#include "plugin/abi/ptr.h"
#include "plugin/abi/ref_counted.h"

#include <gtest/gtest.h>

namespace
{
// A factory (three levels of interfaces) that also is a timer handler: enough
// to see which sub-object each ID hands out.
class Probe final : public Varo::RefCounted<Vst::IPluginFactory3, Vst::ITimerHandler>
{
public:
  explicit Probe(bool& destroyed) : destroyed(destroyed) {}
  ~Probe() override { destroyed = true; }

  Vst::tresult getFactoryInfo(Vst::PFactoryInfo*) override { return Vst::kResultOk; }
  Vst::int32 countClasses() override { return 0; }
  Vst::tresult getClassInfo(Vst::int32, Vst::PClassInfo*) override { return Vst::kResultFalse; }
  Vst::tresult createInstance(Vst::FIDString, Vst::FIDString, void**) override { return Vst::kNoInterface; }
  Vst::tresult getClassInfo2(Vst::int32, Vst::PClassInfo2*) override { return Vst::kResultFalse; }
  Vst::tresult getClassInfoUnicode(Vst::int32, Vst::PClassInfoW*) override { return Vst::kResultFalse; }
  Vst::tresult setHostContext(Vst::FUnknown*) override { return Vst::kNotImplemented; }
  void onTimer() override {}

private:
  bool& destroyed;
};

// release returns the count that remains, so a matched pair of calls reads it without changing it:
// with one owner it goes 1, 2, 1 and gives 1. The object must be alive.
Vst::uint32 CountOf(Vst::FUnknown* object)
{
  object->addRef();
  return object->release();
}

class RefCountedTest : public testing::Test
{
protected:
  // Comes before the probe so that it is destroyed after it: the Probe's destructor still writes
  // to this flag.
  bool destroyed = false;
  Varo::Ptr<Probe> probe = Varo::MakeObject<Probe>(destroyed);
  Vst::IPluginFactory3* factory = probe.get();
  Vst::ITimerHandler* timer = probe.get();
};

TEST_F(RefCountedTest, EachIdHandsOutItsSubObjectWithAReference)
{
  const struct
  {
    Vst::Uid iid;
    void* expected;
  } cases[] = {
    {Vst::FUnknown::iid, static_cast<Vst::FUnknown*>(factory)},
    {Vst::IPluginFactory::iid, static_cast<Vst::IPluginFactory*>(factory)},
    {Vst::IPluginFactory2::iid, static_cast<Vst::IPluginFactory2*>(factory)},
    {Vst::IPluginFactory3::iid, factory},
    {Vst::ITimerHandler::iid, timer},
  };
  // With equal addresses the table could not tell the right sub-object from the wrong one.
  ASSERT_NE(static_cast<void*>(timer), static_cast<void*>(factory));
  for (const auto& entry : cases)
  {
    void* object = nullptr;
    ASSERT_EQ(probe->queryInterface(entry.iid, &object), Vst::kResultOk);
    EXPECT_EQ(object, entry.expected);
    EXPECT_EQ(CountOf(factory), 2u);
    // Gives back the reference from queryInterface, so the next entry expects 2 again.
    probe->release();
  }
}

TEST_F(RefCountedTest, UnknownIdIsRefusedAndClearsTheResult)
{
  // Starts non-null so that the clearing can be seen.
  void* object = probe.get();
  EXPECT_EQ(timer->queryInterface(Vst::IComponent::iid, &object), Vst::kNoInterface);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(timer->queryInterface(Vst::IComponent::iid, nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(CountOf(timer), 1u);
}

TEST_F(RefCountedTest, ReleasingTheLastReferenceThroughAnyInterfaceDeletes)
{
  // After detach the fixture no longer owns the reference, so this test has to bring the count to
  // zero itself.
  Vst::ITimerHandler* other = probe.detach();
  other->addRef();
  EXPECT_EQ(other->release(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(other->release(), 0u);
  EXPECT_TRUE(destroyed);
}

TEST_F(RefCountedTest, PtrAdoptsOrSharesAsAsked)
{
  {
    auto shared = Varo::Ptr<Vst::IPluginFactory3>::share(factory);
    EXPECT_EQ(CountOf(factory), 2u);
    Varo::Ptr<Vst::IPluginFactory3> copy = shared;
    EXPECT_EQ(CountOf(factory), 3u);
    Varo::Ptr<Vst::IPluginFactory3> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(CountOf(factory), 3u);
    Varo::Ptr<Vst::FUnknown> base = moved;
    // Four owners: the fixture's probe, shared, moved and base.
    EXPECT_EQ(CountOf(factory), 4u);
  }
  EXPECT_EQ(CountOf(factory), 1u);

  // adopt takes over this reference without adding one, so the count is 2 inside the block and 1
  // after it.
  factory->addRef();
  {
    auto adopted = Varo::Ptr<Vst::IPluginFactory3>::adopt(factory);
    EXPECT_EQ(CountOf(factory), 2u);
  }
  EXPECT_EQ(CountOf(factory), 1u);
  probe.reset();
  EXPECT_TRUE(destroyed);
}

TEST_F(RefCountedTest, QueryGivesAnOwnedInterfaceOrNothing)
{
  Varo::Ptr<Vst::ITimerHandler> found = probe.query<Vst::ITimerHandler>();
  ASSERT_TRUE(found);
  EXPECT_EQ(found.get(), timer);
  EXPECT_EQ(CountOf(timer), 2u);
  EXPECT_FALSE(probe.query<Vst::IConnectionPoint>());
  EXPECT_FALSE(Varo::Ptr<Vst::IComponent>().query<Vst::FUnknown>());
  found.reset();
  EXPECT_EQ(CountOf(timer), 1u);
}
} // namespace
