/*
 * Searches the module folders in their order for a bundle whose moduleinfo.json lists the wanted
 * class, and returns the first match with a name. A folder or file that cannot be read or used is
 * passed over, so the search goes on to the next.
 */
#include "tools/varo_render/module_class_names.h"

#include "tools/varo_render/module_location.h"
#include "tools/varo_render/text_case.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

namespace Varo
{
std::optional<NamedClass> FindClassName(std::string_view class_id)
{
  for (const ModuleFolder& folder : ModuleFolders())
  {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.path, error), end; !error && entry != end;
         entry.increment(error))
    {
      if (entry->path().extension() != ".vst3")
      {
        continue;
      }
      std::ifstream file(entry->path() / "Contents" / "Resources" / "moduleinfo.json");
      if (!file)
      {
        continue;
      }
      // Parsing without exceptions: malformed text gives a discarded value, which the next check
      // skips.
      const nlohmann::json info = nlohmann::json::parse(file, nullptr, false);
      if (info.is_discarded() || !info.contains("Classes") || !info["Classes"].is_array())
      {
        continue;
      }
      for (const nlohmann::json& listed : info["Classes"])
      {
        // A missing key or a value that is not a string reads as empty, so a class without a
        // usable name is not returned.
        const auto text = [&](const char* key)
        {
          return listed.is_object() && listed.contains(key) && listed[key].is_string() ? listed[key].get<std::string>()
                                                                                       : std::string();
        };
        if (SameWord(text("CID"), class_id) && !text("Name").empty())
        {
          return NamedClass{text("Name"), entry->path()};
        }
      }
    }
  }
  return std::nullopt;
}
} // namespace Varo
