// A module that starts and has a factory, but whose only class is no audio
// effect: a host finds nothing in it to process with.
#include "hostlib/fake_module/fake_factory.h"

namespace
{
constexpr Vst::Uid class_id_text = Vst::MakeUid(0x5A5A5A5A, 0x00000000, 0x00000000, 0x00000002);

constexpr FakeClass classes[] = {{class_id_text, "Component Controller Class", "Only a controller", nullptr}};
} // namespace

extern "C"
{
  bool ModuleEntry(void*)
  {
    return true;
  }
  bool ModuleExit()
  {
    return true;
  }
  Vst::IPluginFactory* GetPluginFactory()
  {
    return Varo::MakeObject<FakeFactory>(classes).detach();
  }
}
