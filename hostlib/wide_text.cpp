/*
 * Converts between UTF-8 and the 16-bit text of the plug-in interface, one code point at a time.
 * Utf8Text joins surrogate pairs and encodes through AppendUtf8; Utf16Text decodes through
 * DecodeUtf8 and splits large code points into pairs. Malformed input in either direction yields a
 * replacement character and conversion goes on.
 */
#include "hostlib/wide_text.h"

namespace Varo
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point, since it checks nothing itself. The lead byte tells the length and
// each later byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& text, char32_t code)
{
  if (code < 0x80)
  {
    text.push_back(static_cast<char>(code));
  }
  else if (code < 0x800)
  {
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  else if (code < 0x10000)
  {
    text.push_back(static_cast<char>(0xE0 | (code >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  else
  {
    text.push_back(static_cast<char>(0xF0 | (code >> 18)));
    text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The code point that starts at `at`, which is moved past it.
char32_t DecodeUtf8(std::string_view text, std::size_t& at)
{
  // The caller must make sure that `at` is inside the text. At least this byte is consumed, so the
  // caller's loop moves on even through malformed input.
  const auto lead = static_cast<unsigned char>(text[at++]);
  int more = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80)
  {
    return lead;
  }
  if ((lead & 0xE0) == 0xC0)
  {
    more = 1;
    code = lead & 0x1F;
    // The smallest code that needs this length; the final check uses it to refuse overlong forms
    // such as C0 80, which would decode to 0.
    least = 0x80;
  }
  else if ((lead & 0xF0) == 0xE0)
  {
    more = 2;
    code = lead & 0x0F;
    least = 0x800;
  }
  else if ((lead & 0xF8) == 0xF0)
  {
    more = 3;
    code = lead & 0x07;
    least = 0x10000;
  }
  else
  {
    return kReplacement;
  }
  for (int i = 0; i < more; ++i)
  {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
    {
      // The byte that broke the sequence is not consumed, so E2 followed by 41 gives a replacement
      // and then "A".
      return kReplacement;
    }
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < least || code > 0x10FFFF || surrogate ? kReplacement : code;
}
} // namespace

std::string Utf8Text(const Vst::char16* text, std::size_t capacity)
{
  std::string utf8;
  for (std::size_t i = 0; i < capacity && text[i] != 0; ++i)
  {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
    {
      // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // U+1F600.
      AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
      ++i;
    }
    else
    {
      AppendUtf8(utf8, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
  }
  return utf8;
}

void Utf16Text(std::string_view text, Vst::char16* destination, std::size_t capacity)
{
  // Without room for a terminator nothing is written; `capacity - 1` below would also wrap around
  // at zero.
  if (capacity == 0)
  {
    return;
  }
  std::size_t written = 0;
  std::size_t at = 0;
  while (at < text.size())
  {
    const char32_t code = DecodeUtf8(text, at);
    const std::size_t units = code >= 0x10000 ? 2 : 1;
    if (written + units > capacity - 1)
    {
      // Stops at the first code point that does not fit, so the result is an unbroken beginning of
      // the text.
      break;
    }
    if (units == 2)
    {
      destination[written++] = static_cast<Vst::char16>(0xD800 + ((code - 0x10000) >> 10));
      destination[written++] = static_cast<Vst::char16>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
    else
    {
      destination[written++] = static_cast<Vst::char16>(code);
    }
  }
  destination[written] = 0;
}
} // namespace Varo
