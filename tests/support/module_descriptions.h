#pragma once

#include "plugin/abi/interfaces.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Varo::Testing
{
// One audio bus as the module's component describes it, with the
// arrangement it starts with.
struct BusFacts
{
  Vst::BusDirection direction;
  Vst::int32 index;
  const char* name;
  Vst::BusType type;
  Vst::uint32 flags;
  Vst::int32 channels;
  Vst::SpeakerArrangement arrangement;
};

// Which half of the object carries the settings a host saves with getState
// and setState; the controller's setComponentState reads the same bytes.
enum class StateSide
{
  controller,
  component
};

// What the suites that run over every module know of one: where it is built,
// its factory's class, its component's interfaces and buses, the roles a few
// of its parameter IDs play, and its state.
struct ModuleDescription
{
  const char* name;
  // As hosts are given it, and the copy in the bundle layout (on Linux the
  // bundle is the module).
  std::string module_path;
  std::string bundle_file;

  // The class ID in the COM byte layout (Windows) and in the other.
  std::array<std::uint8_t, 16> com_class_id;
  std::array<std::uint8_t, 16> class_id;
  const char* class_version;
  // The maker in the class record; empty where hosts show the factory's.
  const char* class_vendor;

  // What the component answers to queryInterface, and some of what it refuses.
  std::vector<Vst::Uid> interfaces;
  std::vector<Vst::Uid> refused_interfaces;
  std::vector<BusFacts> buses;
  // The main buses' channels, as a host arranges them to process.
  int main_channels;
  // The latency and tail at the defaults.
  Vst::uint32 latency;
  Vst::uint32 tail;

  Vst::int32 parameter_count;
  // Continuous controls that automation moves; the state holds each of them.
  std::vector<Vst::ParamID> automated;
  Vst::ParamID bypass;
  // IDs that name no parameter.
  std::vector<Vst::ParamID> unknown;

  StateSide state_side;
  // A fresh state's size in bytes.
  std::size_t state_size;

  // The editor view's size at first, and whether the host may resize it.
  Vst::int32 view_width;
  Vst::int32 view_height;
  bool view_resizable;
};

// Every module the project builds.
const std::vector<ModuleDescription>& ModuleDescriptions();
const ModuleDescription& DescriptionOf(std::string_view name);

// The class ID in this platform's byte layout.
std::vector<std::uint8_t> ClassIdBytes(const ModuleDescription& module);
} // namespace Varo::Testing
