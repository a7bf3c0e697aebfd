// Draws VaroGate's editor without any window or host, fed with a made-up
// drum pattern over a noise floor, and saves it as a PNG:
//   gate_view_snapshot RESOURCE_FOLDER OUTPUT.png [SCALE_PERCENT]
// RESOURCE_FOLDER holds GateGlyphs.png and GateGlyphs.txt.
#include "gate/editor/gate_parameter_display.h"

#include "editor/png_decoder.h"
#include "gate/editor/gate_view.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace Varo
{
namespace
{
// A file that cannot be opened gives an empty vector, just as an empty file does, so it is for the
// caller to notice that nothing was read. Binary mode keeps the PNG bytes as they are on platforms
// that translate line ends.
std::vector<std::uint8_t> ReadFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool WritePng(const Bitmap& picture, const std::string& path)
{
  // Three bytes per pixel, in the order red, green, blue that PNG_FORMAT_RGB expects; alpha is
  // dropped. The buffer holds 3 * width * height bytes, and the row stride of 0 passed below tells
  // libpng that rows follow each other without padding.
  std::vector<std::uint8_t> samples;
  for (const Pixel pixel : picture.Pixels())
  {
    samples.push_back(static_cast<std::uint8_t>(RedOf(pixel)));
    samples.push_back(static_cast<std::uint8_t>(GreenOf(pixel)));
    samples.push_back(static_cast<std::uint8_t>(BlueOf(pixel)));
  }
  // libpng's simplified interface needs the structure zeroed and the version set before the write
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width());
  image.height = static_cast<png_uint_32>(picture.Height());
  image.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

// A host that ignores each edit, menu and scale request and has no value for any parameter, so
// nothing outside the program influences the picture.
class QuietHost final : public GateViewHost
{
public:
  void BeginEdit(int) override {}
  void PerformEdit(int, double) override {}
  void EndEdit(int) override {}
  void PopupContextMenu(int, int, int) override {}
  void RequestScale(int) override {}
  std::optional<double> ParameterValue(int) const override { return std::nullopt; }
};

// Two hits a second over noise at -62 dB, gated at -40 dB with 3 dB of
// hysteresis, 50 ms hold and the range at -40 dB.
void FeedDrums(GateView& view, LevelQueue& levels)
{
  constexpr float rate = 48000;
  constexpr int block = 480;
  // The fixed seed and the wrapping 32-bit arithmetic give the same sequence on each run.
  std::uint32_t noise = 12345;
  float detector = -62;
  GateState state = GateState::closed;
  double below_since = 0;
  for (int index = 0; index < 500; ++index)
  {
    // A block of 480 samples at 48 kHz lasts 10 ms, so the 500 blocks make 5 seconds. The offset
    // of 0.1 starts the pattern 100 ms after a hit and ends it 90 ms after one.
    const double time = index * block / static_cast<double>(rate);
    const double since_hit = std::fmod(time + 0.1, 0.5);
    noise = noise * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^24 lie in [0, 1), which makes the jitter range from -2 up to,
    // but not including, 2 dB.
    const float jitter = static_cast<float>(noise >> 8) / 16777216.0f * 4 - 2;
    const auto hit = static_cast<float>(-8 - 90 * since_hit);
    const float input = std::max(hit, -62 + jitter);
    // The detector rises faster than it falls. In the first block the input is -17 dB, so it goes
    // from -62 to -62 + 45 * 0.8 = -26 dB and the gate opens at once.
    detector += (input - detector) * (input > detector ? 0.8f : 0.35f);
    if (detector >= -40)
    {
      state = GateState::open;
      below_since = time;
    }
    else if (state != GateState::closed && detector < -43)
    {
      // The hold runs from the last block in which an open gate's detector was not below -43 dB,
      // so blocks 10 to 40 ms later still count as hold.
      state = time - below_since < 0.05 ? GateState::hold : GateState::closed;
    }
    else if (state == GateState::open)
    {
      below_since = time;
    }
    const float reduction = state == GateState::closed ? -40.0f : 0.0f;
    LevelFrame frame{.input_db = input,
                     .output_db = input + reduction,
                     .gain_reduction_db = reduction,
                     .detector_db = detector,
                     .state = state,
                     .learn_found = true,
                     .learn_floor_db = -63.4f,
                     .samples = block,
                     .sample_rate = rate};
    levels.Push(frame);
    // A tick follows each 16 blocks, or 160 ms. The last one in the loop comes after index 495,
    // which leaves four blocks for the tick after the loop.
    if (index % 16 == 15)
    {
      view.Tick();
    }
  }
  view.Tick();
}
} // namespace
} // namespace Varo

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4)
  {
    std::cerr << "usage: gate_view_snapshot RESOURCE_FOLDER OUTPUT.png [SCALE_PERCENT]\n";
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<std::uint8_t> image_bytes = Varo::ReadFile(folder + "/GateGlyphs.png");
  const std::vector<std::uint8_t> table = Varo::ReadFile(folder + "/GateGlyphs.txt");
  std::optional<Varo::Bitmap> image = Varo::DecodePng(image_bytes);
  if (!image)
  {
    std::cerr << "gate_view_snapshot: no glyph atlas in " << folder << "\n";
    return 1;
  }
  // The table has no terminating zero, so its length goes along with the pointer.
  const auto atlas =
      Varo::GlyphAtlas::Make(std::move(*image), {reinterpret_cast<const char*>(table.data()), table.size()});
  if (!atlas)
  {
    std::cerr << "gate_view_snapshot: the glyph table in " << folder << " does not read\n";
    return 1;
  }
  // The display, host, atlas and queue are declared before the view and so are destroyed after it.
  const Varo::GateParameterDisplay display;
  Varo::QuietHost host;
  auto levels = std::make_unique<Varo::LevelQueue>();
  Varo::GateView view(host, display, *atlas, *levels, argc == 4 ? std::atoi(argv[3]) : 100);
  Varo::FeedDrums(view, *levels);
  view.Paint(view.Surface().Bounds());
  if (!Varo::WritePng(view.Surface(), argv[2]))
  {
    std::cerr << "gate_view_snapshot: could not write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
