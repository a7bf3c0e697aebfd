// VaroExpander as an LV2 bundle: one mono plug-in over the product's
// descriptor and processor.
#include "VaroExpander/module_facts.h"
#include "plugin/lv2/lv2_product.h"
#include "products/expander/binding/expander_processor.h"
#include "products/expander/binding/expander_product.h"

namespace Varo
{
namespace
{
constexpr Lv2Variant variants[] = {
  {"https://www.ketterwood.com/plugins/lv2/VaroExpander/mono", "VaroExpander", 1},
};

std::unique_ptr<ProductProcessor> MakeProcessor()
{
  return std::make_unique<ExpanderProcessor>();
}
} // namespace

const Lv2Product& BundleProduct()
{
  static const Lv2Product expander{
    .product = ExpanderProduct(),
    .facts = Facts::VaroExpander,
    .uri = "https://www.ketterwood.com/plugins/lv2/VaroExpander",
    .plugin_class = "ExpanderPlugin",
    .variants = variants,
    .shown_controls = {},
    .make_processor = MakeProcessor,
  };
  return expander;
}
} // namespace Varo
