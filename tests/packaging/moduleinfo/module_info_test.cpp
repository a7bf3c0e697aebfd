// Reads a built module's Contents/Resources/moduleinfo.json as a scanning host
// does, then loads the module and checks every field against what its factory
// reports.
//   varo_module_info_tests NAME BUNDLE [GTEST_OPTION...]
#include "hostlib/module.h"
#include "plugin/abi/abi_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace Varo::Testing
{
namespace
{
// Set by main from the command line before the tests run.
std::string module_name;
std::filesystem::path bundle;

// The file is parsed and the module loaded once for the whole suite, and the tests just read the
// shared results.
class ModuleInfo : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    std::ifstream file(bundle / "Contents" / "Resources" / "moduleinfo.json", std::ios::binary);
    ASSERT_TRUE(file) << "no moduleinfo.json in " << bundle;
    std::stringstream text;
    text << file.rdbuf();
    // Throws on malformed JSON. The parser is strict by default, so comments and trailing commas
    // are errors too.
    info = nlohmann::json::parse(text.str());
    module = std::make_shared<Module>(bundle);
  }

  // Lets go of the suite's module here instead of leaving it to the destruction of static objects
  // at exit.
  static void TearDownTestSuite() { module.reset(); }

  // The text of a field hosts look up by name; fails the test when it is absent.
  static std::string Text(const nlohmann::json& object, const char* key)
  {
    // A check that does not end the test, since this function must return a value; the caller goes
    // on with an empty text.
    EXPECT_TRUE(object.contains(key) && object.at(key).is_string()) << key;
    return object.contains(key) && object.at(key).is_string() ? object.at(key).get<std::string>() : "";
  }

  static inline nlohmann::json info;
  static inline std::shared_ptr<const Module> module;
};

// "CID": the four 32-bit values as 32 upper-case hexadecimal digits, the same
// on every platform; the factory gives the ID in the platform's byte layout.
Vst::Uid IdFromText(const std::string& text)
{
  EXPECT_EQ(text.size(), 32u) << text;
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
  Vst::uint32 words[4]{};
  // The length is tested again because a failed EXPECT does not stop the function, and cutting up
  // a shorter text could throw. The words then stay zero. Otherwise each 8 digits make one word:
  // "000000010203A0B00000000AFFFFFFFF" gives 0x1, 0x0203A0B0, 0xA and 0xFFFFFFFF.
  for (size_t i = 0; i < 4 && text.size() == 32; ++i)
  {
    words[i] = static_cast<Vst::uint32>(std::stoul(text.substr(8 * i, 8), nullptr, 16));
  }
  return Vst::MakeUid(words[0], words[1], words[2], words[3]);
}

TEST_F(ModuleInfo, NamesTheModuleAsItsBundleAndTheVersionOfItsClasses)
{
  EXPECT_EQ(Text(info, "Name"), module_name);
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix
  // and lets the folder's extension follow.
  EXPECT_EQ(bundle.filename().string().rfind(module_name, 0), 0u) << bundle;

  // The version is in the extended class record, which needs the second factory interface; the
  // query is empty if the factory lacks it.
  Ptr<Vst::IPluginFactory2> factory = Ptr<Vst::IPluginFactory>::share(module->factory()).query<Vst::IPluginFactory2>();
  ASSERT_TRUE(factory);
  Vst::PClassInfo2 record{};
  // The file has one version for the module, and it is compared with that of the first class. The
  // other classes are checked against their own entries further down.
  ASSERT_EQ(factory->getClassInfo2(0, &record), Vst::kResultOk);
  EXPECT_EQ(Text(info, "Version"), FieldText(record.version));
}

TEST_F(ModuleInfo, FactoryInfoIsTheFactorysRecord)
{
  const Vst::PFactoryInfo record = module->FactoryInfo();
  ASSERT_TRUE(info.contains("Factory Info"));
  const nlohmann::json& factory = info.at("Factory Info");
  EXPECT_EQ(Text(factory, "Vendor"), FieldText(record.vendor));
  EXPECT_EQ(Text(factory, "URL"), FieldText(record.url));
  EXPECT_EQ(Text(factory, "E-Mail"), FieldText(record.email));

  ASSERT_TRUE(factory.contains("Flags"));
  const nlohmann::json& flags = factory.at("Flags");
  // Each named flag must be present as a boolean, even when it is false, and agree with its bit in
  // the factory's flags.
  const std::pair<const char*, Vst::int32> bits[] = {
    {"Unicode", Vst::kUnicode}, {"Classes Discardable", 1}, {"Component Non Discardable", 8}};
  for (const auto& [name, bit] : bits)
  {
    ASSERT_TRUE(flags.contains(name) && flags.at(name).is_boolean()) << name;
    EXPECT_EQ(flags.at(name).get<bool>(), (record.flags & bit) != 0) << name;
  }
}

