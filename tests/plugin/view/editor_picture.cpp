/*
 * Builds the picture the editor should show without going through the editor, and compares it with
 * one captured from a window. The background is decoded into a bitmap and each knob's frame is
 * drawn onto that same bitmap. The comparison answers with a text, empty on a match, so a failing
 * test says what differs.
 */
#include "plugin/view/editor_picture.h"

#include "support/file_resources.h"

#include "products/expander/editor/editor_layout.h"
#include "ui/controls/film_strip.h"
#include "ui/core/png_decoder.h"

#include <optional>
#include <sstream>

namespace Varo::Testing
{
Bitmap ExpectedEditorPicture(const std::string& image_folder, const std::array<double, 5>& values)
{
  const FileResources files(image_folder);
  const auto bytes_of = [&](int id) { return files.Find(id, "PNG"); };
  const auto background_bytes = bytes_of(EditorLayout::background_resource);
  const auto knob_bytes = bytes_of(EditorLayout::knob_resource);
  if (!background_bytes || !knob_bytes)
  {
    return {};
  }
  std::optional<Bitmap> picture = DecodePng(*background_bytes);
  const std::optional<Bitmap> knob_image = DecodePng(*knob_bytes);
  if (!picture || !knob_image)
  {
    // An image that is there but doesn't decode counts as missing.
    return {};
  }
  const FilmStrip strip(*knob_image, EditorLayout::knob_frames);
  for (std::size_t index = 0; index < values.size(); ++index)
  {
    const int left = EditorLayout::knob_lefts[index];
    const Rect area{left, EditorLayout::knob_top, left + strip.FrameWidth(),
                    EditorLayout::knob_top + strip.FrameHeight()};
    strip.Draw(*picture, area, values[index], area, Blend{BlendMethod::alpha, 1.0});
  }
  return *picture;
}

std::string PictureDifferences(const Bitmap& shown, const Bitmap& expected)
{
  std::ostringstream report;
  // Pictures of different sizes aren't compared pixel by pixel, as the loops take their bounds
  // from the expected one alone.
  if (shown.Width() != expected.Width() || shown.Height() != expected.Height())
  {
    report << "shown " << shown.Width() << "x" << shown.Height() << ", expected " << expected.Width() << "x"
           << expected.Height();
    return report.str();
  }
  int count = 0;
  for (int y = 0; y < expected.Height(); ++y)
  {
    for (int x = 0; x < expected.Width(); ++x)
    {
      const Pixel shown_colour = shown.At(x, y) & 0xFFFFFF;
      const Pixel expected_colour = expected.At(x, y) & 0xFFFFFF;
      // The right side of && runs only for a differing pixel, so count rises once for each of
      // them, while the report takes just the first, when count is still 0.
      if (shown_colour != expected_colour && count++ == 0)
      {
        report << "first at (" << x << ", " << y << "): shown 0x" << std::hex << shown_colour << ", expected 0x"
               << expected_colour << std::dec;
      }
    }
  }
  if (count == 0)
  {
    return {};
  }
  return std::to_string(count) + " pixels differ, " + report.str();
}
} // namespace Varo::Testing
