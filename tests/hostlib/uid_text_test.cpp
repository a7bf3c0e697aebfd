#include "hostlib/uid_text.h"

#include <gtest/gtest.h>

namespace
{
// Preset files and moduleinfo.json name a class by the same text on every
// platform, while its 16 bytes lie differently on Windows.
TEST(ClassIdText, IsTheFourValuesInOrderWhateverThePlatformsByteLayout)
{
  EXPECT_EQ(Varo::ClassIdText(Vst::MakeUid(0xC5F5EF54, 0x1C944976, 0x846D117B, 0x56A46680)),
            "C5F5EF541C944976846D117B56A46680");
  EXPECT_EQ(Varo::ClassIdText(Vst::MakeUid(0x00000001, 0x0203A0B0, 0x0000000A, 0xFFFFFFFF)),
            "000000010203A0B00000000AFFFFFFFF");
}
} // namespace
