/*
 * Builds the editor from two images, a background and a film strip that all knobs share. The
 * images are loaded first, then the editor is created and its controls attached. A knob's place in
 * knob_lefts is also the index of the parameter it edits, so reordering one table without the
 * other would bind knobs to the wrong parameters.
 */
#include "products/expander/editor/editor_layout.h"

#include "products/expander/parameters/parameter_table.h"

#include "ui/controls/bitmap_control.h"
#include "ui/controls/knob_control.h"

namespace Varo
{
static_assert(EditorLayout::knob_lefts.size() == expander_parameters.size(), "one knob per parameter");

void AttachExpanderControls(Editor& editor, const Bitmap& background, const Bitmap& knob_strip)
{
  // A strip of one frame, so the whole picture is shown.
  editor.AttachBackground(std::make_unique<BitmapControl>(0, 0, FilmStrip(background, 1)));
  const FilmStrip knob(knob_strip, EditorLayout::knob_frames);
  for (int index = 0; index < static_cast<int>(EditorLayout::knob_lefts.size()); ++index)
  {
    editor.AttachControl(std::make_unique<KnobControl>(EditorLayout::knob_lefts[static_cast<std::size_t>(index)],
                                                       EditorLayout::knob_top, knob, index));
  }
}

std::unique_ptr<Editor> BuildExpanderEditor(EditorHost& host, ImageCache& images, const ResourceLookup& resources)
{
  const Bitmap* background = images.Load(EditorLayout::background_resource, EditorLayout::background_file, resources);
  const Bitmap* knob_strip = images.Load(EditorLayout::knob_resource, EditorLayout::knob_file, resources);
  // Without both images there is no editor, and PluginBase::GetEditor then keeps returning null.
  if (background == nullptr || knob_strip == nullptr)
  {
    return nullptr;
  }
  auto editor =
    std::make_unique<Editor>(host, EditorLayout::width, EditorLayout::height, EditorLayout::frames_per_second);
  AttachExpanderControls(*editor, *background, *knob_strip);
  return editor;
}
} // namespace Varo
