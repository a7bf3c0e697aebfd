#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// A .vstpreset file, little-endian: a 48-byte header ("VST3", version 1, the
// class ID as 32 upper-case hexadecimal characters, the 64-bit offset of the
// chunk list), the chunks' bytes, then the list ("List", a 32-bit count, and
// per chunk its 4-byte ID, 64-bit offset and 64-bit size).
inline constexpr std::size_t preset_header_size = 48;
inline constexpr std::uint32_t preset_format_version = 1;
inline constexpr std::size_t preset_class_id_size = 32;

// The meta information of the "Info" chunk, UTF-8 XML:
//   <MetaInfo><Attr id="Name" value="..." type="string"/>
//   <Attr id="Comment" value="..." type="string"/></MetaInfo>
// with &amp; &lt; &gt; &quot; and &apos; in the values.
struct PresetInfo
{
  std::string name;
  std::string comment;
};

struct PresetFile
{
  std::string class_id;
  // What the component's getState wrote ("Comp").
  std::vector<std::uint8_t> component_state;
  // What the controller's getState wrote ("Cont"), if anything.
  std::optional<std::vector<std::uint8_t>> controller_state;
  std::optional<PresetInfo> info;
};

// The file's bytes: header, "Comp", "Cont" and "Info" (those present), list.
std::vector<std::uint8_t> PresetFileBytes(const PresetFile& preset);

// What reading a file gave: the preset, or a sentence saying what is wrong.
struct PresetReadResult
{
  std::optional<PresetFile> preset;
  std::string error;
};

// The preset a file holds. Refused, with the reason: a file shorter than its
// header, a wrong magic or version, a class ID that is not 32 upper-case
// hexadecimal characters (or not `expected_class_id`, unless that is empty), a
// chunk list or chunk that lies outside the file, a chunk given twice, no
// "Comp" chunk, or an "Info" chunk that is not UTF-8 or not meta information.
// Chunks of other IDs ("Prog") are skipped.
PresetReadResult ReadPresetFile(std::span<const std::uint8_t> bytes, std::string_view expected_class_id = {});

// The class ID's text from its four 32-bit values in order.
std::string PresetClassId(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF).
bool IsUtf8(std::string_view text);
} // namespace Varo
