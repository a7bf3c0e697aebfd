#pragma once

#include "plugin/abi/funknown.h"
#include "plugin/abi/ptr.h"

#include <atomic>
#include <utility>

namespace Varo
{
// Hands out `self` as the interface `Interface` or one of the interfaces it
// extends, whichever `requested` names.
template <typename Interface>
bool OfferInterface(Interface* self, Vst::FIDString requested, void** object)
{
  if (Vst::SameUid(requested, Interface::iid))
  {
    *object = self;
    return true;
  }
  if constexpr (requires { typename Interface::Base; })
  {
    return OfferInterface<typename Interface::Base>(self, requested, object);
  }
  else
  {
    return false;
  }
}

// The FUnknown part of an object that implements `Interfaces`: an atomic count
// that starts at 1 and deletes the object at 0, and a queryInterface that
// answers each listed interface and every interface they extend. Where two
// listed interfaces share a base, the first one listed hands it out.
template <typename... Interfaces>
class RefCounted : public Interfaces...
{
public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  Vst::tresult queryInterface(const Vst::TUID requested, void** object) override
  {
    if (object == nullptr)
    {
      return Vst::kInvalidArgument;
    }
    *object = nullptr;
    if (!(OfferInterface<Interfaces>(static_cast<Interfaces*>(this), requested, object) || ...))
    {
      return Vst::kNoInterface;
    }
    addRef();
    return Vst::kResultOk;
  }

  Vst::uint32 addRef() override { return count.fetch_add(1, std::memory_order_relaxed) + 1; }

  Vst::uint32 release() override
  {
    const Vst::uint32 left = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
    {
      delete this;
    }
    return left;
  }

protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

private:
  std::atomic<Vst::uint32> count{1};
};

// Creates a reference-counted object and takes over its first reference.
template <typename T, typename... Arguments>
Ptr<T> MakeObject(Arguments&&... arguments)
{
  return Ptr<T>::adopt(new T(std::forward<Arguments>(arguments)...));
}
} // namespace Varo
