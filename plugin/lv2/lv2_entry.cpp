// The bundle binary's entry points, the plug-in's and the UI's, built into
// each product's LV2 binary.
#include "plugin/lv2/lv2_plugin.h"
#include "plugin/lv2/lv2_ui.h"

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index)
{
  return Varo::Lv2Descriptor(Varo::BundleProduct(), index);
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index)
{
  return Varo::Lv2UiDescriptor(Varo::BundleProduct(), index);
}
