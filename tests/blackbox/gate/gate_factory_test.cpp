/*
 * Checks what a host reads from the plug-in's factory before and while creating the gate: the
 * vendor record, the class records, the interfaces it can be created as, and the separate
 * controller it does not have. The factory tests need no instance and work on the shared module,
 * while the last test uses the fixture. Output records are mostly filled with 0xAB first, so a
 * field the factory leaves unwritten cannot pass for a zero.
 */
#include "gate_fixture.h"

#include "blackbox/record_bytes.h"

#include "host/vst3/text.h"

#include <cstring>

namespace Varo::Testing
{
namespace
{
Vst::PClassInfo2 ExpectedClassRecord()
{
  // Starts zeroed so that the bytes after each text are zero as well, which the comparison of
  // whole records depends on.
  Vst::PClassInfo2 expected{};
  const std::vector<std::uint8_t> id = GateClassIdBytes();
  std::memcpy(expected.cid, id.data(), 16);
  expected.cardinality = 0x7FFFFFFF;
  CopyText("Audio Module Class", expected.category);
  CopyText("VaroGate", expected.name);
  expected.classFlags = 2;
  CopyText("Fx|Dynamics", expected.subCategories);
  CopyText("Ketterwood", expected.vendor);
  CopyText(VARO_PROJECT_VERSION, expected.version);
  CopyText("VST 3.6.0", expected.sdkVersion);
  return expected;
}

// Queries the module's factory for its newest interface, which also reaches the older record
// calls. The result has to be tested before use.
Ptr<Vst::IPluginFactory3> Factory3()
{
  return Ptr<Vst::IPluginFactory>::share(GateModule()->factory()).query<Vst::IPluginFactory3>();
}

TEST(GateFactory, ReportsTheVendorAndOneUnicodeClass)
{
  Vst::PFactoryInfo info;
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(GateModule()->factory()->getFactoryInfo(&info), Vst::kResultOk);
  EXPECT_STREQ(info.vendor, "Ketterwood");
  EXPECT_STREQ(info.url, "https://www.ketterwood.com");
  EXPECT_STREQ(info.email, "support@ketterwood.com");
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(GateModule()->factory()->countClasses(), 1);
}

TEST(GateFactory, ClassRecordsMatchByteForByte)
{
  Ptr<Vst::IPluginFactory3> factory = Factory3();
  ASSERT_TRUE(factory);
  const Vst::PClassInfo2 expected = ExpectedClassRecord();

  Vst::PClassInfo info;
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(factory->getClassInfo(0, &info), Vst::kResultOk);
  EXPECT_EQ(std::vector<std::uint8_t>(info.cid, info.cid + 16), GateClassIdBytes());
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "VaroGate");
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);

  Vst::PClassInfo2 info2;
  std::memset(&info2, 0xAB, sizeof(info2));
  ASSERT_EQ(factory->getClassInfo2(0, &info2), Vst::kResultOk);
  // Compares the whole record, including the space behind each text, so 0xAB bytes left there
  // would fail.
  EXPECT_EQ(BytesOf(info2), BytesOf(expected));

  Vst::PClassInfoW unicode;
  std::memset(&unicode, 0xAB, sizeof(unicode));
  ASSERT_EQ(factory->getClassInfoUnicode(0, &unicode), Vst::kResultOk);
  EXPECT_EQ(std::vector<std::uint8_t>(unicode.cid, unicode.cid + 16), GateClassIdBytes());
  EXPECT_EQ(NarrowText(unicode.name), "VaroGate");
  EXPECT_EQ(NarrowText(unicode.vendor), "Ketterwood");
  EXPECT_EQ(NarrowText(unicode.version), VARO_PROJECT_VERSION);
  EXPECT_EQ(NarrowText(unicode.sdkVersion), "VST 3.6.0");
  // Subcategories stay 8-bit text even in the Unicode record, so they need no narrowing.
  EXPECT_STREQ(unicode.subCategories, "Fx|Dynamics");

  // With a single class, 1 is the first index past the end.
  EXPECT_EQ(factory->getClassInfo(1, &info), Vst::kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(-1, &info2), Vst::kInvalidArgument);
}

TEST(GateFactory, CreatesTheClassAsEachOfItsInterfacesAndNothingElse)
{
  // The byte vector is a temporary that ends with this statement, so class_id has to hold its own
  // copy.
  const Vst::Uid class_id = Vst::CopyUid(reinterpret_cast<const char*>(GateClassIdBytes().data()));
  for (const Vst::Uid& interface_id : {Vst::IComponent::iid, Vst::IAudioProcessor::iid, Vst::IEditController::iid,
                                       Vst::IPluginBase::iid, Vst::FUnknown::iid})
  {
    void* object = nullptr;
    ASSERT_EQ(GateModule()->factory()->createInstance(class_id, interface_id, &object), Vst::kResultOk);
    ASSERT_NE(object, nullptr);
    // A successful createInstance hands its caller one reference. The listed interfaces derive
    // from FUnknown, so this cast can release whichever one was asked for.
    static_cast<Vst::FUnknown*>(object)->release();
  }
  // Starts as a non-null value so that the check below proves the factory cleared it on refusal.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(GateModule()->factory()->createInstance(class_id, Vst::IPlugView::iid, &object), Vst::kNoInterface);
  EXPECT_EQ(object, nullptr);
  // Differs from the gate's ID in the last byte alone, 0x81 for 0x80, so a comparison of fewer
  // than sixteen bytes would be caught.
  const Vst::Uid other = Vst::MakeUid(0xC5F5EF54, 0x1C944976, 0x846D117B, 0x56A46681);
  EXPECT_EQ(GateModule()->factory()->createInstance(other, Vst::IComponent::iid, &object), Vst::kNoInterface);
}

TEST(GateFactory, TheBundleLayoutLoadsAsTheSameModule)
{
  // The copy hosts find in the bundle layout is the module itself.
  Module bundle(VARO_GATE_BUNDLE_FILE);
  ASSERT_EQ(bundle.factory()->countClasses(), 1);
  Vst::PClassInfo info{};
  ASSERT_EQ(bundle.factory()->getClassInfo(0, &info), Vst::kResultOk);
  EXPECT_EQ(std::vector<std::uint8_t>(info.cid, info.cid + 16), GateClassIdBytes());
  PluginInstance instance(std::make_shared<Module>(VARO_GATE_BUNDLE_FILE));
  instance.Initialize();
  EXPECT_EQ(instance.processor()->canProcessSampleSize(Vst::kSample32), Vst::kResultOk);
}

using GateComponent = GateTest;

TEST_F(GateComponent, IsItsOwnControllerAndHasAnEditorView)
{
  Vst::TUID controller_class{};
  // This answer tells a host to ask the component itself for the controller interface.
  EXPECT_EQ(component().getControllerClassId(controller_class), Vst::kNotImplemented);
  EXPECT_FALSE(instance.has_separate_controller());
  ASSERT_NE(instance.controller(), nullptr);
  Vst::IPlugView* view = controller().createView("editor");
  ASSERT_NE(view, nullptr);
  Vst::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), Vst::kResultOk);
  // Checks the 640 to 360 shape and not a fixed size: a height of 540 calls for a width of 960.
  EXPECT_EQ(size.right - size.left, 640 * (size.bottom - size.top) / 360);
  // createView gives the caller a reference, which has to be released here.
  view->release();
  EXPECT_EQ(controller().createView("other"), nullptr);
}
} // namespace
} // namespace Varo::Testing
