/*
 * Pins down how text passes between strings and fixed-size character fields: where it is cut, how
 * it ends and what happens to codes that do not fit.
 */
#include "plugin/abi/abi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
TEST(WidenText, CopiesCodeByCodeAndAlwaysTerminates)
{
  const struct
  {
    std::string text;
    std::u16string expected;
  } cases[] = {
    {"", u""},
    {"Main Input", u"Main Input"},
    {"caf\xE9", u"caf\u00E9"},
    {"fifteen letters", u"fifteen letters"},
    {"sixteen letters!", u"sixteen letters"},
    {"much longer than the field", u"much longer tha"},
  };
  for (const auto& entry : cases)
  {
    Vst::char16 field[16];
    // Filled with a marker, since a zeroed field would look terminated even if no terminator were
    // written. Of the 16 places one is for the terminator, so "sixteen letters!" loses its last
    // character.
    std::fill(std::begin(field), std::end(field), u'#');
    Varo::WidenText(entry.text, field);
    EXPECT_EQ(std::u16string(field), entry.expected) << entry.text;
  }
}

TEST(NarrowText, StopsAtTheTerminatorOrTheCapacity)
{
  const Vst::char16 text[] = {u'-', u'2', u'.', u'0', 0, u'x'};
  EXPECT_EQ(Varo::NarrowText(text), "-2.0");
  EXPECT_EQ(Varo::NarrowText(text, 2), "-2");

  const Vst::char16 wide[] = {u'a', 0x00E9, 0x20AC, 0};
  // 0xE9 fits in one byte and is kept; 0x20AC does not and becomes a question mark.
  EXPECT_EQ(Varo::NarrowText(wide), "a\xE9?");
}

TEST(FieldText, EndsAtTheTerminatorOrTheFieldsEnd)
{
  const char terminated[8] = {'F', 'x', 0, 'y'};
  const char full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(Varo::FieldText(terminated), "Fx");
  EXPECT_EQ(Varo::FieldText(full), "abcd");
}

TEST(CopyText, TruncatesAndZeroesTheRestOfTheField)
{
  char field[6];
  std::fill(std::begin(field), std::end(field), 'x');
  Varo::CopyText("Fx", field);
  EXPECT_EQ(std::string(field, 6), std::string("Fx\0\0\0\0", 6));
  Varo::CopyText("Dynamics", field);
  EXPECT_EQ(std::string(field, 6), std::string("Dynam\0", 6));
}
} // namespace
