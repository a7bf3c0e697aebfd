// The bundle binary's entry point, built into each product's LV2 binary.
#include "plugin/lv2/lv2_plugin.h"

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index)
{
  return Varo::Lv2Descriptor(Varo::BundleProduct(), index);
}
