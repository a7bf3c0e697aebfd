#pragma once

#include "ui/core/resource_lookup.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Varo::Testing
{
// The module's images read from the source tree, for tests that build the
// plug-in without a module around it. Without files it finds nothing.
class FileResources : public ResourceLookup
{
public:
  explicit FileResources(const std::string& image_folder)
  {
    Add(101, image_folder + "/Background.png");
    Add(102, image_folder + "/KNB02uni43.png");
  }

  std::optional<std::span<const std::uint8_t>> Find(int id, std::string_view type) const override
  {
    const auto found = bytes.find(id);
    if (type != "PNG" || found == bytes.end())
    {
      return std::nullopt;
    }
    return std::span<const std::uint8_t>(found->second);
  }

private:
  void Add(int id, const std::string& path)
  {
    std::ifstream file(path, std::ios::binary);
    if (file)
    {
      bytes[id].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }

  std::map<int, std::vector<std::uint8_t>> bytes;
};

// A module without images: the plug-in then has no editor.
class NoResources : public ResourceLookup
{
public:
  std::optional<std::span<const std::uint8_t>> Find(int, std::string_view) const override { return std::nullopt; }
};
} // namespace Varo::Testing
