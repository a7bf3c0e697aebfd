/*
 * Checks that PNG data of many kinds decodes to 32-bit pixels with alpha in the top byte, followed
 * by red, green and blue, and that damaged data gives no bitmap. Small images are described by
 * hand, written as real PNG bytes and decoded again, so the expected pixels do not come from the
 * decoder. The damage cases each spoil a valid file, or supply bytes that never were one.
 */
#include "ui/case_name.h"
#include "ui/test_png_writer.h"

#include "ui/core/png_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;

struct DecodeCase
{
  const char* name;
  PngImage image;
  std::vector<Pixel> expected;
};

class PngDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(PngDecoding, GivesStraightAlpha32BitPixels)
{
  const DecodeCase& decode = GetParam();
  const std::optional<Bitmap> bitmap = DecodePng(WritePng(decode.image));
  // The size and pixel checks read through the optional, so an empty result has to end the test
  // here.
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->Width(), static_cast<int>(decode.image.width));
  ASSERT_EQ(bitmap->Height(), static_cast<int>(decode.image.height));
  const std::vector<Pixel> pixels(bitmap->Pixels().begin(), bitmap->Pixels().end());
  EXPECT_EQ(pixels, decode.expected);
}

// The samples are the raw row bytes in the given format: three one-bit pixels share one byte, and
// a 16-bit sample takes two, high byte first.
PngImage Image(png_uint_32 width, png_uint_32 height, int color_type, int bit_depth, std::vector<std::uint8_t> samples)
{
  PngImage image;
  image.width = width;
  image.height = height;
  image.color_type = color_type;
  image.bit_depth = bit_depth;
  image.samples = std::move(samples);
  return image;
}

PngImage Interlaced(PngImage image)
{
  image.interlaced = true;
  return image;
}

// The pixels use entries 2, 0 and 1, out of order, so a decoder that ignored the indices would be
// noticed. The alpha list may be shorter than the palette; entries beyond its end are opaque.
PngImage Paletted(std::vector<std::uint8_t> alphas)
{
  PngImage image = Image(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
  image.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  image.palette_alpha = std::move(alphas);
  return image;
}

// Nine is the largest side for which every sample fits a byte: the last column gives 8 * 30 = 240,
// while a tenth would give 270.
std::vector<std::uint8_t> GradientRgb(int width, int height)
{
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      samples.insert(samples.end(), {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30),
                                     static_cast<std::uint8_t>(x * y)});
    }
  }
  return samples;
}

// Follows the same formula as GradientRgb, and the two must be changed together.
std::vector<Pixel> GradientPixels(int width, int height)
{
  std::vector<Pixel> pixels;
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      pixels.push_back(PackPixel(255, static_cast<std::uint32_t>(x * 30), static_cast<std::uint32_t>(y * 30),
                                 static_cast<std::uint32_t>(x * y)));
    }
  }
  return pixels;
}

// Alpha is not multiplied in, so a fully transparent pixel keeps its colours: 1, 2, 3 with alpha 0
// gives 0x00010203. Grey 77 is 0x4D and fills all three channels, and a one-bit sample becomes 0
// or 255. Interlacing works in blocks of 8 by 8, so a 9 by 9 image reaches one pixel past a block
// both ways.
INSTANTIATE_TEST_SUITE_P(
  Formats, PngDecoding,
  ::testing::Values(DecodeCase{"RgbBecomesOpaque",
                               Image(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}),
                               {0xFF010203, 0xFFFAFBFC}},
                    DecodeCase{"RgbaKeepsItsAlpha",
                               Image(2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 0, 200, 100, 50, 128}),
                               {0x00010203, 0x80C86432}},
                    DecodeCase{"GreyIsWidened", Image(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 77}), {0xFF000000, 0xFF4D4D4D}},
                    DecodeCase{"GreyWithAlpha", Image(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 30}), {0x1E5A5A5A}},
                    DecodeCase{"OneBitGreyIsScaled",
                               Image(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}),
                               {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
                    DecodeCase{"SixteenBitKeepsTheHighByte",
                               Image(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x12, 0xAB, 0xAB, 0xFF, 0xFF}),
                               {0xFF12ABFF}},
                    DecodeCase{"PaletteIsLookedUp", Paletted({}), {0xFF46505A, 0xFF0A141E, 0xFF28323C}},
                    DecodeCase{"PaletteTransparency", Paletted({0, 128}), {0xFF46505A, 0x000A141E, 0x8028323C}},
                    DecodeCase{"InterlacedRows", Interlaced(Image(9, 9, PNG_COLOR_TYPE_RGB, 8, GradientRgb(9, 9))),
                               GradientPixels(9, 9)}),
  [](const auto& info) { return info.param.name; });

TEST(PngDecoding, AnImageOfTheKnobStripsSizeRoundTrips)
{
  Bitmap strip(43, 1849);
  std::uint32_t state = 5;
  for (Pixel& pixel : strip.Pixels())
  {
    // Unsigned arithmetic wraps, and the fixed start value gives the same varied colours and
    // alphas on every run.
    state = state * 1664525u + 1013904223u;
    pixel = state;
  }
  const std::optional<Bitmap> decoded = DecodePng(EncodePng(strip, true));
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(
    std::equal(decoded->Pixels().begin(), decoded->Pixels().end(), strip.Pixels().begin(), strip.Pixels().end()));
}

std::vector<std::uint8_t> ValidPng()
{
  return EncodePng(Bitmap(8, 8, 0xFF336699), false);
}

struct DamageCase
{
  const char* name;
  // A plain function pointer, which works because none of the lambdas captures anything; each call
  // builds its own bytes.
  std::vector<std::uint8_t> (*damage)();
};

class DamagedPng : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedPng, GivesNothing)
{
  EXPECT_FALSE(DecodePng(GetParam().damage()));
}

INSTANTIATE_TEST_SUITE_P(
  Inputs, DamagedPng,
  ::testing::Values(DamageCase{"Empty", [] { return std::vector<std::uint8_t>{}; }},
                    DamageCase{"NotAPng", []
                               { return std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}; }},
                    DamageCase{"SignatureOnly",
                               []
                               {
                                 std::vector<std::uint8_t> bytes = ValidPng();
                                 // A PNG signature is 8 bytes long, so no chunk follows it.
                                 bytes.resize(8);
                                 return bytes;
                               }},
                    DamageCase{"CutInTheHeader",
                               []
                               {
                                 std::vector<std::uint8_t> bytes = ValidPng();
                                 // The signature, the chunk's length and its type take 16 bytes,
                                 // so the header ends right after the width.
                                 bytes.resize(20);
                                 return bytes;
                               }},
                    DamageCase{"CutInTheImageData",
                               []
                               {
                                 std::vector<std::uint8_t> bytes = ValidPng();
                                 // The closing chunk takes 12 bytes, so this also cuts 8 bytes off
                                 // the chunk before it.
                                 bytes.resize(bytes.size() - 20);
                                 return bytes;
                               }},
                    DamageCase{"HeaderChecksumWrong",
                               []
                               {
                                 std::vector<std::uint8_t> bytes = ValidPng();
                                 // Byte 20 is the top byte of the height, so 8 turns into 16777224
                                 // while the stored checksum still belongs to the old header.
                                 bytes[20] ^= 0x01;
                                 return bytes;
                               }}),
  [](const auto& info) { return info.param.name; });
} // namespace
} // namespace Varo::Testing
