#pragma once

#include <string>

namespace Varo
{
// Whole seconds as a clock shows them: "4:05", or "1:02:03" from an hour on.
std::string ClockText(long long seconds);
} // namespace Varo
