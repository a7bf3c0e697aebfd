/*
 * Builds the factory and class records from a product's ModuleFacts. Both records take their text
 * through CopyText, and ClassRecord takes its ID from ClassId, so the ID has one byte layout
 * wherever it is used.
 */
#include "plugin/binding/module_facts.h"

#include "plugin/abi/abi_text.h"

#include <algorithm>

namespace Varo
{
Vst::Uid ClassId(const ModuleFacts& facts)
{
  return Vst::MakeUid(facts.class_id[0], facts.class_id[1], facts.class_id[2], facts.class_id[3]);
}

Vst::PFactoryInfo FactoryRecord(const ModuleFacts& facts)
{
  Vst::PFactoryInfo record{};
  CopyText(facts.vendor, record.vendor);
  CopyText(facts.url, record.url);
  CopyText(facts.email, record.email);
  record.flags = facts.factory_flags;
  return record;
}

Vst::PClassInfo2 ClassRecord(const ModuleFacts& facts)
{
  Vst::PClassInfo2 record{};
  const Vst::Uid id = ClassId(facts);
  std::copy(std::begin(id.bytes), std::end(id.bytes), record.cid);
  record.cardinality = facts.cardinality;
  CopyText(facts.category, record.category);
  CopyText(facts.name, record.name);
  record.classFlags = facts.class_flags;
  CopyText(facts.subcategories, record.subCategories);
  // The class's own vendor, which may be empty, and not facts.vendor, which goes into the factory
  // record.
  CopyText(facts.class_vendor, record.vendor);
  CopyText(facts.version, record.version);
  CopyText(facts.sdk_version, record.sdkVersion);
  return record;
}
} // namespace Varo
