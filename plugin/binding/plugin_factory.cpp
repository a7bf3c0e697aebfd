/*
 * Serves the host's queries about the module's classes and creates their objects. RegisterClass
 * stores each class with both forms of its record, so the getClassInfo calls only look up an entry
 * by index and copy from it. createInstance instead searches by class ID, makes the object through
 * the registered function and hands the host the interface it asked for. Classes are listed in the
 * order they were registered.
 */
#include "plugin/binding/plugin_factory.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Varo
{
namespace
{
// The new object, or null when making it fails.
Vst::FUnknown* NewInstance(PluginFactory::CreateFunction create, void* context)
{
  // An exception must not travel through createInstance into the host, which may be built with
  // another compiler or runtime.
  try
  {
    return create(context);
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
}

// 8-bit text widened code by code into a 64-character 16-bit field.
template <size_t N>
void Widen(const Vst::char8 (&source)[N], Vst::char16 (&destination)[N])
{
  for (size_t i = 0; i < N; ++i)
  {
    // Going through unsigned char keeps codes above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, where a signed char would give 0xFFE9.
    destination[i] = static_cast<Vst::char16>(static_cast<unsigned char>(source[i]));
  }
}

Vst::PClassInfoW UnicodeRecord(const Vst::PClassInfo2& info)
{
  Vst::PClassInfoW unicode{};
  std::memcpy(unicode.cid, info.cid, sizeof(unicode.cid));
  unicode.cardinality = info.cardinality;
  std::memcpy(unicode.category, info.category, sizeof(unicode.category));
  Widen(info.name, unicode.name);
  unicode.classFlags = info.classFlags;
  std::memcpy(unicode.subCategories, info.subCategories, sizeof(unicode.subCategories));
  Widen(info.vendor, unicode.vendor);
  Widen(info.version, unicode.version);
  Widen(info.sdkVersion, unicode.sdkVersion);
  return unicode;
}
} // namespace

PluginFactory::PluginFactory(const Vst::PFactoryInfo& info) : factory_info(info) {}

PluginFactory::~PluginFactory()
{
  if (on_destroy != nullptr)
  {
    // Runs before the members are destroyed, so the callback can still read the factory's public
    // state.
    on_destroy(this);
  }
}

void PluginFactory::RegisterClass(const Vst::PClassInfo2& info, CreateFunction create, void* context)
{
  classes.push_back(ClassEntry{info, UnicodeRecord(info), create, context});
}

const PluginFactory::ClassEntry* PluginFactory::Entry(Vst::int32 index) const
{
  // The sign is tested before the cast, since -1 as size_t would be a huge index. The pointer
  // holds only until the next RegisterClass, which may move the table.
  return index >= 0 && static_cast<size_t>(index) < classes.size() ? &classes[static_cast<size_t>(index)] : nullptr;
}

Vst::tresult PluginFactory::getFactoryInfo(Vst::PFactoryInfo* info)
{
  // A null record is skipped and still answers kResultOk, unlike the class queries below.
  if (info != nullptr)
  {
    *info = factory_info;
  }
  return Vst::kResultOk;
}

Vst::int32 PluginFactory::countClasses()
{
  return static_cast<Vst::int32>(classes.size());
}

Vst::tresult PluginFactory::getClassInfo(Vst::int32 index, Vst::PClassInfo* info)
{
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  std::memcpy(info->cid, entry->info.cid, sizeof(info->cid));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  std::memcpy(info->name, entry->info.name, sizeof(info->name));
  return Vst::kResultOk;
}

Vst::tresult PluginFactory::getClassInfo2(Vst::int32 index, Vst::PClassInfo2* info)
{
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *info = entry->info;
  return Vst::kResultOk;
}

Vst::tresult PluginFactory::getClassInfoUnicode(Vst::int32 index, Vst::PClassInfoW* info)
{
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *info = entry->unicode_info;
  return Vst::kResultOk;
}

Vst::tresult PluginFactory::createInstance(Vst::FIDString class_id, Vst::FIDString interface_id, void** object)
{
  if (object == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *object = nullptr;
  // Either record would do for the search, as UnicodeRecord copies the class ID byte for byte.
  const auto entry =
    std::find_if(classes.begin(), classes.end(),
                 [&](const ClassEntry& candidate) { return Vst::SameUid(candidate.unicode_info.cid, class_id); });
  if (entry == classes.end())
  {
    return Vst::kNoInterface;
  }
  Vst::FUnknown* instance = NewInstance(entry->create, entry->context);
  if (instance == nullptr)
  {
    return Vst::kNoInterface;
  }
  const Vst::tresult result = instance->queryInterface(interface_id, object);
  // queryInterface has added the host's reference, so this drops the one from creation. When the
  // query failed, it was the only one and the object goes away here.
  instance->release();
  if (result != Vst::kResultOk)
  {
    *object = nullptr;
    return Vst::kNoInterface;
  }
  return Vst::kResultOk;
}

Vst::tresult PluginFactory::setHostContext(Vst::FUnknown*)
{
  return Vst::kNotImplemented;
}
} // namespace Varo
