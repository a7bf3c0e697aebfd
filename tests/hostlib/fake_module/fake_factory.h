#pragma once

// The factory of a fake test module: the vendor "Varo Tests" and a fixed list
// of classes. Everything here has internal linkage so that two fake modules
// loaded at once never bind to each other's copy, which would tie their
// unloading together.
#include "plugin/abi/abi_text.h"
#include "plugin/abi/interfaces.h"
#include "plugin/abi/ref_counted.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace
{
struct FakeClass
{
  Vst::Uid cid;
  const char* category;
  const char* name;
  // Null for a class the factory lists but cannot make.
  Vst::tresult (*create)(Vst::FIDString iid, void** obj);
};

// Calls `take(id, value)` with the last point of every queue of a block's
// changes that can be read: a fake effect holds each value for the block.
template <typename Take>
void TakeLastPoints(Vst::IParameterChanges* changes, Take take)
{
  for (Vst::int32 i = 0; changes != nullptr && i < changes->getParameterCount(); ++i)
  {
    Vst::IParamValueQueue* queue = changes->getParameterData(i);
    Vst::int32 offset = 0;
    Vst::ParamValue value = 0;
    if (queue != nullptr && queue->getPoint(queue->getPointCount() - 1, offset, value) == Vst::kResultOk)
    {
      take(queue->getParameterId(), value);
    }
  }
}

template <typename Object>
Vst::tresult CreateFake(Vst::FIDString iid, void** obj)
{
  return Varo::MakeObject<Object>()->queryInterface(iid, obj);
}

class FakeFactory : public Varo::RefCounted<Vst::IPluginFactory>
{
public:
  explicit FakeFactory(std::span<const FakeClass> classes) : classes(classes) {}

  Vst::tresult getFactoryInfo(Vst::PFactoryInfo* info) override
  {
    *info = {};
    Varo::CopyText("Varo Tests", info->vendor);
    return Vst::kResultOk;
  }
  Vst::int32 countClasses() override { return static_cast<Vst::int32>(classes.size()); }
  Vst::tresult getClassInfo(Vst::int32 index, Vst::PClassInfo* info) override
  {
    if (index < 0 || index >= countClasses())
    {
      return Vst::kInvalidArgument;
    }
    const FakeClass& listed = classes[static_cast<size_t>(index)];
    *info = {};
    std::copy(std::begin(listed.cid.bytes), std::end(listed.cid.bytes), info->cid);
    info->cardinality = Vst::kManyInstances;
    Varo::CopyText(listed.category, info->category);
    Varo::CopyText(listed.name, info->name);
    return Vst::kResultOk;
  }
  Vst::tresult createInstance(Vst::FIDString cid, Vst::FIDString iid, void** obj) override
  {
    *obj = nullptr;
    for (const FakeClass& listed : classes)
    {
      if (listed.create != nullptr && Vst::SameUid(cid, listed.cid))
      {
        return listed.create(iid, obj);
      }
    }
    return Vst::kNoInterface;
  }

private:
  std::span<const FakeClass> classes;
};
} // namespace
