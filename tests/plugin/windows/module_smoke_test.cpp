// Loads the built module the way a Windows host does and checks the first
// things a host sees: the entry points, the factory, its one class, and an
// instance with a controller. The module's path is the program's argument.
#include "plugin/windows/expected_editor_images.h"

#include "plugin/abi/icomponent.h"
#include "plugin/abi/iedit_controller.h"
#include "plugin/abi/iplugin_factory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::string module_path;

using Bytes = std::array<std::uint8_t, 16>;

// {F2AEE70D-00DE-4F4E-4B74-77646E336C33} as a Windows host has it in memory.
constexpr Bytes class_id = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                            0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33};
// The same ID with every value big-endian: what a build with the wrong byte
// layout would answer to.
constexpr Bytes class_id_big_endian = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                       0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33};
constexpr Vst::tresult windows_no_interface = static_cast<Vst::tresult>(0x80004002u);

Bytes BytesOf(const Vst::char8* bytes)
{
  Bytes copy{};
  std::transform(bytes, bytes + copy.size(), copy.begin(),
                 [](Vst::char8 byte) { return static_cast<std::uint8_t>(byte); });
  return copy;
}

const Vst::char8* IdOf(const Bytes& bytes)
{
  return reinterpret_cast<const Vst::char8*>(bytes.data());
}

class LoadedModule : public testing::Test
{
protected:
  void SetUp() override
  {
    module = LoadLibraryA(module_path.c_str());
    ASSERT_NE(module, nullptr) << module_path << ": LoadLibrary failed with error " << GetLastError();
    const auto init = Entry<bool (*)()>("InitDll");
    ASSERT_NE(init, nullptr);
    ASSERT_TRUE(init());
    const auto get_factory = Entry<Vst::IPluginFactory* (*)()>("GetPluginFactory");
    ASSERT_NE(get_factory, nullptr);
    factory = get_factory();
    ASSERT_NE(factory, nullptr);
  }

  void TearDown() override
  {
    if (module == nullptr)
    {
      return;
    }
    if (factory != nullptr)
    {
      EXPECT_EQ(factory->release(), 0u);
    }
    const auto exit = Entry<bool (*)()>("ExitDll");
    EXPECT_NE(exit, nullptr);
    if (exit != nullptr)
    {
      EXPECT_TRUE(exit());
    }
    EXPECT_TRUE(FreeLibrary(module));
  }

  template <typename Function>
  Function Entry(const char* name) const
  {
    // Through the generic function type, which converts to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }

  HMODULE module = nullptr;
  Vst::IPluginFactory* factory = nullptr;
};

TEST_F(LoadedModule, FactoryDeclaresTheOneClassWithItsComId)
{
  Vst::PFactoryInfo factory_info{};
  ASSERT_EQ(factory->getFactoryInfo(&factory_info), Vst::kResultOk);
  EXPECT_STREQ(factory_info.vendor, "Ketterwood");
  EXPECT_EQ(factory_info.flags, 16);

  ASSERT_EQ(factory->countClasses(), 1);
  Vst::PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), Vst::kResultOk);
  EXPECT_EQ(BytesOf(info.cid), class_id);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "VaroExpander");
}

TEST_F(LoadedModule, UnknownClassIdIsRefusedWithTheWindowsNoInterfaceCode)
{
  constexpr Bytes unknown_ids[] = {class_id_big_endian, Bytes{}};
  for (const Bytes& unknown : unknown_ids)
  {
    // Not null beforehand, so that clearing it shows.
    void* object = &object;
    EXPECT_EQ(factory->createInstance(IdOf(unknown), Vst::IComponent::iid, &object), windows_no_interface);
    EXPECT_EQ(object, nullptr);
  }
}

TEST_F(LoadedModule, InstanceOffersAnEditController)
{
  void* object = nullptr;
  ASSERT_EQ(factory->createInstance(IdOf(class_id), Vst::IComponent::iid, &object), Vst::kResultOk);
  ASSERT_NE(object, nullptr);
  auto* component = static_cast<Vst::IComponent*>(object);

  void* controller_object = nullptr;
  ASSERT_EQ(component->queryInterface(Vst::IEditController::iid, &controller_object), Vst::kResultOk);
  ASSERT_NE(controller_object, nullptr);
  auto* controller = static_cast<Vst::IEditController*>(controller_object);
  EXPECT_EQ(controller->release(), 1u);
  EXPECT_EQ(component->release(), 0u);
}

// The editor finds its images among the module's own resources.
TEST_F(LoadedModule, CarriesTheEditorImagesAsPngResources)
{
  for (const Varo::Testing::EditorImage& image : Varo::Testing::editor_images)
  {
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(image.id), "PNG");
    ASSERT_NE(resource, nullptr) << image.file;
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
    ASSERT_NE(bytes, nullptr) << image.file;
    const std::vector<std::uint8_t> stored(bytes, bytes + SizeofResource(module, resource));
    EXPECT_EQ(stored, Varo::Testing::CommittedBytes(image)) << image.file;
  }
}
} // namespace

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
    return 2;
  }
  // Windows paths take backslashes; CMake hands over forward ones.
  module_path = argv[1];
  std::replace(module_path.begin(), module_path.end(), '/', '\\');
  return RUN_ALL_TESTS();
}
