/*
 * Loads the glyph atlas the view tests draw with and prints recorded host calls for failed
 * assertions. The atlas needs both a PNG picture and a text table, and a failure of either throws.
 */
#include "products/gate/editor/gate_view_fixture.h"

#include "ui/core/png_decoder.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

namespace Varo::Testing
{
namespace
{
std::vector<std::uint8_t> ReadFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

const GlyphAtlas& CommittedAtlas()
{
  // Built on the first call and kept until the program ends; if the lambda throws, the next call
  // tries again.
  static const std::unique_ptr<GlyphAtlas> atlas = []
  {
    const std::string folder = VARO_IMAGE_FOLDER;
    std::optional<Bitmap> image = DecodePng(ReadFile(folder + "/GateGlyphs.png"));
    const std::vector<std::uint8_t> table = ReadFile(folder + "/GateGlyphs.txt");
    if (!image)
    {
      throw std::runtime_error("GateGlyphs.png does not decode");
    }
    auto made = GlyphAtlas::Make(std::move(*image), {reinterpret_cast<const char*>(table.data()), table.size()});
    if (!made)
    {
      throw std::runtime_error("GateGlyphs.txt does not read");
    }
    return made;
  }();
  return *atlas;
}

std::ostream& operator<<(std::ostream& out, const HostCall& call)
{
  // Indexed by call.kind, so the names must keep the order of HostCall::Kind.
  constexpr const char* names[] = {"begin", "perform", "end", "menu", "scale"};
  out << names[call.kind] << " " << call.id;
  if (call.kind == HostCall::perform)
  {
    out << " " << call.value;
  }
  if (call.kind == HostCall::menu)
  {
    out << " at " << call.x << ", " << call.y;
  }
  return out;
}
} // namespace Varo::Testing
