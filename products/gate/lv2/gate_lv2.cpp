// VaroGate as an LV2 bundle: a mono and a stereo plug-in over the product's
// descriptor and processor, with Learn's threshold shown on an output.
#include "VaroGate/module_facts.h"
#include "plugin/lv2/lv2_product.h"
#include "products/gate/binding/gate_processor.h"
#include "products/gate/binding/gate_product.h"
#include "products/gate/lv2/gate_lv2_editor.h"
#include "products/gate/parameters/gate_parameters.h"

namespace Varo
{
namespace
{
constexpr Lv2Variant variants[] = {
  {"https://www.ketterwood.com/plugins/lv2/VaroGate/stereo", "VaroGate Stereo", 2},
  {"https://www.ketterwood.com/plugins/lv2/VaroGate/mono", "VaroGate Mono", 1},
};

constexpr std::uint32_t shown[] = {gate_threshold};

std::unique_ptr<ProductProcessor> MakeProcessor()
{
  return std::make_unique<GateProcessor>();
}
} // namespace

const Lv2Product& BundleProduct()
{
  static const Lv2Product gate{
    .product = GateProduct(),
    .facts = Facts::VaroGate,
    .uri = "https://www.ketterwood.com/plugins/lv2/VaroGate",
    .plugin_class = "GatePlugin",
    .variants = variants,
    .shown_controls = shown,
    .make_processor = MakeProcessor,
    .make_editor = MakeGateLv2Editor,
  };
  return gate;
}
} // namespace Varo
