#pragma once

#include "plugin/lv2/lv2_product.h"

#include <string>
#include <string_view>

namespace Varo
{
// The bundle's manifest: each variant and the editor, with the binary and
// the file that describes them.
std::string ManifestTurtle(const Lv2Product& product, std::string_view binary, std::string_view description);

// The plug-ins' description: every port of every variant, from the
// product's table, the features and extensions they use, and the editor.
std::string PluginTurtle(const Lv2Product& product, std::string_view binary);
} // namespace Varo
