#pragma once

#include <lv2/core/lv2.h>

namespace Varo
{
// The data of the host's feature `uri`, or null when the host offers none.
const void* Lv2Feature(const LV2_Feature* const* features, const char* uri);
} // namespace Varo
