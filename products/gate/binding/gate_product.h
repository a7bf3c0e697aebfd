#pragma once

#include "plugin/binding/product.h"

namespace Varo
{
// VaroGate as the shared binding sees it: its parameter table, its buses
// (main input and output, mono or stereo, and a sidechain input the host
// activates), its saved state and its lookahead's latency.
const ProductDescriptor& GateProduct();
} // namespace Varo
