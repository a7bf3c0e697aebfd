#pragma once

#include "ui/core/bitmap.h"
#include "ui/core/resource_lookup.h"

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace Varo
{
// Decoded images by resource id. Images stay until the cache is destroyed, and
// the addresses handed out stay valid until then, so controls keep plain
// pointers and never free them.
class ImageCache
{
public:
  // The one cache of the process, shared by every plug-in instance; it goes
  // when the module unloads.
  static ImageCache& Shared();

  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The image of resource `id`, decoded from the module's "PNG" resource on
  // first use. `file_name` only has to end in ".png" (any case); no file is
  // opened. Gives null when the name, the resource or its content is wrong;
  // such a failure is not remembered.
  const Bitmap* Load(int id, std::string_view file_name, const ResourceLookup& resources);

  std::size_t Size() const;

private:
  // Held across the decode as well, so that an image is decoded once even
  // when two instances ask for it at the same time.
  mutable std::mutex lock;
  std::map<int, std::unique_ptr<const Bitmap>> images;
};
} // namespace Varo