TEST_F(ModuleInfo, ClassesAreTheFactorysClassesInOrder)
{
  Ptr<Vst::IPluginFactory2> factory = Ptr<Vst::IPluginFactory>::share(module->factory()).query<Vst::IPluginFactory2>();
  ASSERT_TRUE(factory);
  const std::string factory_vendor(FieldText(module->FactoryInfo().vendor));
  ASSERT_TRUE(info.contains("Classes") && info.at("Classes").is_array());
  const nlohmann::json& classes = info.at("Classes");
  // With equal counts, the same index can be used on both sides in the loop, which is what ties
  // the order down.
  ASSERT_EQ(classes.size(), static_cast<size_t>(factory->countClasses()));
  for (size_t index = 0; index < classes.size(); ++index)
  {
    SCOPED_TRACE("class " + std::to_string(index));
    const nlohmann::json& entry = classes[index];
    Vst::PClassInfo2 record{};
    ASSERT_EQ(factory->getClassInfo2(static_cast<Vst::int32>(index), &record), Vst::kResultOk);

    const Vst::Uid id = IdFromText(Text(entry, "CID"));
    // MakeUid has put the ID into the platform's byte layout, so it can be compared with the
    // factory's bytes.
    EXPECT_TRUE(Vst::SameUid(id, record.cid));
    EXPECT_EQ(Text(entry, "Category"), FieldText(record.category));
    EXPECT_EQ(Text(entry, "Name"), FieldText(record.name));
    // A class without a vendor of its own is shown with the factory's.
    const std::string_view vendor = FieldText(record.vendor);
    EXPECT_EQ(Text(entry, "Vendor"), vendor.empty() ? factory_vendor : std::string(vendor));
    EXPECT_EQ(Text(entry, "Version"), FieldText(record.version));
    EXPECT_EQ(Text(entry, "SDKVersion"), FieldText(record.sdkVersion));

    ASSERT_TRUE(entry.contains("Sub Categories") && entry.at("Sub Categories").is_array());
    // The file lists the parts separately while the factory has them in one text, so they are
    // joined again: "A" and "B" become "A|B", and an empty list becomes an empty text.
    std::string joined;
    for (const nlohmann::json& part : entry.at("Sub Categories"))
    {
      ASSERT_TRUE(part.is_string());
      joined += (joined.empty() ? "" : "|") + part.get<std::string>();
    }
    EXPECT_EQ(joined, FieldText(record.subCategories));

    // A negative number fails here before it could be converted to an unsigned one. The
    // cardinality below is signed, so there any integer is accepted.
    ASSERT_TRUE(entry.contains("Class Flags") && entry.at("Class Flags").is_number_unsigned());
    EXPECT_EQ(entry.at("Class Flags").get<Vst::uint32>(), record.classFlags);
    ASSERT_TRUE(entry.contains("Cardinality") && entry.at("Cardinality").is_number_integer());
    EXPECT_EQ(entry.at("Cardinality").get<Vst::int32>(), record.cardinality);
    // Pictures of the editor are optional; if listed, each names its file.
    ASSERT_TRUE(entry.contains("Snapshots") && entry.at("Snapshots").is_array());
    for (const nlohmann::json& snapshot : entry.at("Snapshots"))
    {
      // Paths are relative to the Resources folder. An entry without a path yields the folder
      // itself, which is not a regular file, so that fails as well.
      EXPECT_TRUE(std::filesystem::is_regular_file(bundle / "Contents" / "Resources" / Text(snapshot, "Path")));
    }
  }
}

TEST_F(ModuleInfo, CompatibilityIsAListWhenGiven)
{
  // The key may be missing altogether, and the test then passes without checking anything.
  if (info.contains("Compatibility"))
  {
    EXPECT_TRUE(info.at("Compatibility").is_array());
  }
}
} // namespace
} // namespace Varo::Testing

int main(int argc, char** argv)
{
  // Removes the options it knows from argv, so the count below covers the program's name and its
  // two own arguments.
  testing::InitGoogleTest(&argc, argv);
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: varo_module_info_tests NAME BUNDLE [GTEST_OPTION...]\n");
    // Differs from the 1 that RUN_ALL_TESTS returns for failed tests, so a wrong call can be told
    // apart.
    return 2;
  }
  // Both must be set before the tests start, as the suite's set-up opens the bundle.
  Varo::Testing::module_name = argv[1];
  Varo::Testing::bundle = argv[2];
  return RUN_ALL_TESTS();
}
