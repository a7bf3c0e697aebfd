/*
 * Draws the preset button and the open menu from the chooser's state and the layout's rectangles,
 * changing neither. PaintPresetMenu lays down the frame and then calls PaintRow for each row the
 * chooser counts, which asks RowAt what stands there. Painting goes from back to front, so
 * backgrounds come before the text on them.
 */
#include "products/gate/editor/gate_preset_painting.h"

#include "products/gate/editor/gate_palette.h"

#include <algorithm>

namespace Varo
{
namespace
{
using namespace GatePalette;

constexpr std::string_view edited_mark = "(edited)";

void PaintRow(GatePainter& painter, const GatePresetChooser& chooser, int row)
{
  const GatePresetChooser::Row shown = chooser.RowAt(row);
  const Rect area = painter.layout->PresetRowArea(row);
  const float baseline = static_cast<float>(area.top) + painter.Scaled(GateLayout::preset_row_baseline);
  const float name_left = static_cast<float>(area.left) + painter.Scaled(6);
  // The second column starts at one x for the descriptions, the heading's line and the save name.
  // It is worked out from the menu's left edge, while the name's x comes from the row's area.
  const float description_left =
    painter.Scaled(static_cast<float>(GateLayout::preset_menu_left + GateLayout::preset_description_left));
  const float name_width = description_left - name_left - painter.Scaled(8);
  const float description_width = static_cast<float>(area.right) - description_left - painter.Scaled(6);
  // The highlight must come before the switch, or it would cover the row's text.
  if (row == chooser.Hovered())
  {
    painter.canvas.FillRectangle(area, track);
  }
  switch (shown.kind)
  {
  case GatePresetChooser::Row::preset:
  {
    const bool current = shown.entry->name == chooser.Selection().name;
    painter.DrawFitted(*painter.value_font, shown.entry->name, name_left, baseline, name_width,
                       current ? accent : value_ink);
    painter.DrawFitted(*painter.label_font, shown.entry->description, description_left, baseline, description_width,
                       caption_ink);
    break;
  }
  case GatePresetChooser::Row::heading:
    painter.canvas.DrawText(*painter.label_font, "Your presets", name_left, baseline, caption_ink);
    // A thin line from the second column to the row's right edge, at half the row's height, beside
    // the heading's text.
    painter.canvas.FillRectangle({static_cast<int>(description_left), area.top + area.Height() / 2, area.right,
                                  area.top + area.Height() / 2 + painter.layout->LineWidth()},
                                 panel_edge);
    break;
  case GatePresetChooser::Row::save:
    // Apart from the presets above it.
    painter.canvas.FillRectangle({area.left, area.top, area.right, area.top + painter.layout->LineWidth()}, panel_edge);
    painter.canvas.DrawText(*painter.value_font, "Save as", name_left, baseline, accent);
    painter.DrawFitted(*painter.value_font, chooser.SaveName(), description_left, baseline, description_width,
                       value_ink);
    break;
  case GatePresetChooser::Row::failure:
    painter.DrawFitted(*painter.label_font, chooser.Failure(), name_left, baseline,
                       static_cast<float>(area.right) - name_left, reduction_colour);
    break;
  case GatePresetChooser::Row::none: break;
  }
}
} // namespace

void PaintPresetButton(GatePainter& painter, const GatePresetChooser& chooser, bool edited)
{
  const Rect button = painter.layout->PresetButton();
  painter.canvas.FillRoundedRectangle(button, painter.Scaled(4), chooser.IsOpen() ? track : button_off);
  const float baseline = painter.Scaled(23);
  const float left = static_cast<float>(button.left) + painter.Scaled(8);
  const float arrow_x = static_cast<float>(button.right) - painter.Scaled(11);
  // The mark's width and its gap are taken out of the name's room before the name is drawn, so a
  // long name gives way to the mark. At a scale of 1, with `left` 108, `arrow_x` 289 and a mark 45
  // wide, the name has 289 - 8 - 108 - 50 = 123.
  const float mark_width = edited ? painter.label_font->Measure(edited_mark) + painter.Scaled(5) : 0.0f;
  const float name_room = arrow_x - painter.Scaled(8) - left - mark_width;
  painter.DrawFitted(*painter.value_font, chooser.Selection().name, left, baseline, name_room, value_ink);
  if (edited)
  {
    // After a short name the mark follows at once; after a long one it starts where the room ends.
    // In the example above that is 108 + 123 + 5 = 236, and the mark ends at 281, 8 short of the
    // arrow's middle.
    const float name_width = std::min(painter.value_font->Measure(chooser.Selection().name), name_room);
    painter.canvas.DrawText(*painter.label_font, edited_mark, left + name_width + painter.Scaled(5), baseline,
                            hold_colour);
  }
  // The path is the painter's own and is used again, so it is cleared before the triangle, which
  // points down, is put in it.
  painter.path.Clear();
  painter.path.MoveTo(arrow_x - painter.Scaled(4), painter.Scaled(16));
  painter.path.LineTo(arrow_x + painter.Scaled(4), painter.Scaled(16));
  painter.path.LineTo(arrow_x, painter.Scaled(21));
  painter.path.Close();
  painter.canvas.Fill(painter.path, caption_ink);
}

void PaintPresetMenu(GatePainter& painter, const GatePresetChooser& chooser)
{
  const Rect area = painter.layout->PresetMenuArea();
  if (area.IsEmpty())
  {
    return;
  }
  // The border is the larger shape showing around the smaller one. It is at least one pixel wide,
  // and the inner radius is smaller by the same width so that the border stays even round the
  // corners.
  const auto edge = std::max(1, painter.layout->LineWidth());
  painter.canvas.FillRoundedRectangle(area, painter.Scaled(5), panel_edge);
  painter.canvas.FillRoundedRectangle({area.left + edge, area.top + edge, area.right - edge, area.bottom - edge},
                                      painter.Scaled(5) - static_cast<float>(edge), panel);
  for (int row = 0; row < chooser.RowCount(); ++row)
  {
    PaintRow(painter, chooser, row);
  }
}
} // namespace Varo
