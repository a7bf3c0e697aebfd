#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Varo::Testing
{
// The editor images the module carries as resources of type "PNG".
struct EditorImage
{
  int id;
  const char* file;
};

inline constexpr EditorImage editor_images[] = {{101, "Background.png"}, {102, "KNB02uni43.png"}};

// The image file as committed, which the resource must hold byte for byte.
inline std::vector<std::uint8_t> CommittedBytes(const EditorImage& image)
{
  std::ifstream file(std::string(VARO_SOURCE_DIR) + "/resources/img/" + image.file, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace Varo::Testing
