/*
 * Splits the text at spaces, keeps the pieces that parse as two counts, and notes the largest
 * count on each side; legality is then a search through the kept pairs.
 */
#include "products/expander/binding/channel_io.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Varo
{
ChannelIo::ChannelIo(std::string_view text)
{
  size_t start = 0;
  while (start < text.size())
  {
    // After the last space find returns npos, and min turns that into the text's end.
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string pair(text.substr(start, end - start));
    Pair parsed{};
    if (std::sscanf(pair.c_str(), "%d-%d", &parsed.inputs, &parsed.outputs) == 2)
    {
      pairs.push_back(parsed);
      max_inputs = std::max(max_inputs, parsed.inputs);
      max_outputs = std::max(max_outputs, parsed.outputs);
    }
    start = end + 1;
  }
}

bool ChannelIo::IsLegal(int inputs, int outputs) const
{
  return std::any_of(pairs.begin(), pairs.end(),
                     [&](const Pair& pair)
                     { return (inputs < 0 || pair.inputs == inputs) && (outputs < 0 || pair.outputs == outputs); });
}
} // namespace Varo
