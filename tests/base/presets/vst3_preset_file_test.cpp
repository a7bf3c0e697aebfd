/*
 * Checks the writer and reader of preset files against the layout itself: a 48-byte header, the
 * chunks, and a list that gives each chunk's place. Most tests start from the same sample preset,
 * whose fixed chunk sizes let them state offsets as plain numbers. The damage tests write that
 * sample once, then spoil a copy per case through small helpers that find the list and its entries
 * from the bytes. Two further tests cover the UTF-8 check and the class ID's spelling.
 */
#include "base/presets/vst3_preset_file.h"

#include "base/bytes/little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Varo
{
namespace
{
// Its 32 characters fill header bytes 8 to 39.
const std::string gate_class = "C5F5EF541C944976846D117B56A46680";

PresetFile Sample()
{
  PresetFile preset;
  preset.class_id = gate_class;
  preset.component_state = {'V', 'G', 'a', 't', 1, 0, 0, 0, 0xFF};
  preset.controller_state = std::vector<std::uint8_t>{'V', 'G', 'e', 'd', 1, 0, 0, 0, 100, 0, 0, 0};
  // The name holds characters that XML must escape. The comment's literal is split because a hex
  // escape takes in every hex digit after it, so \x9F followed directly by "e" would be read as
  // one number.
  preset.info = PresetInfo{"Kick & \"Snare\" <tight>", "Gr\xC3\xBC\xC3\x9F"
                                                       "e: one line"};
  return preset;
}

// Does no bounds check: the caller makes sure that offset + size lies within bytes.
std::uint64_t At(const std::vector<std::uint8_t>& bytes, std::size_t offset, int size)
{
  return GetLittleEndian(bytes.data() + offset, size);
}

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size)
{
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

TEST(PresetFile, HeaderAndChunkListFollowTheFormatByteForByte)
{
  const PresetFile preset = Sample();
  const std::vector<std::uint8_t> bytes = PresetFileBytes(preset);
  // Stops the test here if the header is incomplete, because the reads below reach up to byte 48.
  ASSERT_GE(bytes.size(), 48u);
  EXPECT_EQ(Text(bytes, 0, 4), "VST3");
  EXPECT_EQ(At(bytes, 4, 4), 1u);
  EXPECT_EQ(Text(bytes, 8, 32), gate_class);
  const std::size_t list = static_cast<std::size_t>(At(bytes, 40, 8));

  // The chunks follow the header in order, and the list closes the file.
  const std::size_t info_size = bytes.size() - 48 - 9 - 12 - (4 + 4 + 3 * 20);
  // The sample's component state is 9 bytes and its controller state 12, so the info chunk begins
  // at 48 + 9 + 12 = 69. What remains after it is the list: 8 bytes of tag and count and three
  // entries of 20, 68 in all.
  EXPECT_EQ(list, 48u + 9 + 12 + info_size);
  EXPECT_EQ(bytes.size(), list + 8 + 3 * 20);
  EXPECT_EQ(Text(bytes, list, 4), "List");
  EXPECT_EQ(At(bytes, list + 4, 4), 3u);
  const struct
  {
    const char* id;
    std::uint64_t offset;
    std::uint64_t size;
  } entries[] = {{"Comp", 48, 9}, {"Cont", 57, 12}, {"Info", 69, info_size}};
  for (std::size_t index = 0; index < 3; ++index)
  {
    const std::size_t entry = list + 8 + index * 20;
    EXPECT_EQ(Text(bytes, entry, 4), entries[index].id);
    EXPECT_EQ(At(bytes, entry + 4, 8), entries[index].offset);
    EXPECT_EQ(At(bytes, entry + 12, 8), entries[index].size);
  }
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 48, bytes.begin() + 57), preset.component_state);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 57, bytes.begin() + 69), *preset.controller_state);
  const std::string info = Text(bytes, 69, info_size);
  EXPECT_TRUE(info.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  EXPECT_NE(info.find("<Attr id=\"Name\" value=\"Kick &amp; &quot;Snare&quot; &lt;tight&gt;\" type=\"string\"/>"),
            std::string::npos);
}

TEST(PresetFile, WhatIsWrittenReadsBackTheSame)
{
  // The smallest preset: an empty component state and neither of the optional chunks, which must
  // come back as absent, not as empty.
  PresetFile bare;
  bare.class_id = gate_class;
  for (const PresetFile& preset : {Sample(), bare})
  {
    const PresetReadResult read = ReadPresetFile(PresetFileBytes(preset), gate_class);
    ASSERT_TRUE(read.preset) << read.error;
    EXPECT_EQ(read.preset->class_id, preset.class_id);
    EXPECT_EQ(read.preset->component_state, preset.component_state);
    EXPECT_EQ(read.preset->controller_state, preset.controller_state);
    // An assertion, not an expectation, as the lines below dereference both optionals.
    ASSERT_EQ(read.preset->info.has_value(), preset.info.has_value());
    if (preset.info)
    {
      EXPECT_EQ(read.preset->info->name, preset.info->name);
      EXPECT_EQ(read.preset->info->comment, preset.info->comment);
    }
  }
}

