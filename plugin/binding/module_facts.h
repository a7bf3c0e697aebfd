#pragma once

#include "plugin/abi/iplugin_factory.h"

#include <string_view>

namespace Varo
{
// What a module tells hosts about itself and its one class. Each product's
// facts are declared once, in its module's CMake rule, which writes them both
// into "<name>/module_facts.h" (as Varo::Facts::<name>) and into the bundle's
// moduleinfo.json.
struct ModuleFacts
{
  std::string_view name;
  std::string_view version;
  std::string_view vendor;
  std::string_view url;
  std::string_view email;
  Vst::int32 factory_flags;
  Vst::uint32 class_id[4];
  std::string_view category;
  std::string_view subcategories;
  Vst::uint32 class_flags;
  Vst::int32 cardinality;
  // Empty: the class names no vendor and hosts show the factory's.
  std::string_view class_vendor;
  std::string_view sdk_version;
};

// The class ID in this platform's byte layout.
Vst::Uid ClassId(const ModuleFacts& facts);

// The factory's records, every text field zero-filled after its text.
Vst::PFactoryInfo FactoryRecord(const ModuleFacts& facts);
Vst::PClassInfo2 ClassRecord(const ModuleFacts& facts);
} // namespace Varo
