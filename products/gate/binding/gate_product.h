#pragma once

#include "plugin/binding/product.h"

namespace Varo
{
// VaroGate as the shared binding sees it: its parameter table, its buses
// (main input and output, mono or stereo, and a sidechain input the host
// activates), its saved state, its lookahead's latency and its factory bank
// as programs.
const ProductDescriptor& GateProduct();
} // namespace Varo
