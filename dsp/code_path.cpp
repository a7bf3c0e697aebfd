#include "dsp/code_path.h"

#include <cstdlib>
#include <cstring>

namespace Varo
{
namespace
{
CodePath initial_code_path()
{
  const char* asked = std::getenv("VARO_CODE_PATH");
  if (asked != nullptr && std::strcmp(asked, "baseline") == 0)
  {
    return CodePath::baseline;
  }
  return code_path_runs(CodePath::avx2) ? CodePath::avx2 : CodePath::baseline;
}
} // namespace

CodePath Detail::chosen_code_path = initial_code_path();

bool code_path_runs(CodePath path)
{
  // Called before other constructors, the check needs its data set up first;
  // it also asks whether the system saves the AVX registers.
  __builtin_cpu_init();
  return path == CodePath::baseline || __builtin_cpu_supports("avx2");
}

bool set_code_path(CodePath path)
{
  if (!code_path_runs(path))
  {
    return false;
  }
  Detail::chosen_code_path = path;
  return true;
}
} // namespace Varo
