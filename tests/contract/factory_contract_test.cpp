// The module's factory as a host reads it: the vendor, the one class and its
// records byte for byte, and what it creates.
#include "contract/module_contract.h"

#include "support/record_bytes.h"

#include "plugin/abi/abi_text.h"

#include <cstring>
#include <utility>

namespace Varo::Testing
{
namespace
{
// Works on the factory of the loaded module and needs no plug-in instance, so it does not build on
// ModuleContract. The helpers are static because they depend only on the test's parameter.
class FactoryContract : public testing::TestWithParam<const ContractModule*>
{
protected:
  static const ModuleDescription& module() { return *GetParam()->module; }
  static std::shared_ptr<const Module> Loaded() { return ModuleOf(*GetParam()); }
  static Vst::IPluginFactory& factory() { return *Loaded()->factory(); }

  static Ptr<Vst::IPluginFactory3> Factory3()
  {
    return Ptr<Vst::IPluginFactory>::share(Loaded()->factory()).query<Vst::IPluginFactory3>();
  }

  // Builds the record the factory must return, from the module's description and the values common
  // to every module. The other class records are checked against parts of this one.
  static Vst::PClassInfo2 ExpectedClassRecord()
  {
    // Zeroed first, so that the bytes behind each text are zero in the expected record too; the
    // comparison covers whole records.
    Vst::PClassInfo2 expected{};
    const std::vector<std::uint8_t> id = ClassIdBytes(module());
    std::memcpy(expected.cid, id.data(), 16);
    expected.cardinality = 0x7FFFFFFF;
    CopyText("Audio Module Class", expected.category);
    CopyText(module().name, expected.name);
    expected.classFlags = 2;
    CopyText("Fx|Dynamics", expected.subCategories);
    CopyText(module().class_vendor, expected.vendor);
    CopyText(module().class_version, expected.version);
    CopyText("VST 3.6.0", expected.sdkVersion);
    return expected;
  }
};

TEST_P(FactoryContract, ReportsTheVendorAndOneUnicodeClass)
{
  Vst::PFactoryInfo info;
  // The fill makes any byte the factory leaves unwritten visible, as neither a terminator nor
  // padding is 0xAB.
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(factory().getFactoryInfo(&info), Vst::kResultOk);
  EXPECT_STREQ(info.vendor, "Ketterwood");
  EXPECT_STREQ(info.url, "https://www.ketterwood.com");
  EXPECT_STREQ(info.email, "support@ketterwood.com");
  EXPECT_EQ(info.flags, 16);
  // Every byte after a text's terminator is zero.
  for (const auto& [text, size] : {std::pair<const char*, size_t>{info.vendor, 64}, {info.url, 256}, {info.email, 128}})
  {
    // A vendor text of ten characters in its field of 64 bytes leaves 54 bytes that must be zero,
    // the terminator among them.
    const size_t length = std::strlen(text);
    EXPECT_GT(length, 0u);
    EXPECT_EQ(std::vector<char>(text + length, text + size), std::vector<char>(size - length, 0));
  }
  // A null record is answered with success here, while getClassInfo refuses one.
  EXPECT_EQ(factory().getFactoryInfo(nullptr), Vst::kResultOk);
  EXPECT_EQ(factory().countClasses(), 1);
}

TEST_P(FactoryContract, ClassRecordsMatchByteForByte)
{
  Ptr<Vst::IPluginFactory3> factory = Factory3();
  ASSERT_TRUE(factory);
  const Vst::PClassInfo2 expected = ExpectedClassRecord();

  Vst::PClassInfo2 info2;
  // Filled with a pattern for the same reason as the factory's record: a byte that was skipped
  // would differ from the expected zero.
  std::memset(&info2, 0xAB, sizeof(info2));
  ASSERT_EQ(factory->getClassInfo2(0, &info2), Vst::kResultOk);
  EXPECT_EQ(BytesOf(info2), BytesOf(expected));

  Vst::PClassInfo info;
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(factory->getClassInfo(0, &info), Vst::kResultOk);
  // The shorter record has the same layout as the start of PClassInfo2, so cutting the expected
  // bytes to its size gives what getClassInfo must write.
  std::vector<std::uint8_t> expected_info = BytesOf(expected);
  expected_info.resize(sizeof(info));
  EXPECT_EQ(BytesOf(info), expected_info);
  EXPECT_EQ(std::vector<std::uint8_t>(info.cid, info.cid + 16), ClassIdBytes(module()));

  Vst::PClassInfoW unicode;
  std::memset(&unicode, 0xAB, sizeof(unicode));
  ASSERT_EQ(factory->getClassInfoUnicode(0, &unicode), Vst::kResultOk);
  // Only the name, vendor and versions are wide in this record. The category and the subcategories
  // stay narrow and are copied as bytes with their zero padding.
  Vst::PClassInfoW expected_unicode{};
  std::memcpy(expected_unicode.cid, expected.cid, 16);
  expected_unicode.cardinality = expected.cardinality;
  std::memcpy(expected_unicode.category, expected.category, 32);
  WidenText(module().name, expected_unicode.name);
  expected_unicode.classFlags = 2;
  std::memcpy(expected_unicode.subCategories, expected.subCategories, 128);
  WidenText(module().class_vendor, expected_unicode.vendor);
  WidenText(module().class_version, expected_unicode.version);
  WidenText("VST 3.6.0", expected_unicode.sdkVersion);
  EXPECT_EQ(BytesOf(unicode), BytesOf(expected_unicode));
}

TEST_P(FactoryContract, OnlyClassIndexZeroExists)
{
  Ptr<Vst::IPluginFactory3> factory = Factory3();
  Vst::PClassInfo info{};
  Vst::PClassInfo2 info2{};
  Vst::PClassInfoW unicode{};
  // With one class, 1 is the first index past the end and -1 the last before the start.
  for (Vst::int32 index : {1, -1})
  {
    EXPECT_EQ(factory->getClassInfo(index, &info), Vst::kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(index, &info2), Vst::kInvalidArgument);
    EXPECT_EQ(factory->getClassInfoUnicode(index, &unicode), Vst::kInvalidArgument);
  }
  // Index 0 is valid here, so the refusal comes from the null record alone.
  EXPECT_EQ(factory->getClassInfo(0, nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(factory->setHostContext(nullptr), Vst::kNotImplemented);
}

TEST_P(FactoryContract, CreatesTheClassByItsIdAsEachOfItsInterfacesOnly)
{
  const std::vector<std::uint8_t> id = ClassIdBytes(module());
  const auto* class_id = reinterpret_cast<const char*>(id.data());
  // One object answers for the component, the processor and the controller, and for the base
  // interfaces they share.
  for (const Vst::Uid& interface_id : {Vst::IComponent::iid, Vst::IAudioProcessor::iid, Vst::IEditController::iid,
                                       Vst::IPluginBase::iid, Vst::FUnknown::iid})
  {
    void* object = nullptr;
    ASSERT_EQ(factory().createInstance(class_id, interface_id, &object), Vst::kResultOk);
    ASSERT_NE(object, nullptr);
    // createInstance hands over a reference, which the test has to give back or the object would
    // outlive the test.
    static_cast<Vst::FUnknown*>(object)->release();
  }
  for (const Vst::Uid& interface_id : {Vst::IConnectionPoint::iid, Vst::IPlugView::iid})
  {
    // Starts as a non-null pointer that is never followed, so the null afterwards shows that the
    // factory cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory().createInstance(class_id, interface_id, &object), Vst::kNoInterface);
    EXPECT_EQ(object, nullptr);
  }

  std::vector<std::uint8_t> other = id;
  // Flipping one bit of the last byte gives an id that differs as little as possible, which shows
  // that all sixteen bytes count.
  other[15] ^= 1;
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory().createInstance(reinterpret_cast<const char*>(other.data()), Vst::IComponent::iid, &object),
            Vst::kNoInterface);
  EXPECT_EQ(object, nullptr);
}

TEST_P(FactoryContract, IsOneObjectWhileReferenced)
{
  using GetFactory = Vst::IPluginFactory* (*)();
  // Looks up the exported function itself, as a host does, to count the references its calls add.
  const auto get_factory = reinterpret_cast<GetFactory>(Loaded()->FindFunction("GetPluginFactory"));
  ASSERT_NE(get_factory, nullptr);
  // The loaded module holds one reference and these two calls raise the count to three, so the
  // releases below return 2 and then 1.
  Vst::IPluginFactory* first = get_factory();
  Vst::IPluginFactory* second = get_factory();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, Loaded()->factory());
  // The host's own reference keeps it: each call added one.
  EXPECT_EQ(first->release(), 2u);
  EXPECT_EQ(second->release(), 1u);
}

TEST_P(FactoryContract, AnswersItsOwnInterfacesOnly)
{
  for (const Vst::Uid& iid :
       {Vst::FUnknown::iid, Vst::IPluginFactory::iid, Vst::IPluginFactory2::iid, Vst::IPluginFactory3::iid})
  {
    void* object = nullptr;
    ASSERT_EQ(factory().queryInterface(iid, &object), Vst::kResultOk);
    // The address must be the same for each interface, since the factory interfaces extend one
    // another in a single line.
    EXPECT_EQ(object, &factory());
    // Gives back the reference queryInterface added, so the count ends where it began.
    factory().release();
  }
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory().queryInterface(Vst::IComponent::iid, &object), Vst::kNoInterface);
  EXPECT_EQ(object, nullptr);
}

TEST_P(FactoryContract, TheBundleLayoutLoadsAsTheSameModule)
{
  // The copy hosts find in the bundle layout is the module itself.
  Module bundle(module().bundle_file);
  // Asserted before the class is read, since the record at index 0 means nothing without a class.
  ASSERT_EQ(bundle.factory()->countClasses(), 1);
  Vst::PClassInfo info{};
  ASSERT_EQ(bundle.factory()->getClassInfo(0, &info), Vst::kResultOk);
  EXPECT_EQ(std::vector<std::uint8_t>(info.cid, info.cid + 16), ClassIdBytes(module()));
  // Loads the file again and takes a plug-in through creation and initialisation, which shows that
  // the copy works as well as lists its class.
  PluginInstance instance(std::make_shared<Module>(module().bundle_file));
  instance.Initialize();
  EXPECT_EQ(instance.processor()->canProcessSampleSize(Vst::kSample32), Vst::kResultOk);
}

INSTANTIATE_TEST_SUITE_P(Modules, FactoryContract, testing::ValuesIn(EveryModule()), ModuleName);
} // namespace
} // namespace Varo::Testing
