/*
 * Writes a preset as the bytes of a .vstpreset file and reads such bytes back, checking each
 * offset, size and count against the file's length before following it. Writing puts the chunks
 * straight after the header and the list last, then fills in the list's offset, which is unknown
 * until then. Reading goes the other way, from header to list to chunks, and the first failed
 * check ends it with a sentence from `Refused`. The "Info" chunk makes its own trip through
 * `InfoXml` and `ParseInfo`, whose escaping and unescaping must stay each other's inverse.
 */
#include "base/presets/vst3_preset_file.h"

#include "base/bytes/little_endian.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Varo
{
namespace
{
// Per entry the ID, offset and size, 20 bytes; the head is the "List" tag and the count.
// `PresetFileBytes` must write exactly these widths, as the reader steps by them.
constexpr std::size_t list_entry_size = 4 + 8 + 8;
constexpr std::size_t list_head_size = 4 + 4;

void PutTag(std::vector<std::uint8_t>& bytes, std::string_view tag)
{
  // One by one: GCC 12 warns, wrongly, of an overflow in a range insert here.
  for (const char letter : tag)
  {
    bytes.push_back(static_cast<std::uint8_t>(letter));
  }
}

// Reads as many bytes as the tag has letters without a length check, so the caller must have made
// sure they are there.
bool HasTag(const std::uint8_t* bytes, std::string_view tag)
{
  return std::equal(tag.begin(), tag.end(), bytes,
                    [](char letter, std::uint8_t byte) { return static_cast<std::uint8_t>(letter) == byte; });
}

bool IsUpperHex(char letter)
{
  return (letter >= '0' && letter <= '9') || (letter >= 'A' && letter <= 'F');
}

// A tag as it reads in a message: its printable bytes, the others as escapes.
std::string TagText(const std::uint8_t* bytes)
{
  std::string text = "\"";
  for (int index = 0; index < 4; ++index)
  {
    const std::uint8_t byte = bytes[index];
    // Quotes and backslashes are escaped too, so that the quoted text can be read in only one way:
    // the bytes C, o, 0 and a quote show as "Co\x00\x22".
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\')
    {
      text += static_cast<char>(byte);
    }
    else
    {
      // Room for the backslash, the x, two digits and the terminator.
      std::array<char, 5> escape{};
      std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
      text += escape.data();
    }
  }
  return text + "\"";
}

// Goes over the input once and appends elsewhere, so the ampersand of an entity just written is
// not escaped again.
void PutEscaped(std::string& xml, std::string_view value)
{
  for (const char letter : value)
  {
    switch (letter)
    {
    case '&': xml += "&amp;"; break;
    case '<': xml += "&lt;"; break;
    case '>': xml += "&gt;"; break;
    case '"': xml += "&quot;"; break;
    case '\'': xml += "&apos;"; break;
    default: xml += letter;
    }
  }
}

std::string InfoXml(const PresetInfo& info)
{
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n";
  const auto attribute = [&xml](std::string_view id, std::string_view value)
  {
    xml += "\t<Attr id=\"";
    xml += id;
    xml += "\" value=\"";
    PutEscaped(xml, value);
    xml += "\" type=\"string\"/>\n";
  };
  attribute("Name", info.name);
  attribute("Comment", info.comment);
  xml += "</MetaInfo>\n";
  return xml;
}

// An attribute value with its entities resolved, or none for an unknown one.
std::optional<std::string> Unescaped(std::string_view value)
{
  static constexpr std::array<std::pair<std::string_view, char>, 5> entities{
    {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
  std::string text;
  std::size_t at = 0;
  while (at < value.size())
  {
    // Each entity is resolved once and its result is not looked at again: "&amp;lt;" gives the
    // text "&lt;", not "<". A bare ampersand matches no entity and refuses the value.
    if (value[at] != '&')
    {
      text += value[at++];
      continue;
    }
    const auto entity = std::find_if(entities.begin(), entities.end(),
                                     [&](const auto& known) { return value.substr(at).starts_with(known.first); });
    if (entity == entities.end())
    {
      return std::nullopt;
    }
    text += entity->second;
    at += entity->first.size();
  }
  return text;
}

// The value of `key="..."` within one element's text, or none.
std::optional<std::string_view> AttributeValue(std::string_view element, std::string_view key)
{
  // The leading space makes the key match as a whole name: "id" is not found inside `grid="..."`.
  // An attribute set off by a tab or line break is not found either.
  std::string pattern = " ";
  pattern.append(key);
  pattern.append("=\"");
  const std::size_t start = element.find(pattern);
  if (start == std::string_view::npos)
  {
    return std::nullopt;
  }
  const std::size_t value_start = start + pattern.size();
  const std::size_t end = element.find('"', value_start);
  if (end == std::string_view::npos)
  {
    return std::nullopt;
  }
  return element.substr(value_start, end - value_start);
}

// The name and comment of meta information, or the reason it is none.
std::optional<PresetInfo> ParseInfo(std::string_view xml, std::string& error)
{
  if (xml.find("<MetaInfo") == std::string_view::npos)
  {
    error = "its \"Info\" chunk holds no <MetaInfo> element";
    return std::nullopt;
  }
  PresetInfo info;
  std::size_t at = 0;
  while ((at = xml.find("<Attr", at)) != std::string_view::npos)
  {
    // The element ends at the first ">", which is why `InfoXml` has to write that character as an
    // entity inside values.
    const std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos)
    {
      error = "its \"Info\" chunk ends inside an <Attr> element";
      return std::nullopt;
    }
    const std::string_view element = xml.substr(at, end - at);
    // Moving on to the element's end keeps the search from finding the same element again.
    at = end;
    const auto id = AttributeValue(element, "id");
    const auto value = AttributeValue(element, "value");
    if (!id || !value)
    {
      continue;
    }
    // Attributes with other IDs are passed over, and a repeated Name or Comment replaces the
    // earlier one. With neither present, both fields stay empty and the information still counts
    // as read.
    std::string* field = *id == "Name" ? &info.name : *id == "Comment" ? &info.comment : nullptr;
    if (field == nullptr)
    {
      continue;
    }
    const auto text = Unescaped(*value);
    if (!text)
    {
      error = "its \"Info\" chunk's " + std::string(*id) + " holds an unknown entity";
      return std::nullopt;
    }
    *field = *text;
  }
  return info;
}

PresetReadResult Refused(std::string error)
{
  return {std::nullopt, std::move(error)};
}
} // namespace

// Each value is padded to eight digits, so 0x1A becomes "0000001A" and the text has 32 characters.
// Upper case matters, because `ReadPresetFile` compares class IDs letter by letter.
std::string PresetClassId(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4)
{
  std::array<char, preset_class_id_size + 1> text{};
  std::snprintf(text.data(), text.size(), "%08X%08X%08X%08X", l1, l2, l3, l4);
  return text.data();
}

bool IsUtf8(std::string_view text)
{
  std::size_t at = 0;
  while (at < text.size())
  {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    int following = 0;
    std::uint32_t code = 0;
    // The smallest code that needs this sequence length; anything below it is an overlong form. C0
    // 80 decodes to 0, below 0x80, and is refused.
    std::uint32_t lowest = 0;
    if (lead < 0x80)
    {
      ++at;
      continue;
    }
    if ((lead & 0xE0) == 0xC0)
    {
      following = 1;
      code = lead & 0x1Fu;
      lowest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
      following = 2;
      code = lead & 0x0Fu;
      lowest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
      following = 3;
      code = lead & 0x07u;
      lowest = 0x10000;
    }
    else
    {
      return false;
    }
    // The remaining size counts the lead byte, so it must exceed `following`. A text ending in E2
    // 82 has two bytes left where three are needed.
    if (text.size() - at <= static_cast<std::size_t>(following))
    {
      return false;
    }
    for (int index = 1; index <= following; ++index)
    {
      const auto byte = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(index)]);
      if ((byte & 0xC0) != 0x80)
      {
        return false;
      }
      // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
      code = (code << 6) | (byte & 0x3Fu);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
      return false;
    }
    at += static_cast<std::size_t>(following) + 1;
  }
  return true;
}

