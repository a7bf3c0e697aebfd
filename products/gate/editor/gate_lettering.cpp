/*
 * Loads the glyph atlas once per process under a lock, then gives every caller the same pointer,
 * or the same null.
 */
#include "products/gate/editor/gate_lettering.h"

#include "ui/core/png_decoder.h"

#include <memory>
#include <mutex>

namespace Varo
{
const GlyphAtlas* GateLettering(const ResourceLookup& resources)
{
  static std::mutex lock;
  static std::unique_ptr<GlyphAtlas> atlas;
  static bool tried = false;
  const std::lock_guard<std::mutex> guard(lock);
  if (!tried)
  {
    // Set before the reads, so missing or undecodable resources are not tried again on later
    // calls.
    tried = true;
    const auto image = resources.Find(gate_glyph_image_resource, "PNG");
    const auto table = resources.Find(gate_glyph_table_resource, "TEXT");
    if (image && table)
    {
      if (std::optional<Bitmap> decoded = DecodePng(*image))
      {
        atlas = GlyphAtlas::Make(std::move(*decoded), {reinterpret_cast<const char*>(table->data()), table->size()});
      }
    }
  }
  return atlas.get();
}
} // namespace Varo
