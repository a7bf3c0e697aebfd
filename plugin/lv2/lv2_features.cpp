/*
 * Finds a host feature by URI in LV2's null-terminated array; a null array counts as empty.
 */
#include "plugin/lv2/lv2_features.h"

#include <cstring>

namespace Varo
{
const void* Lv2Feature(const LV2_Feature* const* features, const char* uri)
{
  for (; features != nullptr && *features != nullptr; ++features)
  {
    if (std::strcmp((*features)->URI, uri) == 0)
    {
      return (*features)->data;
    }
  }
  return nullptr;
}
} // namespace Varo
