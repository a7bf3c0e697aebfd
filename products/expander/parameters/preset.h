#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Varo
{
// A preset slot: a name and the serialised parameter values.
struct Preset
{
  bool initialized = false;
  std::string name = "empty";
  std::vector<uint8_t> chunk;
};
} // namespace Varo
