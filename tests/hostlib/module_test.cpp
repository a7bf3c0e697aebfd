/*
 * Checks how a module is found, loaded, asked for its classes and unloaded, using the fake module
 * built for the tests. Loading starts the module and then gets its factory; destroying the Module
 * releases the factory and then stops the module. Failures surface as HostError, and the tests
 * look into its message for the file, class or reason at fault.
 */
#include "hostlib/module.h"

#include "hostlib/fake_module_events.h"
#include "hostlib/host_error.h"
#include "hostlib/uid_text.h"
#include "plugin/abi/abi_text.h"
#include "plugin/abi/interfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Varo::HostError;
using Varo::Module;
using Strings = std::vector<std::string>;

// The message of the HostError that loading `path` throws.
std::string LoadError(const std::filesystem::path& path)
{
  try
  {
    Module module(path);
  }
  catch (const HostError& error)
  {
    return error.what();
  }
  // Holds none of the reasons the tests search for, so a load that wrongly succeeds fails the
  // comparison.
  return "no error";
}

TEST(ModuleBinaryPath, FindsTheBinaryInsideABundleFolderOnly)
{
  const std::filesystem::path bundle = std::filesystem::temp_directory_path() / "Varo Module Path Test x64.vst3";
  // Creates the outer folder alone. The expected path inside it does not exist, so the binary's
  // path must be built from the folder's name and not found by searching.
  std::filesystem::create_directories(bundle);
  const std::filesystem::path inside = bundle / "Contents" / "arch" / "Varo Module Path Test x64.ext";
  const struct
  {
    // A trailing separator must not change the answer, although such a path has an empty file
    // name. A path that is not a folder, be it a binary or something absent, comes back as it was
    // given.
    std::filesystem::path path;
    std::filesystem::path binary;
  } cases[] = {
    {bundle, inside},
    {bundle / "", inside},
    {VARO_FAKE_MODULE_BINARY, VARO_FAKE_MODULE_BINARY},
    {bundle.parent_path() / "Absent.vst3", bundle.parent_path() / "Absent.vst3"},
  };
  for (const auto& entry : cases)
  {
    EXPECT_EQ(Varo::ModuleBinaryPath(entry.path, "arch", ".ext"), entry.binary) << entry.path;
  }
  std::filesystem::remove(bundle);
}

TEST(Module, LoadsFromTheBundleFolderOrTheBinaryItself)
{
  const std::filesystem::path bundle = VARO_FAKE_MODULE_BUNDLE;
  for (const std::filesystem::path& path : {bundle, bundle / "", std::filesystem::path(VARO_FAKE_MODULE_BINARY)})
  {
    Module module(path);
    EXPECT_TRUE(std::filesystem::equivalent(module.binary_path(), VARO_FAKE_MODULE_BINARY)) << path;
    EXPECT_EQ(Varo::FieldText(module.FactoryInfo().vendor), "Varo Tests") << path;
  }
}

TEST(Module, StartsTheModuleBeforeTheFactoryAndStopsItAfterReleasingIt)
{
  // Declared outside the block so that it outlives the module and can still be read after the
  // unloading.
  Varo::Testing::FakeModuleEvents events;
  {
    Module module(VARO_FAKE_MODULE_BUNDLE);
    events.Listen(module);
    // Both events happened before Listen was called, so the module has to hand over what it
    // reported earlier.
    EXPECT_EQ(events.events(), (Strings{"entry", "factory"}));
  }
  EXPECT_EQ(events.events(), (Strings{"entry", "factory", "factory released", "exit"}));
}

TEST(Module, ListsClassesAndFindsOneByCategory)
{
  Module module(VARO_FAKE_MODULE_BUNDLE);
  const std::vector<Vst::PClassInfo> classes = module.Classes();
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(Varo::FieldText(classes[1].name), "Gain");
  EXPECT_TRUE(Vst::SameUid(module.FindClass("Audio Module Class"), classes[1].cid));
  // The category must match as a whole; a leading part of it finds nothing and throws.
  EXPECT_THROW(module.FindClass("Audio Module"), HostError);
}

using ModuleObjects = Varo::Testing::FakeModuleTest;

TEST_F(ModuleObjects, AreCreatedByClassOrTheFailureIsExplained)
{
  const Vst::Uid gain = module->FindClass(Vst::kVstAudioEffectClass);
  {
    // The inner block releases the processor before the events are compared, which puts "component
    // released" in the list.
    auto processor = module->CreateInstance<Vst::IAudioProcessor>(gain);
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->getLatencySamples(), 0u);
  }
  EXPECT_EQ(events.events(), (Strings{"entry", "factory", "create", "component released"}));

  const Vst::Uid unknown = Vst::MakeUid(1, 2, 3, 4);
  try
  {
    module->CreateInstance<Vst::IComponent>(unknown);
    // Reached when nothing was thrown. EXPECT_THROW would not do here, because the message must
    // also contain the class ID as text.
    ADD_FAILURE() << "created an unknown class";
  }
  catch (const HostError& error)
  {
    EXPECT_NE(std::string(error.what()).find(Varo::UidText(unknown)), std::string::npos) << error.what();
  }
  // The class exists but does not offer this interface, which is an error as well.
  EXPECT_THROW(module->CreateInstance<Vst::IEditController>(gain), HostError);
}

TEST(Module, LoadFailuresNameTheFileAndTheReason)
{
  const struct
  {
    std::filesystem::path path;
    std::string reason;
  } cases[] = {
    {std::filesystem::path(VARO_FAKE_MODULE_BUNDLE).parent_path() / "Missing.vst3", "No module binary"},
    {VARO_EMPTY_MODULE, "does not export"},
    {VARO_REFUSING_MODULE, "refused to start"},
  };
  for (const auto& entry : cases)
  {
    const std::string message = LoadError(entry.path);
    EXPECT_NE(message.find(entry.reason), std::string::npos) << message;
    EXPECT_NE(message.find(entry.path.filename().string()), std::string::npos) << message;
  }
}
} // namespace
