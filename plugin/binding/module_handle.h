#pragma once

namespace Varo
{
// The platform's handle of the loaded module, given by its entry point: the
// editor finds its images and registers its window class with it.
void SetModuleHandle(void* handle);
void* ModuleHandle();
} // namespace Varo
