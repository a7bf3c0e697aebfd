#pragma once

namespace Varo
{
enum class BlendMethod
{
  // The source replaces the destination, alpha included.
  copy,
  // Source over destination, using the source's own alpha.
  alpha,
};

// How a control puts its image onto the drawing surface. The weight in [0, 1]
// scales the source's coverage: with copy it mixes the whole source in at that
// weight, with alpha it multiplies the source's alpha.
struct Blend
{
  BlendMethod method = BlendMethod::copy;
  double weight = 1.0;
};
} // namespace Varo
