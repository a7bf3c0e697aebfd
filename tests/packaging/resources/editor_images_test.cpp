#include "packaging/resources/png_file.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace Varo::Testing
{
namespace
{
const std::string image_folder = std::string(VARO_SOURCE_DIR) + "/resources/img/";

constexpr uint32_t knob_size = 43;
constexpr uint32_t knob_frames = 43;

struct ImageFormat
{
  const char* file;
  uint32_t width;
  uint32_t height;
  int colour_type;
};

void PrintTo(const ImageFormat& format, std::ostream* out)
{
  *out << format.file;
}

class EditorImageFormat : public testing::TestWithParam<ImageFormat>
{
};

// The editor lays its controls out from these sizes and blends the knob by
// its alpha while copying the background, so the formats are part of the layout.
TEST_P(EditorImageFormat, HasTheSizeAndPixelFormatTheEditorExpects)
{
  const ImageFormat& expected = GetParam();
  const PngFile image = read_png(image_folder + expected.file);
  EXPECT_EQ(image.width, expected.width);
  EXPECT_EQ(image.height, expected.height);
  EXPECT_EQ(image.bit_depth, 8);
  EXPECT_EQ(image.colour_type, expected.colour_type);
}

INSTANTIATE_TEST_SUITE_P(EditorImages, EditorImageFormat,
                         testing::Values(ImageFormat{"Background.png", 369, 100, PNG_COLOR_TYPE_RGB},
                                         ImageFormat{"KNB02uni43.png", knob_size, knob_size* knob_frames,
                                                     PNG_COLOR_TYPE_RGB_ALPHA}),
                         [](const testing::TestParamInfo<ImageFormat>& info)
                         {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

class KnobStrip : public testing::Test
{
protected:
  void SetUp() override
  {
    strip = read_png(image_folder + "KNB02uni43.png");
    ASSERT_EQ(strip.width, knob_size);
    ASSERT_EQ(strip.height, knob_size * knob_frames);
    ASSERT_EQ(strip.channels, 4);
  }

  uint8_t alpha(uint32_t frame, uint32_t x, uint32_t y) const { return strip.pixel(x, frame * knob_size + y)[3]; }

  PngFile strip;
};

// Anything drawn outside the knob's round outline would show as a smudge on the
// background and could bleed into the neighbouring frame.
TEST_F(KnobStrip, EveryFrameIsTransparentOutsideTheRoundKnob)
{
  const double centre = knob_size / 2.0;
  for (uint32_t frame = 0; frame < knob_frames; ++frame)
  {
    for (uint32_t y = 0; y < knob_size; ++y)
    {
      for (uint32_t x = 0; x < knob_size; ++x)
      {
        if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > centre + 1.0)
        {
          ASSERT_EQ(alpha(frame, x, y), 0) << "frame " << frame << " at " << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(KnobStrip, EveryFrameHasAnOpaqueKnobFace)
{
  for (uint32_t frame = 0; frame < knob_frames; ++frame)
  {
    EXPECT_EQ(alpha(frame, knob_size / 2, knob_size / 2), 255) << "frame " << frame;
  }
}

// Two equal frames would make the knob stand still over part of its range.
TEST_F(KnobStrip, NoTwoFramesAreTheSame)
{
  const size_t frame_bytes = static_cast<size_t>(knob_size) * knob_size * 4;
  for (uint32_t first = 0; first < knob_frames; ++first)
  {
    for (uint32_t second = first + 1; second < knob_frames; ++second)
    {
      const auto begin = strip.samples.begin();
      EXPECT_FALSE(
        std::equal(begin + first * frame_bytes, begin + (first + 1) * frame_bytes, begin + second * frame_bytes))
        << "frames " << first << " and " << second;
    }
  }
}
} // namespace
} // namespace Varo::Testing
