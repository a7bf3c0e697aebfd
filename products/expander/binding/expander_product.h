#pragma once

#include "plugin/binding/product.h"

namespace Varo
{
// VaroExpander as the shared product framework sees it, for the bindings
// other than its own VST 3 object: its controls and Bypass, a mono bus each
// way, and the 44 bytes of its saved state. No latency.
const ProductDescriptor& ExpanderProduct();
} // namespace Varo
