/*
 * Holds the handle in an atomic, so threads may read it while another sets it.
 */
#include "plugin/binding/module_handle.h"

#include <atomic>

namespace Varo
{
namespace
{
std::atomic<void*> module_handle = nullptr;
} // namespace

void SetModuleHandle(void* handle)
{
  module_handle = handle;
}

void* ModuleHandle()
{
  return module_handle;
}
} // namespace Varo
