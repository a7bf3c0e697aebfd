// A module that starts and has a factory, but whose only class is no audio
// effect: a host finds nothing in it to process with.
#include "host/vst3/interfaces.h"
#include "host/vst3/ref_counted.h"
#include "host/vst3/text.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr Vst::Uid kClass = Vst::MakeUid(0x5A5A5A5A, 0x00000000, 0x00000000, 0x00000002);

class Factory final : public Varo::RefCounted<Vst::IPluginFactory>
{
public:
  Vst::tresult getFactoryInfo(Vst::PFactoryInfo* info) override
  {
    *info = {};
    Varo::CopyText("Varo Tests", info->vendor);
    return Vst::kResultOk;
  }
  Vst::int32 countClasses() override { return 1; }
  Vst::tresult getClassInfo(Vst::int32 index, Vst::PClassInfo* info) override
  {
    if (index != 0)
    {
      return Vst::kInvalidArgument;
    }
    *info = {};
    std::copy(std::begin(kClass.bytes), std::end(kClass.bytes), info->cid);
    info->cardinality = Vst::kManyInstances;
    Varo::CopyText("Component Controller Class", info->category);
    Varo::CopyText("Only a controller", info->name);
    return Vst::kResultOk;
  }
  Vst::tresult createInstance(Vst::FIDString, Vst::FIDString, void** obj) override
  {
    *obj = nullptr;
    return Vst::kNoInterface;
  }
};
} // namespace

extern "C"
{
  bool ModuleEntry(void*) { return true; }
  bool ModuleExit() { return true; }
  Vst::IPluginFactory* GetPluginFactory() { return Varo::MakeObject<Factory>().detach(); }
}
