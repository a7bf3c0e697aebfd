#pragma once

#include "plugin/abi/funknown.h"

#include <concepts>
#include <cstddef>
#include <utility>

namespace Varo
{
// Owns one reference to an object of the binary interface and releases it when
// it goes. Whether it takes over a reference or adds its own is said at the
// point of construction: `adopt` for what an out-parameter or `new` handed over,
// `share` for a borrowed pointer.
template <typename T>
class Ptr
{
public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}

  static Ptr adopt(T* object)
  {
    Ptr ptr;
    ptr.object = object;
    return ptr;
  }

  static Ptr share(T* object)
  {
    if (object != nullptr)
    {
      object->addRef();
    }
    return adopt(object);
  }

  Ptr(const Ptr& other) : Ptr(share(other.object)) {}
  Ptr(Ptr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}

  template <typename U>
  requires std::convertible_to<U*, T*> Ptr(const Ptr<U>& other) : Ptr(share(other.get())) {}

  template <typename U>
  requires std::convertible_to<U*, T*> Ptr(Ptr<U>&& other)
  noexcept : object(other.detach()) {}

  Ptr& operator=(Ptr other) noexcept
  {
    std::swap(object, other.object);
    return *this;
  }

  ~Ptr() { reset(); }

  void reset()
  {
    if (T* old = std::exchange(object, nullptr))
    {
      old->release();
    }
  }

  // Gives the reference away, e.g. into a caller's `void** obj`.
  [[nodiscard]] T* detach() { return std::exchange(object, nullptr); }

  T* get() const { return object; }
  T* operator->() const { return object; }
  T& operator*() const { return *object; }
  explicit operator bool() const { return object != nullptr; }

  // Asks the object for another of its interfaces; empty when it has none.
  template <typename Interface>
  Ptr<Interface> query() const
  {
    if (object == nullptr)
    {
      return {};
    }
    void* found = nullptr;
    if (object->queryInterface(Interface::iid, &found) != Vst::kResultOk)
    {
      return {};
    }
    return Ptr<Interface>::adopt(static_cast<Interface*>(found));
  }

private:
  T* object = nullptr;
};
} // namespace Varo