TEST(PresetFile, ChunksAnywhereAfterTheHeaderAndOfOtherKindsAreRead)
{
  // The list first, then a "Prog" chunk, then "Comp": as a host may lay them out.
  std::vector<std::uint8_t> bytes;
  for (const char letter : std::string("VST3"))
  {
    bytes.push_back(static_cast<std::uint8_t>(letter));
  }
  PutLittleEndian(bytes, 1, 4);
  bytes.insert(bytes.end(), gate_class.begin(), gate_class.end());
  PutLittleEndian(bytes, 48, 8);
  // The list takes bytes 48 to 95: 8 for its tag and count, 2 * 20 for its entries. The chunk data
  // thus starts at 96, with "Prog" in 96 and 97 and "Comp" in 98 to 100.
  const std::size_t data = 48 + 8 + 2 * 20;
  for (const char letter : std::string("List"))
  {
    bytes.push_back(static_cast<std::uint8_t>(letter));
  }
  PutLittleEndian(bytes, 2, 4);
  for (const auto& [id, offset, size] : {std::tuple{"Prog", data, 2}, std::tuple{"Comp", data + 2, 3}})
  {
    // Copies the four letters without the literal's closing NUL.
    bytes.insert(bytes.end(), id, id + 4);
    PutLittleEndian(bytes, offset, 8);
    PutLittleEndian(bytes, static_cast<std::uint64_t>(size), 8);
  }
  bytes.insert(bytes.end(), {9, 9, 1, 2, 3});
  const PresetReadResult read = ReadPresetFile(bytes);
  ASSERT_TRUE(read.preset) << read.error;
  EXPECT_EQ(read.preset->component_state, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(read.preset->controller_state);
  EXPECT_FALSE(read.preset->info);
}

// Overwrites bytes in place, least significant first, where PutLittleEndian appends. The vector
// must already reach offset + size. Put(bytes, 4, 2, 4) writes 2, 0, 0, 0 over the version field.
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, int size)
{
  for (int byte = 0; byte < size; ++byte)
  {
    bytes[offset + static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value >> (8 * byte));
  }
}

std::size_t ListOf(const std::vector<std::uint8_t>& bytes)
{
  return static_cast<std::size_t>(At(bytes, 40, 8));
}

// Where entry `index` of the list begins.
std::size_t Entry(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
  // Skips the list's 4-byte tag and 4-byte count. It reads the list's offset from the header, so a
  // case that changes that field must look up entries first.
  return ListOf(bytes) + 8 + index * 20;
}

// The info chunk's offset and size, from the third entry.
std::size_t InfoAt(const std::vector<std::uint8_t>& bytes)
{
  // The offset follows the entry's four-letter ID. For the sample it is 69.
  return static_cast<std::size_t>(At(bytes, Entry(bytes, 2) + 4, 8));
}

