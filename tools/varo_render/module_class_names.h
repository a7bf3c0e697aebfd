#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Varo
{
// The name of the class `class_id` (32 hexadecimal digits, as moduleinfo.json
// and preset files write it) from the moduleinfo.json of the bundles in the
// folders modules are looked for in, without loading any; none when no
// bundle there names it.
struct NamedClass
{
  std::string name;
  // The bundle whose moduleinfo.json names it.
  std::filesystem::path bundle;
};
std::optional<NamedClass> FindClassName(std::string_view class_id);
} // namespace Varo
