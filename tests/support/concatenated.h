#pragma once

#include <initializer_list>
#include <vector>

namespace Varo::Testing
{
// The pieces one after the other, as one signal.
inline std::vector<double> Concatenated(std::initializer_list<std::vector<double>> pieces)
{
  std::vector<double> whole;
  for (const std::vector<double>& piece : pieces)
  {
    whole.insert(whole.end(), piece.begin(), piece.end());
  }
  return whole;
}
} // namespace Varo::Testing
