/*
 * Copies standard input to a temporary file on construction and deletes that file on destruction,
 * so the render can work from an ordinary path.
 */
#include "tools/varo_render/piped_input.h"

#include "tools/varo_render/interrupt_guard.h"
#include "tools/varo_render/pending_file.h"
#include "tools/varo_render/platform.h"
#include "tools/varo_render/user_error.h"

#include <system_error>

namespace Varo
{
PipedInput::PipedInput() : kept(FreshTemporaryPath(std::filesystem::temp_directory_path(), "varo-render-input"))
{
  std::string failure;
  try
  {
    failure = Platform::CopyStandardInput(kept, [] { InterruptGuard::Check(); });
  }
  catch (...)
  {
    // When a constructor throws, the destructor does not run, so both failure paths must remove
    // the partial file themselves.
    std::error_code error;
    std::filesystem::remove(kept, error);
    throw;
  }
  if (!failure.empty())
  {
    std::error_code error;
    std::filesystem::remove(kept, error);
    throw UserError("cannot read standard input: " + failure);
  }
}

PipedInput::~PipedInput()
{
  std::error_code error;
  std::filesystem::remove(kept, error);
}
} // namespace Varo
