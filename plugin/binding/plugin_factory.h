#pragma once

#include "plugin/abi/iplugin_factory.h"
#include "plugin/abi/ref_counted.h"

#include <vector>

namespace Varo
{
// The module's factory: its vendor record and a table of the classes it can
// create, each with an 8-bit and a 16-bit class record.
class PluginFactory : public RefCounted<Vst::IPluginFactory3>
{
public:
  // Returns a new object's FUnknown with one reference, or null; a throw
  // counts as null.
  using CreateFunction = Vst::FUnknown* (*)(void* context);

  explicit PluginFactory(const Vst::PFactoryInfo& info);

  void RegisterClass(const Vst::PClassInfo2& info, CreateFunction create, void* context);

  Vst::tresult getFactoryInfo(Vst::PFactoryInfo* info) override;
  Vst::int32 countClasses() override;
  Vst::tresult getClassInfo(Vst::int32 index, Vst::PClassInfo* info) override;
  Vst::tresult createInstance(Vst::FIDString class_id, Vst::FIDString interface_id, void** object) override;
  Vst::tresult getClassInfo2(Vst::int32 index, Vst::PClassInfo2* info) override;
  Vst::tresult getClassInfoUnicode(Vst::int32 index, Vst::PClassInfoW* info) override;
  Vst::tresult setHostContext(Vst::FUnknown* context) override;

  // Called when the factory goes away.
  void (*on_destroy)(PluginFactory*) = nullptr;

private:
  ~PluginFactory() override;

  struct ClassEntry
  {
    Vst::PClassInfo2 info;
    Vst::PClassInfoW unicode_info;
    CreateFunction create;
    void* context;
  };

  const ClassEntry* Entry(Vst::int32 index) const;

  Vst::PFactoryInfo factory_info;
  std::vector<ClassEntry> classes;
};

// The one factory of the module: a new one with one reference if there is
// none, otherwise the existing one with one more.
Vst::IPluginFactory* GetModuleFactory();
} // namespace Varo
