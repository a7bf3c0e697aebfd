#pragma once

namespace Varo
{
// The buttons and keys held during a mouse gesture.
struct MouseModifiers
{
  bool left = false;
  bool right = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
};
} // namespace Varo
