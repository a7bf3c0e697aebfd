#pragma once

#include "ui/core/resource_lookup.h"

namespace Varo
{
// The resources built into this module, found the platform's way.
const ResourceLookup& ModuleResources();
} // namespace Varo
