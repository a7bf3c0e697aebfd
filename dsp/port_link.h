#pragma once

#include <cstdint>

namespace Varo
{
class BaseFilter;

// Where one input port takes its samples from. The source is never owned.
struct PortLink
{
  int32_t source_port = -1;
  BaseFilter* source = nullptr;
};
} // namespace Varo
