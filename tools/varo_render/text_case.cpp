#include "tools/varo_render/text_case.h"

namespace Varo
{
bool SameWord(std::string_view a, std::string_view b)
{
  return SameIgnoringAsciiCase(a, b);
}
} // namespace Varo
