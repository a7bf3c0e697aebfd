/*
 * Formats seconds with plain division and remainders: 3723 splits into 1, 62 % 60 = 2 and 3,
 * giving "1:02:03".
 */
#include "tools/varo_render/clock_text.h"

#include <cstdio>

namespace Varo
{
std::string ClockText(long long seconds)
{
  char text[32];
  if (seconds >= 3600)
  {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  else
  {
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  }
  return text;
}
} // namespace Varo
