/*
 * Checks the conversion between UTF-8 and the UTF-16 text of the plug-in interface, including
 * broken input and buffers that are too small.
 */
#include "hostlib/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::u16string Wide(std::string_view text, std::size_t capacity = 128)
{
  // Filled with non-zero units, so the text ends where Utf16Text wrote its terminator.
  std::vector<Vst::char16> units(capacity, u'#');
  Varo::Utf16Text(text, units.data(), capacity);
  return std::u16string(units.data());
}

TEST(WideText, Utf8AndUtf16CarryTheSameText)
{
  struct Case
  {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
    {"Threshold", u"Threshold"},
    {"\u2212"
     "40.0 dB",
     u"\u221240.0 dB"},
    {"0.5 \u00b5s", u"0.5 \u00b5s"},
    {"\U0001F50A loud", u"\U0001F50A loud"},
    {"", u""},
  };
  for (const Case& text : cases)
  {
    SCOPED_TRACE(text.utf8);
    EXPECT_EQ(Wide(text.utf8), text.utf16);
    EXPECT_EQ(Varo::Utf8Text(text.utf16.c_str(), text.utf16.size() + 1), text.utf8);
  }
}

TEST(WideText, BrokenTextBecomesReplacementCharacters)
{
  EXPECT_EQ(Wide("a\xFF"
                 "b"),
            u"a\uFFFDb");
  // A three-byte sequence cut off after two bytes gives one replacement character, not two.
  EXPECT_EQ(Wide("\xE2\x88"), u"\uFFFD");
  // An overlong encoding of '/'.
  EXPECT_EQ(Wide("\xC0\xAF"), u"\uFFFD");
  const Vst::char16 lone[] = {u'x', 0xD800, u'y', 0};
  EXPECT_EQ(Varo::Utf8Text(lone, 4), "x\uFFFDy");
  const Vst::char16 late[] = {0xDC00, 0};
  EXPECT_EQ(Varo::Utf8Text(late, 2), "\uFFFD");
}

TEST(WideText, StopsAtTheCapacityWithoutSplittingAPair)
{
  // The capacity includes the terminator: 4 units hold 3 characters. The pair needs 2 + 2 + 1 = 5,
  // so at 4 it is left out whole.
  EXPECT_EQ(Wide("abcdef", 4), u"abc");
  EXPECT_EQ(Wide("ab\U0001F50A", 4), u"ab");
  EXPECT_EQ(Wide("ab\U0001F50A", 5), u"ab\U0001F50A");
  const Vst::char16 unterminated[] = {u'a', u'b', u'c'};
  // Without a terminator, the given length ends the reading.
  EXPECT_EQ(Varo::Utf8Text(unterminated, 2), "ab");
}
} // namespace
