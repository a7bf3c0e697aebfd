/*
 * Paints three vertical bars from one set of readings. Span fixes the pixel range they share, Y
 * maps a share of that range to a height, and the level and reduction helpers turn decibels into
 * shares. Paint takes its bar ends from the same public helpers that callers can ask, so what they
 * report matches what is drawn. Nothing is kept between paints except the layout reference, which
 * must outlive the panel.
 */
#include "products/gate/editor/gate_meters_panel.h"

#include "products/gate/editor/gate_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Varo
{
using namespace GatePalette;

// The margins leave room for the name above the bars and the reading below them, and they scale
// with the view.
std::pair<float, float> GateMetersPanel::Span() const
{
  const Rect area = layout.Scaled(GateLayout::meters);
  return {static_cast<float>(area.top) + layout.Scaled(24), static_cast<float>(area.bottom) - layout.Scaled(22)};
}

float GateMetersPanel::Y(double share) const
{
  const auto [top, bottom] = Span();
  return top + static_cast<float>(share) * (bottom - top);
}

float GateMetersPanel::LevelTop(float level_db) const
{
  return Y(ShareDown(static_cast<double>(level_db), GateLayout::meter_top_db, GateLayout::meter_bottom_db));
}

float GateMetersPanel::InputTop(const GateReadings& readings) const
{
  return LevelTop(readings.InputMeterDb());
}

float GateMetersPanel::OutputTop(const GateReadings& readings) const
{
  return LevelTop(readings.OutputMeterDb());
}

// Dividing two negative numbers gives the share from the top: -10 dB over -40 dB is 0.25, a
// quarter of the way down. The clamp keeps a positive reading at the top and anything below -40 dB
// at the bottom.
float GateMetersPanel::ReductionBottom(const GateReadings& readings) const
{
  return Y(std::clamp(static_cast<double>(readings.ReductionMeterDb()), GateLayout::reduction_bottom_db, 0.0) /
           GateLayout::reduction_bottom_db);
}

void GateMetersPanel::Paint(GatePainter& painter, const GateReadings& readings) const
{
  Canvas& canvas = painter.canvas;
  const Rect area = layout.Scaled(GateLayout::meters);
  painter.PaintPanel(area, "");
  const auto [top, bottom] = Span();
  const float column = static_cast<float>(area.Width()) / 3;
  const auto bar = static_cast<int>(std::lround(layout.Scaled(12)));
  const char* names[] = {"In", "Out", "GR"};
  // The level bars stand on the bottom and move their tops; the reduction bar hangs from the top
  // and moves its bottom.
  const float tops[] = {InputTop(readings), OutputTop(readings), top};
  const float bottoms[] = {bottom, bottom, ReductionBottom(readings)};
  const float values[] = {readings.InputMeterDb(), readings.OutputMeterDb(), readings.ReductionMeterDb()};
  // 6 / (6 + 60) is about 0.09, so 0 dB sits roughly a eleventh of the way down.
  const double zero_at = GateLayout::meter_top_db / (GateLayout::meter_top_db - GateLayout::meter_bottom_db);
  const float zero_y = Y(zero_at);
  for (int meter = 0; meter < 3; ++meter)
  {
    const float centre = static_cast<float>(area.left) + column * (static_cast<float>(meter) + 0.5f);
    const auto left = static_cast<int>(std::lround(centre)) - bar / 2;
    canvas.DrawText(*painter.label_font, names[meter], centre, static_cast<float>(area.top) + layout.Scaled(15),
                    caption_ink, TextAlign::centre);
    canvas.FillRectangle({left, static_cast<int>(top), left + bar, static_cast<int>(bottom)}, track);
    const bool reduction = meter == 2;
    for (int x = left; x < left + bar; ++x)
    {
      if (reduction)
      {
        canvas.FillColumn(x, tops[meter], bottoms[meter], reduction_colour);
        continue;
      }
      // Above 0 dB the bar turns red.
      canvas.FillColumn(x, std::max(tops[meter], zero_y), bottoms[meter], accent);
      // Below 0 dB the bar's top lies under zero_y, so this span has its ends reversed and counts
      // on FillColumn painting nothing then.
      canvas.FillColumn(x, tops[meter], zero_y, reduction_colour);
    }
    if (!reduction)
    {
      // Drawn after the bar so that the 0 dB mark stays visible across it.
      canvas.FillRectangle({left - static_cast<int>(layout.Scaled(3)), static_cast<int>(zero_y),
                            left + bar + static_cast<int>(layout.Scaled(3)),
                            static_cast<int>(zero_y) + std::max(1, bar / 12)},
                           dim_ink);
    }
    // About where a reading would round to -100.0 dB, the level is shown as silence instead of a
    // number.
    const bool silent = !reduction && values[meter] <= -99.95f;
    if (silent)
    {
      std::snprintf(painter.text.data(), painter.text.size(), "-inf");
    }
    else
    {
      FormatDecibels(values[meter], painter.text);
      // The meters read without the unit; the panel is narrow.
      if (char* unit = std::strstr(painter.text.data(), " dB"))
      {
        *unit = '\0';
      }
    }
    canvas.DrawText(*painter.label_font, painter.text.data(), centre,
                    static_cast<float>(area.bottom) - layout.Scaled(8), value_ink, TextAlign::centre);
  }
}
} // namespace Varo
