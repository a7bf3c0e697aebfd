/*
 * Holds the expected facts about two built plug-in modules, VaroExpander and VaroGate, as a table
 * that tests can compare with what a module reports. The table is built on first use and then
 * shared, unchanged, for the rest of the program. Lookup by name and the choice of class ID bytes
 * both work from its entries.
 */
#include "support/module_descriptions.h"

#include <stdexcept>

namespace Varo::Testing
{
namespace
{
std::vector<ModuleDescription> Describe()
{
  using namespace Vst;
  // Designated initialisers must keep the order in which the struct declares its members, so a new
  // field goes in at its declared place. The two IDs hold the same 16 bytes: the first four are
  // reversed and the next two pairs swapped (0D E7 AE F2 becomes F2 AE E7 0D), while the last
  // eight stay as they are.
  ModuleDescription expander{
    .name = "VaroExpander",
    .module_path = VARO_EXPANDER_MODULE_PATH,
    .bundle_file = VARO_EXPANDER_BUNDLE_FILE,
    .com_class_id = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33},
    .class_id = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33},
    // Its factory has reported this version since it first shipped.
    .class_version = "1.0.1",
    .class_vendor = "",
    .interfaces = {FUnknown::iid, IPluginBase::iid, IComponent::iid, IAudioProcessor::iid, IEditController::iid,
                   IEditController2::iid, IUnitInfo::iid},
    .refused_interfaces = {IConnectionPoint::iid, IMidiMapping::iid, IPluginFactory::iid},
    .buses = {{kInput, 0, "Main Input", kMain, kDefaultActive, 1, kMono},
              {kOutput, 0, "Output", kMain, kDefaultActive, 1, kMono}},
    .main_channels = 1,
    .latency = 0,
    .tail = 0,
    .parameter_count = 7,
    .automated = {0, 1, 2, 3, 4},
    .bypass = 0x62706173,
    .unknown = {5, 9, 77},
    .state_side = StateSide::controller,
    .state_size = 44,
    .view_width = 369,
    .view_height = 100,
    .view_resizable = false,
  };
  // The state size follows the layout that GateStateOf writes: 12 bytes of magic, version and
  // count, then 12 for each ID and value pair, so 21 pairs give 264 bytes.
  ModuleDescription gate{
    .name = "VaroGate",
    .module_path = VARO_GATE_MODULE_PATH,
    .bundle_file = VARO_GATE_BUNDLE_FILE,
    .com_class_id = {0x54, 0xEF, 0xF5, 0xC5, 0x94, 0x1C, 0x76, 0x49, 0x84, 0x6D, 0x11, 0x7B, 0x56, 0xA4, 0x66, 0x80},
    .class_id = {0xC5, 0xF5, 0xEF, 0x54, 0x1C, 0x94, 0x49, 0x76, 0x84, 0x6D, 0x11, 0x7B, 0x56, 0xA4, 0x66, 0x80},
    .class_version = VARO_PROJECT_VERSION,
    .class_vendor = "Ketterwood",
    .interfaces = {FUnknown::iid, IPluginBase::iid, IComponent::iid, IAudioProcessor::iid, IEditController::iid,
                   IUnitInfo::iid},
    .refused_interfaces = {IConnectionPoint::iid, IMidiMapping::iid, IPluginFactory::iid, IEditController2::iid},
    .buses = {{kInput, 0, "Input", kMain, kDefaultActive, 2, kStereo},
              {kInput, 1, "Sidechain", kAux, 0, 2, kStereo},
              {kOutput, 0, "Output", kMain, kDefaultActive, 2, kStereo}},
    .main_channels = 2,
    .latency = 0,
    .tail = 0,
    .parameter_count = 29,
    // Threshold to Release.
    .automated = {0, 1, 2, 3, 4, 5, 6, 7},
    .bypass = 19,
    .unknown = {22, 50, 99, 106, 0xFFFFFFFF},
    .state_side = StateSide::component,
    .state_size = 12 + 21 * 12,
    .view_width = 640,
    .view_height = 360,
    .view_resizable = true,
  };
  return {expander, gate};
}
} // namespace

const std::vector<ModuleDescription>& ModuleDescriptions()
{
  // Initialised once, even if threads race to the first call; references into it stay valid until
  // static destruction.
  static const std::vector<ModuleDescription> modules = Describe();
  return modules;
}

// The match is exact and case-sensitive, and an unknown name throws rather than returning an empty
// description.
const ModuleDescription& DescriptionOf(std::string_view name)
{
  for (const ModuleDescription& module : ModuleDescriptions())
  {
    if (module.name == name)
    {
      return module;
    }
  }
  throw std::invalid_argument("no module of that name");
}

std::vector<std::uint8_t> ClassIdBytes(const ModuleDescription& module)
{
  // The layout flag must match the one the module was built with, since the two forms differ in
  // their first eight bytes.
  const std::array<std::uint8_t, 16>& bytes = Vst::kComIdLayout ? module.com_class_id : module.class_id;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
} // namespace Varo::Testing
