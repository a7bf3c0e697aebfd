/*
 * Draws the header's row: the name, the gate's state with its light, the sidechain's status and
 * the floor that Learn found. The last two choose a text and a colour, asking the setting first
 * and the readings after it, and leave the drawing to PaintStatus. Vertical positions are counted
 * from the top of the view, and the layout's areas supply only the left edges.
 */
#include "products/gate/editor/gate_header_painting.h"

#include "products/gate/editor/gate_palette.h"

namespace Varo
{
namespace
{
using namespace GatePalette;

const char* StateName(GateState state)
{
  switch (state)
  {
  case GateState::open: return "Open";
  case GateState::hold: return "Hold";
  // Closed shares the final return, so that a value outside the enum also gets a name and every
  // path returns one.
  case GateState::closed: break;
  }
  return "Closed";
}

// A status of the header: its caption, then its value in `colour`.
void PaintStatus(GatePainter& painter, const Rect& base_area, const char* caption, const char* value, Pixel colour)
{
  const Rect area = painter.Scaled(base_area);
  const float baseline = painter.Scaled(23);
  const float left = static_cast<float>(area.left) + painter.Scaled(6);
  painter.canvas.DrawText(*painter.label_font, caption, left, baseline, caption_ink);
  // The value starts where the measured caption ends, so a longer caption pushes it along instead
  // of running into it.
  const float value_left = left + painter.label_font->Measure(caption) + painter.Scaled(6);
  painter.canvas.DrawText(*painter.value_font, value, value_left, baseline, colour);
}
} // namespace

void PaintTitle(GatePainter& painter)
{
  const float baseline = painter.Scaled(24);
  const float left = painter.Scaled(12);
  painter.canvas.DrawText(*painter.title_font, "Varo", left, baseline, value_ink);
  // Measuring the first half lets the second follow without a gap, so the two colours read as one
  // word.
  painter.canvas.DrawText(*painter.title_font, "Gate", left + painter.title_font->Measure("Varo"), baseline, accent);
}

void PaintState(GatePainter& painter, const GateReadings& readings)
{
  const Rect area = painter.Scaled(GateLayout::state);
  const float centre_y = painter.Scaled(18);
  const float led_x = static_cast<float>(area.left) + painter.Scaled(10);
  painter.path.Clear();
  painter.path.AddCircle(led_x, centre_y, painter.Scaled(4.5f));
  painter.canvas.Fill(painter.path, StateColour(readings.State()));
  painter.canvas.DrawText(*painter.value_font, StateName(readings.State()), led_x + painter.Scaled(10),
                          painter.Scaled(23), value_ink);
}

void PaintSidechain(GatePainter& painter, const GateParameterValues& values, const GateReadings& readings)
{
  const bool present = readings.SidechainPresent();
  // With the internal sidechain chosen, it makes no difference whether an external signal is
  // present.
  if (values.Normalized(GateLayout::sidechain) < 0.5)
  {
    PaintStatus(painter, GateLayout::sidechain_status, "SC", "Internal", value_ink);
    return;
  }
  PaintStatus(painter, GateLayout::sidechain_status, "SC", present ? "Present" : "Absent",
              present ? accent : hold_colour);
}

void PaintLearn(GatePainter& painter, const GateParameterValues& values, const GateReadings& readings)
{
  // Listening comes before any floor found earlier, so an old figure is not shown while a new one
  // is being sought.
  if (values.Normalized(GateLayout::learn) > 0.5)
  {
    PaintStatus(painter, GateLayout::learn_status, "Floor", "Listening", hold_colour);
    return;
  }
  if (!readings.LearnFound())
  {
    PaintStatus(painter, GateLayout::learn_status, "Floor", "-", dim_ink);
    return;
  }
  // The text lives in the painter's shared buffer and must be drawn before anything else is
  // formatted.
  FormatDecibels(readings.LearnFloorDb(), painter.text);
  PaintStatus(painter, GateLayout::learn_status, "Floor", painter.text.data(), value_ink);
}
} // namespace Varo
