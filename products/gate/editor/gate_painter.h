#pragma once

#include "products/gate/editor/gate_view_layout.h"

#include "products/gate/chain/gate_chain.h"
#include "ui/core/canvas.h"
#include "ui/core/glyph_atlas.h"
#include "ui/core/path.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Varo
{
// What every part of VaroGate's view paints with: the canvas, one path, the
// three fonts at the layout's scale and a line of text, reused from part to
// part so that painting allocates nothing.
struct GatePainter
{
  // `atlas` must hold the fonts "label", "value" and "title" at every scale.
  explicit GatePainter(const GlyphAtlas& atlas) : atlas(atlas) {}

  // Takes the fonts of `layout`'s scale and room for the largest shapes on a
  // surface as wide as the layout; `layout` must outlive the painting.
  void SetLayout(const GateViewLayout& layout);

  float Scaled(float base) const { return layout->Scaled(base); }
  Rect Scaled(const Rect& base) const { return layout->Scaled(base); }

  // A panel's rounded plate with its edge, and its caption at the top left.
  void PaintPanel(const Rect& area, const char* caption);
  // A line of a plot's grid, a line wide: across it at height y, or down it
  // at x.
  void PaintGridRow(const Rect& plot, float y);
  void PaintGridColumn(const Rect& plot, float x);
  // A line of text cut to `width` pixels, ending in "..." where it was cut.
  void DrawFitted(const GlyphFont& font, std::string_view text, float x, float baseline, float width, Pixel colour);

  const GlyphAtlas& atlas;
  const GateViewLayout* layout = nullptr;
  const GlyphFont* label_font = nullptr;
  const GlyphFont* value_font = nullptr;
  const GlyphFont* title_font = nullptr;
  Canvas canvas;
  Path path;
  std::array<char, 48> text{};
  // Room for a cut line of DrawFitted.
  std::array<char, 256> line{};
};

// The levels the plots' grids mark.
inline constexpr std::array<int, 4> grid_levels{-80, -60, -40, -20};

constexpr Pixel WithAlpha(Pixel colour, std::uint32_t alpha)
{
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// The colour that stands for the gate's state, wherever it is shown.
Pixel StateColour(GateState state);

// "-43.0 dB" with the C locale's point whatever the host's locale: no printf.
void FormatDecibels(double value, std::span<char> text);
} // namespace Varo
