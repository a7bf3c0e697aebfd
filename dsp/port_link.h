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
  // The source's sample type, asked once as it is connected: a filter's type
  // never changes, and reading it is then no call every block.
  int32_t source_type_code = -1;
};
} // namespace Varo
