/*
 * Tells the plug-in the host's name and makes memory streams for it on request.
 */
#include "hostlib/host_application.h"

#include "hostlib/memory_stream.h"
#include "plugin/abi/abi_text.h"

#include <type_traits>

namespace Varo
{
Vst::tresult HostApplication::getName(Vst::String128 name)
{
  if (name == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  WidenText("Varo Host", name, std::extent_v<Vst::String128>);
  return Vst::kResultOk;
}

Vst::tresult HostApplication::createInstance(Vst::TUID cid, Vst::TUID iid, void** obj)
{
  if (obj == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *obj = nullptr;
  if (!Vst::SameUid(cid, Vst::IBStream::iid))
  {
    return Vst::kNotImplemented;
  }
  // The temporary pointer drops its reference when the statement ends, so the stream lives on only
  // through the one queryInterface adds.
  return MakeObject<MemoryStream>()->queryInterface(iid, obj);
}
} // namespace Varo