// With 100 bytes of component state and nothing else, "Comp" starts at 48, the list at 148, and
// the file is 148 + 8 + 20 = 176 bytes long.
std::vector<std::uint8_t> PresetFileBytes(const PresetFile& preset)
{
  struct Chunk
  {
    std::string_view id;
    std::size_t offset;
    std::size_t size;
  };
  std::vector<std::uint8_t> bytes;
  PutTag(bytes, "VST3");
  PutLittleEndian(bytes, preset_format_version, 4);
  std::string class_id = preset.class_id;
  // A shorter ID is filled up with zeros and a longer one cut, so the list's offset stays at byte
  // 40, where the reader looks for it. The digits themselves are not checked here.
  class_id.resize(preset_class_id_size, '0');
  PutTag(bytes, class_id);
  const std::size_t list_offset_at = bytes.size();
  // A placeholder, overwritten once the chunks are in and the list's place is known.
  PutLittleEndian(bytes, 0, 8);

  std::vector<Chunk> chunks;
  const auto put_chunk = [&](std::string_view id, std::span<const std::uint8_t> data)
  {
    // The offset has to be noted before the data is appended, while the end of `bytes` is still
    // the chunk's start.
    chunks.push_back({id, bytes.size(), data.size()});
    bytes.insert(bytes.end(), data.begin(), data.end());
  };
  put_chunk("Comp", preset.component_state);
  if (preset.controller_state)
  {
    put_chunk("Cont", *preset.controller_state);
  }
  if (preset.info)
  {
    const std::string xml = InfoXml(*preset.info);
    // `xml` lives only in this block; `put_chunk` copies its bytes before it goes.
    put_chunk("Info", std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
  }

  const std::size_t list_offset = bytes.size();
  for (int byte = 0; byte < 8; ++byte)
  {
    bytes[list_offset_at + static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(list_offset >> (8 * byte));
  }
  PutTag(bytes, "List");
  PutLittleEndian(bytes, chunks.size(), 4);
  for (const Chunk& chunk : chunks)
  {
    PutTag(bytes, chunk.id);
    PutLittleEndian(bytes, chunk.offset, 8);
    PutLittleEndian(bytes, chunk.size, 8);
  }
  return bytes;
}

PresetReadResult ReadPresetFile(std::span<const std::uint8_t> bytes, std::string_view expected_class_id)
{
  const std::size_t file_size = bytes.size();
  // Has to come first: the checks of tag, version, class ID and list offset below read fixed
  // places in the header.
  if (file_size < preset_header_size)
  {
    return Refused("its header is cut short: the file holds " + std::to_string(file_size) + " of the " +
                   std::to_string(preset_header_size) + " bytes of a preset file's header");
  }
  if (!HasTag(bytes.data(), "VST3"))
  {
    return Refused("it is not a VST 3 preset file: it begins with " + TagText(bytes.data()) + ", not \"VST3\"");
  }
  const std::uint64_t version = GetLittleEndian(bytes.data() + 4, 4);
  if (version != preset_format_version)
  {
    return Refused("its format version is " + std::to_string(version) + "; only version 1 is read");
  }
  const std::string class_id(reinterpret_cast<const char*>(bytes.data() + 8), preset_class_id_size);
  if (!std::all_of(class_id.begin(), class_id.end(), IsUpperHex))
  {
    return Refused("its class ID is not 32 upper-case hexadecimal digits");
  }
  // The case counts: an expected ID in lower case matches no file, since the file's own ID has
  // just been held to upper case.
  if (!expected_class_id.empty() && class_id != expected_class_id)
  {
    return Refused("it is a preset of the class " + class_id + ", not of " + std::string(expected_class_id));
  }

  const std::uint64_t list_offset = GetLittleEndian(bytes.data() + 40, 8);
  // The offset is compared with the file size before the subtraction, which would otherwise wrap
  // around for an offset past the end.
  if (list_offset < preset_header_size || list_offset > file_size || file_size - list_offset < list_head_size)
  {
    return Refused("its chunk list at offset " + std::to_string(list_offset) + " lies outside the file's " +
                   std::to_string(preset_header_size) + " to " + std::to_string(file_size) + " bytes");
  }
  const std::uint8_t* list = bytes.data() + list_offset;
  if (!HasTag(list, "List"))
  {
    return Refused("its chunk list begins with " + TagText(list) + ", not \"List\"");
  }
  const std::uint64_t count = GetLittleEndian(list + 4, 4);
  // A 176-byte file with its list at 148 has 176 - 148 - 8 = 20 bytes of room, enough for one
  // entry. Holding the count to this keeps the loop's entry reads inside the file.
  const std::size_t room = file_size - static_cast<std::size_t>(list_offset) - list_head_size;
  if (count > room / list_entry_size)
  {
    return Refused("its chunk list promises " + std::to_string(count) + " entries, but the file ends after " +
                   std::to_string(room / list_entry_size));
  }

  PresetFile preset;
  preset.class_id = class_id;
  bool has_component = false;
  std::optional<std::string> info_text;
  for (std::uint64_t index = 0; index < count; ++index)
  {
    const std::uint8_t* entry = list + list_head_size + index * list_entry_size;
    const std::uint64_t offset = GetLittleEndian(entry + 4, 8);
    const std::uint64_t size = GetLittleEndian(entry + 12, 8);
    const std::string tag = TagText(entry);
    // The size is compared with what is left after the offset, because the sum of two 64-bit
    // values from the file could wrap to a small number. An empty chunk at the very end of the
    // file passes.
    if (offset < preset_header_size || offset > file_size || size > file_size - offset)
    {
      return Refused("its chunk " + tag + " (" + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                     ") lies outside the file's " + std::to_string(preset_header_size) + " to " +
                     std::to_string(file_size) + " bytes");
    }
    const auto data = bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    // Answers whether this is the first chunk of its kind, and marks it as seen.
    const auto take = [&](bool& seen) -> bool
    {
      if (seen)
      {
        return false;
      }
      seen = true;
      return true;
    };
    // For these two the optional is the lasting record, filled below and asked again in the next
    // round, so even an empty chunk counts as seen. "Comp" needs its own flag, as an empty vector
    // cannot tell an empty chunk from none.
    bool seen_controller = preset.controller_state.has_value();
    bool seen_info = info_text.has_value();
    bool fresh = true;
    if (HasTag(entry, "Comp"))
    {
      fresh = take(has_component);
      preset.component_state.assign(data.begin(), data.end());
    }
    else if (HasTag(entry, "Cont"))
    {
      fresh = take(seen_controller);
      preset.controller_state.emplace(data.begin(), data.end());
    }
    else if (HasTag(entry, "Info"))
    {
      fresh = take(seen_info);
      info_text.emplace(reinterpret_cast<const char*>(data.data()), data.size());
    }
    // By now a second chunk has overwritten the first, which does no harm as the whole preset is
    // dropped.
    if (!fresh)
    {
      return Refused("its chunk list names the chunk " + tag + " twice");
    }
  }
  if (!has_component)
  {
    return Refused("it holds no \"Comp\" chunk, the component's state");
  }
  if (info_text)
  {
    // Checked before parsing, so that the name and comment taken from this text are UTF-8 as well.
    if (!IsUtf8(*info_text))
    {
      return Refused("its \"Info\" chunk is not UTF-8 text");
    }
    std::string error;
    preset.info = ParseInfo(*info_text, error);
    if (!preset.info)
    {
      return Refused(error);
    }
  }
  return {std::move(preset), {}};
}
} // namespace Varo
