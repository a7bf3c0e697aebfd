#pragma once

#include "products/expander/editor/editor_images.h"
#include "ui/controls/editor.h"
#include "ui/controls/editor_host.h"
#include "ui/core/bitmap.h"
#include "ui/core/image_cache.h"
#include "ui/core/resource_lookup.h"

#include <array>
#include <memory>
#include <string_view>

namespace Varo
{
// The expander's editor: a background picture and one knob per parameter,
// from left to right in parameter order.
namespace EditorLayout
{
constexpr int width = 369;
constexpr int height = 100;
constexpr int frames_per_second = 25;

constexpr int background_resource = VARO_BACKGROUND_RESOURCE;
constexpr std::string_view background_file = VARO_BACKGROUND_FILE;
constexpr int knob_resource = VARO_KNOB_RESOURCE;
constexpr std::string_view knob_file = VARO_KNOB_FILE;

constexpr int knob_frames = 43;
constexpr int knob_top = 31;
// Indexed by parameter.
constexpr std::array<int, 5> knob_lefts{25, 94, 163, 232, 301};
} // namespace EditorLayout

// Fills an empty editor with the background at position 0 and the five knobs
// after it. The images must outlive the editor.
void AttachExpanderControls(Editor& editor, const Bitmap& background, const Bitmap& knob_strip);

// The editor with its two images loaded through the cache, or null when the
// module lacks either image; without the knob image there is no layout.
std::unique_ptr<Editor> BuildExpanderEditor(EditorHost& host, ImageCache& images, const ResourceLookup& resources);
} // namespace Varo
