// Writes a bundle's manifest.ttl and <name>.ttl from the product's LV2 entry,
// the same one the bundle's binary is built from:
//   <target>_ttl FOLDER BINARY
// where BINARY is the shared object's file name inside FOLDER.
#include "plugin/lv2/lv2_product.h"
#include "tools/make_lv2_ttl/turtle_description.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void Write(const std::filesystem::path& path, const std::string& text)
{
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file.flush())
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s FOLDER BINARY\n", argv[0]);
    return 2;
  }
  try
  {
    const Varo::Lv2Product& product = Varo::BundleProduct();
    const std::filesystem::path folder = argv[1];
    const std::string description = std::string(product.facts.name) + ".ttl";
    std::filesystem::create_directories(folder);
    Write(folder / "manifest.ttl", Varo::ManifestTurtle(product, argv[2], description));
    Write(folder / description, Varo::PluginTurtle(product, argv[2]));
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}
