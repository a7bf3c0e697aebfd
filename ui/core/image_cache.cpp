/*
 * Decodes PNG resources on first request and keeps them by id, with one lock around both the
 * search and the insertion.
 */
#include "ui/core/image_cache.h"

#include "ui/core/png_decoder.h"

#include "base/text/ascii_case.h"

namespace Varo
{
namespace
{
bool HasPngExtension(std::string_view file_name)
{
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos)
  {
    return false;
  }
  return SameIgnoringAsciiCase(file_name.substr(dot + 1), "png");
}
} // namespace

ImageCache& ImageCache::Shared()
{
  static ImageCache cache;
  return cache;
}

const Bitmap* ImageCache::Load(int id, std::string_view file_name, const ResourceLookup& resources)
{
  const std::lock_guard guard(lock);
  // The id alone decides a hit, so `file_name` is not looked at once the image is stored.
  if (const auto found = images.find(id); found != images.end())
  {
    return found->second.get();
  }
  if (!HasPngExtension(file_name))
  {
    return nullptr;
  }
  const auto bytes = resources.Find(id, "PNG");
  // Anything shorter than the 8-byte PNG signature cannot be an image.
  if (!bytes || bytes->size() <= 7)
  {
    return nullptr;
  }
  std::optional<Bitmap> decoded = DecodePng(*bytes);
  if (!decoded)
  {
    return nullptr;
  }
  // The map owns each bitmap through a pointer, so later insertions leave the address returned
  // here unchanged.
  const auto& stored = images.emplace(id, std::make_unique<const Bitmap>(std::move(*decoded))).first->second;
  return stored.get();
}

std::size_t ImageCache::Size() const
{
  const std::lock_guard guard(lock);
  return images.size();
}
} // namespace Varo