TEST(PresetFile, DamagedFilesAreRefusedWithTheReason)
{
  // Each case makes one change and names a piece of the message it must cause. The wrapping size
  // shows why the numbers matter: ~0 - 60 added to the info chunk's offset of 69 gives 8 modulo
  // 2^64, so an end found by plain addition would seem to lie inside the file.
  const struct
  {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::string_view expected_class;
    const char* reason;
  } cases[] = {
    {"cut inside the header", [](auto& bytes) { bytes.resize(47); }, {}, "header is cut short"},
    {"empty", [](auto& bytes) { bytes.clear(); }, {}, "holds 0 of the 48 bytes"},
    {"wrong magic", [](auto& bytes) { bytes[3] = '4'; }, {}, "begins with \"VST4\""},
    {"version 2", [](auto& bytes) { Put(bytes, 4, 2, 4); }, {}, "format version is 2"},
    {"lower-case class ID", [](auto& bytes) { bytes[8] = 'c'; }, {}, "32 upper-case hexadecimal"},
    {"class ID with a NUL", [](auto& bytes) { bytes[39] = 0; }, {}, "32 upper-case hexadecimal"},
    {"another class", [](auto&) {}, "0123456789ABCDEF0123456789ABCDEF", "not of 0123456789ABCDEF"},
    {"list inside the header", [](auto& bytes) { Put(bytes, 40, 47, 8); }, {}, "chunk list at offset 47"},
    {"list past the end", [](auto& bytes) { Put(bytes, 40, bytes.size(), 8); }, {}, "lies outside the file"},
    {"list offset at 2^63", [](auto& bytes) { Put(bytes, 40, 1ull << 63, 8); }, {}, "lies outside the file"},
    {"list cut before its count", [](auto& bytes) { bytes.resize(ListOf(bytes) + 6); }, {}, "lies outside"},
    {"list not tagged", [](auto& bytes) { bytes[ListOf(bytes)] = 'l'; }, {}, "begins with \"list\""},
    {"one entry more than the file holds",
     [](auto& bytes) { Put(bytes, ListOf(bytes) + 4, 4, 4); },
     {},
     "promises 4 entries, but the file ends after 3"},
    {"a count of 2^32 - 1", [](auto& bytes) { Put(bytes, ListOf(bytes) + 4, 0xFFFFFFFF, 4); }, {}, "promises"},
    {"last entry cut", [](auto& bytes) { bytes.pop_back(); }, {}, "promises 3 entries"},
    {"chunk inside the header", [](auto& bytes) { Put(bytes, Entry(bytes, 0) + 4, 40, 8); }, {}, "\"Comp\""},
    {"chunk past the end",
     [](auto& bytes) { Put(bytes, Entry(bytes, 1) + 12, bytes.size(), 8); },
     {},
     "chunk \"Cont\""},
    {"chunk size wrapping around",
     [](auto& bytes) { Put(bytes, Entry(bytes, 2) + 12, ~0ull - 60, 8); },
     {},
     "chunk \"Info\""},
    {"chunk offset at 2^64 - 1", [](auto& bytes) { Put(bytes, Entry(bytes, 0) + 4, ~0ull, 8); }, {}, "outside"},
    {"Comp twice",
     [](auto& bytes)
     {
       // Turns the second entry's "Cont" into "Comp".
       bytes[Entry(bytes, 1) + 2] = 'm';
       bytes[Entry(bytes, 1) + 3] = 'p';
     },
     {},
     "\"Comp\" twice"},
    {"no Comp", [](auto& bytes) { bytes[Entry(bytes, 0)] = 'X'; }, {}, "no \"Comp\" chunk"},
    {"Info with a stray continuation byte", [](auto& bytes) { bytes[InfoAt(bytes) + 60] = 0x80; }, {}, "not UTF-8"},
    {"Info with an overlong slash",
     [](auto& bytes)
     {
       // C0 AF spells "/" (0x2F) in two bytes where one is enough, which UTF-8 forbids.
       bytes[InfoAt(bytes) + 60] = 0xC0;
       bytes[InfoAt(bytes) + 61] = 0xAF;
     },
     {},
     "not UTF-8"},
    {"Info without MetaInfo", [](auto& bytes) { bytes[InfoAt(bytes) + 40] = 'X'; }, {}, "no <MetaInfo>"},
  };
  const std::vector<std::uint8_t> sound = PresetFileBytes(Sample());
  // The undamaged file must be accepted, or the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(ReadPresetFile(sound, gate_class).preset);
  // The cases above use fixed offsets into the info chunk. This pins them: byte 40 is the "M" of
  // the tag, and byte 60 lies beyond the tag, which ends at byte 48.
  ASSERT_EQ(Text(sound, InfoAt(sound) + 39, 10), "<MetaInfo>");
  for (const auto& test : cases)
  {
    std::vector<std::uint8_t> bytes = sound;
    test.damage(bytes);
    const PresetReadResult read = ReadPresetFile(bytes, test.expected_class);
    EXPECT_FALSE(read.preset) << test.what;
    EXPECT_NE(read.error.find(test.reason), std::string::npos) << test.what << ": " << read.error;
  }
}

TEST(PresetFile, Utf8IsCheckedAsTheStandardDefinesIt)
{
  // The pairs sit on the edges of the encoding. F4 8F BF BF is U+10FFFF, the last code point, and
  // F4 90 80 80 would be the one after it. ED A0 80 would be the surrogate U+D800, C0 80 and E0 80
  // AF are longer than their characters need, and F8 would open a five-byte sequence. The rest are
  // cut short or lack a continuation byte.
  const struct
  {
    std::string_view text;
    bool valid;
  } cases[] = {
    {"", true},
    {"plain ASCII", true},
    {"\xC3\xBC", true},
    {"\xE2\x88\x9E", true},
    {"\xF0\x9F\x8E\xB5", true},
    {"\xF4\x8F\xBF\xBF", true},
    {"\xC3", false},
    {"\xE2\x88", false},
    {"\xC0\x80", false},
    {"\xE0\x80\xAF", false},
    {"\xED\xA0\x80", false},
    {"\xF4\x90\x80\x80", false},
    {"\xF8\x88\x80\x80\x80", false},
    {"\xFF", false},
    {"a\xC3(", false},
  };
  for (const auto& test : cases)
  {
    EXPECT_EQ(IsUtf8(test.text), test.valid) << testing::PrintToString(std::string(test.text));
  }
}

TEST(PresetFile, TheClassIdIsWrittenAsItsFourValuesInHexadecimal)
{
  EXPECT_EQ(PresetClassId(0xC5F5EF54, 0x1C944976, 0x846D117B, 0x56A46680), gate_class);
  // Small values keep their leading zeros: each takes eight digits, so 0xA becomes 0000000A.
  EXPECT_EQ(PresetClassId(0, 1, 0xA, 0xFFFFFFFF), "00000000000000010000000AFFFFFFFF");
}
} // namespace
} // namespace Varo
