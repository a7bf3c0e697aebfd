#pragma once

#include "plugin/abi/ihost_application.h"
#include "plugin/abi/ref_counted.h"

namespace Varo
{
// The host context given to initialize. Its name is "Varo Host". Of the
// host's own classes it creates only memory streams (class and interface
// IBStream); it answers kNotImplemented for every other class.
class HostApplication final : public RefCounted<Vst::IHostApplication>
{
public:
  Vst::tresult getName(Vst::String128 name) override;
  Vst::tresult createInstance(Vst::TUID cid, Vst::TUID iid, void** obj) override;
};
} // namespace Varo
