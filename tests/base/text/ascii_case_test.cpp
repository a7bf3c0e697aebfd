/*
 * Checks that lower-casing and case-blind comparison touch only A to Z, byte by byte, whatever
 * locale the process has set.
 */
#include "base/text/ascii_case.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace Varo
{
namespace
{
TEST(AsciiCase, OnlyTheLettersAToZChange)
{
  // Every byte, those beyond ASCII as UTF-8 carries them included.
  std::string every;
  std::string expected;
  // An int, since an 8-bit counter would wrap from 255 to 0 and never end the loop.
  for (int byte = 0; byte < 256; ++byte)
  {
    every += static_cast<char>(byte);
    expected += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
  }
  EXPECT_EQ(AsciiLowercase(every), expected);
  for (size_t i = 0; i < every.size(); ++i)
  {
    EXPECT_EQ(AsciiLower(every[i]), expected[i]) << i;
  }
  EXPECT_EQ(AsciiLowercase("Threshold -40 dB"), "threshold -40 db");
}

TEST(AsciiCase, TextsCompareButForTheCaseOfTheirLetters)
{
  struct Case
  {
    const char* a;
    const char* b;
    bool same;
  };
  // "[" and "{" differ by 0x20, just as "A" and "a" do, so a comparison that merely ignores that
  // bit would fail here. The two accented letters differ in case but lie outside ASCII, so they
  // stay different.
  for (const Case& c :
       {Case{"Knee", "kNEE", true}, Case{"PNG", "png", true}, Case{"Knee", "Knees", false}, Case{"", "", true},
        Case{"a", "", false}, Case{"\xC3\x89", "\xC3\xA9", false}, Case{"[", "{", false}})
  {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(SameIgnoringAsciiCase(c.a, c.b), c.same);
    EXPECT_EQ(SameIgnoringAsciiCase(c.b, c.a), c.same);
  }
}

TEST(AsciiCase, AHostsLocaleChangesNothing)
{
  const std::string before = AsciiLowercase("TITLE \xC0\xC9");
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the string that previous points to.
  const std::string kept = previous != nullptr ? previous : "C";
  // Where the machine has no such locale, the test runs in the C locale.
  std::setlocale(LC_CTYPE, "tr_TR.ISO-8859-9");
  EXPECT_EQ(AsciiLowercase("TITLE \xC0\xC9"), before);
  EXPECT_TRUE(SameIgnoringAsciiCase("I", "i"));
  // The locale belongs to the whole process, so later tests would otherwise inherit it.
  std::setlocale(LC_CTYPE, kept.c_str());
}
} // namespace
} // namespace Varo
