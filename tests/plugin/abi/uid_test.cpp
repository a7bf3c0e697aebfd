/*
 * Holds the interface IDs and result codes to the binary values that a host compares against. A
 * table gives each chosen ID in two byte orders, and kComIdLayout picks the one that applies to
 * the platform under test. Further tests compare the interface IDs and the failure codes pair by
 * pair, so that no two can be confused, and static assertions check sizes and compile-time use
 * while building.
 */
#include "plugin/abi/interfaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace
{
using Bytes = std::array<std::uint8_t, 16>;

// The two layouts differ in the first eight bytes, where the COM order reverses one group of four
// bytes and two groups of two. The words 0xF2AEE70D, 0x00DE4F4E give F2 AE E7 0D 00 DE 4F 4E in
// big-endian order and 0D E7 AE F2 DE 00 4E 4F in COM order.
struct IdCase
{
  const char* name;
  Vst::Uid uid;
  Bytes big_endian;
  Bytes com;
};

const IdCase id_cases[] = {
  {"FUnknown",
   Vst::FUnknown::iid,
   {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46},
   {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},
  {"IComponent",
   Vst::IComponent::iid,
   {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02},
   {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}},
  {"IPluginFactory2",
   Vst::IPluginFactory2::iid,
   {0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB},
   {0x50, 0xB6, 0x07, 0x00, 0x4B, 0xF2, 0x0B, 0x4C, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB}},
  {"IEditController",
   Vst::IEditController::iid,
   {0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44, 0x8D, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E},
   {0xE3, 0xBB, 0xD7, 0xDC, 0x42, 0x77, 0x8D, 0x44, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E}},
  {"class ID {F2AEE70D-00DE-4F4E-4B74-77646E336C33}",
   Vst::MakeUid(0xF2AEE70D, 0x00DE4F4E, 0x4B747764, 0x6E336C33),
   {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33},
   {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 0x4B, 0x74, 0x77, 0x64, 0x6E, 0x33, 0x6C, 0x33}},
};

Bytes BytesOf(const Vst::Uid& uid)
{
  Bytes bytes{};
  for (int i = 0; i < 16; ++i)
  {
    // The cast makes the byte unsigned, so 0xE8 compares equal whatever the signedness of the ID's
    // own element type.
    bytes[i] = static_cast<std::uint8_t>(uid.bytes[i]);
  }
  return bytes;
}

TEST(Uid, IdsHaveThePlatformsByteLayout)
{
  for (const IdCase& id : id_cases)
  {
    EXPECT_EQ(BytesOf(id.uid), Vst::kComIdLayout ? id.com : id.big_endian) << id.name;
  }
}

TEST(Uid, EveryInterfaceHasItsOwnId)
{
  // A new interface has to be added here by hand to be compared with the others.
  const Vst::Uid all[] = {
    Vst::FUnknown::iid,           Vst::IPluginBase::iid,        Vst::IPluginFactory::iid, Vst::IPluginFactory2::iid,
    Vst::IPluginFactory3::iid,    Vst::IBStream::iid,           Vst::IComponent::iid,     Vst::IAudioProcessor::iid,
    Vst::IEditController::iid,    Vst::IEditController2::iid,   Vst::IUnitInfo::iid,      Vst::IComponentHandler::iid,
    Vst::IComponentHandler2::iid, Vst::IComponentHandler3::iid, Vst::IContextMenu::iid,   Vst::IParamValueQueue::iid,
    Vst::IParameterChanges::iid,  Vst::IHostApplication::iid,   Vst::IPlugView::iid,      Vst::IPlugFrame::iid,
    Vst::IRunLoop::iid,           Vst::IEventHandler::iid,      Vst::ITimerHandler::iid,  Vst::IConnectionPoint::iid,
    Vst::IMidiMapping::iid,       Vst::IEventList::iid,
  };
  for (std::size_t i = 0; i < std::size(all); ++i)
  {
    // Starting past i visits each pair once and keeps an entry from being compared with itself.
    for (std::size_t j = i + 1; j < std::size(all); ++j)
    {
      EXPECT_FALSE(Vst::SameUid(all[i], all[j])) << "entries " << i << " and " << j;
    }
  }
}

TEST(Uid, ComparisonLooksAtAllSixteenBytesPastZeros)
{
  // This ID begins with zero bytes, where a string-like comparison would stop and call the two
  // equal. The change from 0x46 to 0x47 is in the last byte, so all sixteen have to be read to
  // find it.
  Vst::Uid other = Vst::FUnknown::iid;
  other.bytes[15] = 0x47;
  EXPECT_FALSE(Vst::SameUid(Vst::FUnknown::iid, other));
  EXPECT_FALSE(Vst::FUnknown::iid == other);

  const Vst::Uid copy = Vst::CopyUid(Vst::IComponent::iid);
  EXPECT_TRUE(Vst::SameUid(copy, Vst::IComponent::iid));
  EXPECT_TRUE(copy == Vst::IComponent::iid);
  EXPECT_FALSE(Vst::SameUid(nullptr, Vst::IComponent::iid));
}

TEST(Uid, MakeUidIsUsableAtCompileTime)
{
  constexpr Vst::Uid uid = Vst::MakeUid(1, 2, 3, 4);
  // Both bytes lie in the second half, which is the same in either layout. Byte 3 would not do: it
  // is 1 in big-endian order and 0 in COM order.
  static_assert(uid.bytes[11] == 3 && uid.bytes[15] == 4);
  EXPECT_TRUE(Vst::SameUid(uid, Vst::MakeUid(1, 2, 3, 4)));
}

// Interface declarations carry no data: one vtable pointer each.
static_assert(sizeof(Vst::IComponent) == sizeof(void*));
static_assert(sizeof(Vst::IAudioProcessor) == sizeof(void*));
static_assert(sizeof(Vst::IEditController) == sizeof(void*));
static_assert(sizeof(Vst::IPluginFactory3) == sizeof(void*));
static_assert(sizeof(Vst::IComponentHandler3) == sizeof(void*));
static_assert(sizeof(Vst::IUnitInfo) == sizeof(void*));
static_assert(sizeof(Vst::IPlugView) == sizeof(void*));

TEST(ResultCodes, SuccessIsZeroAndFailuresDiffer)
{
  const Vst::tresult failures[] = {Vst::kNoInterface,    Vst::kResultFalse,   Vst::kInvalidArgument,
                                   Vst::kNotImplemented, Vst::kInternalError, Vst::kNotInitialized,
                                   Vst::kOutOfMemory};
  EXPECT_EQ(Vst::kResultOk, 0);
  EXPECT_EQ(Vst::kResultTrue, Vst::kResultOk);
  for (std::size_t i = 0; i < std::size(failures); ++i)
  {
    EXPECT_NE(failures[i], Vst::kResultOk);
    for (std::size_t j = i + 1; j < std::size(failures); ++j)
    {
      EXPECT_NE(failures[i], failures[j]) << i << " " << j;
    }
  }
  // Compared as unsigned because 0x80004001 has its top bit set and is negative as a signed 32-bit
  // code.
  EXPECT_EQ(static_cast<std::uint32_t>(Vst::kNotImplemented), Vst::kComIdLayout ? 0x80004001u : 3u);
}
} // namespace
