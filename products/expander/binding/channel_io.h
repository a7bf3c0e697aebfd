#pragma once

#include <string_view>
#include <vector>

namespace Varo
{
// The legal channel configurations of a plug-in, read from a text of pairs
// such as "1-1 2-2": input count, hyphen, output count.
class ChannelIo
{
public:
  explicit ChannelIo(std::string_view text);

  // A negative count matches any count.
  bool IsLegal(int inputs, int outputs) const;
  int MaxInputs() const { return max_inputs; }
  int MaxOutputs() const { return max_outputs; }

private:
  struct Pair
  {
    int inputs;
    int outputs;
  };
  std::vector<Pair> pairs;
  int max_inputs = 0;
  int max_outputs = 0;
};
} // namespace Varo
