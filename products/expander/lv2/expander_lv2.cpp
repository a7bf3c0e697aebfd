// VaroExpander as an LV2 bundle: one mono plug-in over the product's
// descriptor and processor.
#include "VaroExpander/module_facts.h"
#include "plugin/lv2/lv2_product.h"
#include "products/expander/binding/expander_processor.h"
#include "products/expander/binding/expander_product.h"
#include "products/expander/lv2/expander_lv2_editor.h"

namespace Varo
{
namespace
{
constexpr Lv2Variant variants[] = {
  {"https://www.ketterwood.com/plugins/lv2/VaroExpander/mono", "VaroExpander", 1},
};

// Each call makes a new processor and hands its ownership to the caller.
std::unique_ptr<ProductProcessor> MakeProcessor()
{
  return std::make_unique<ExpanderProcessor>();
}
} // namespace

const Lv2Product& BundleProduct()
{
  // Built on the first call and kept until the module unloads, so each caller gets the same object
  // and the returned reference stays valid. The processor and editor are stored as functions, so
  // nothing of either is made here.
  static const Lv2Product expander{
    .product = ExpanderProduct(),
    .facts = Facts::VaroExpander,
    .uri = "https://www.ketterwood.com/plugins/lv2/VaroExpander",
    .plugin_class = "ExpanderPlugin",
    .variants = variants,
    .shown_controls = {},
    .make_processor = MakeProcessor,
    .make_editor = MakeExpanderLv2Editor,
  };
  return expander;
}
} // namespace Varo
