/*
 * Implements module loading with the Windows loader. Open gives the module handle that Find and
 * Close take back, and a failed load is explained through LastErrorText.
 */
#include "hostlib/platform_library.h"

#include <windows.h>

namespace Varo::PlatformLibrary
{
const char* const kArchitecture = "x86_64-win";
const char* const kExtension = ".vst3";
const char* const kEntryName = "InitDll";
const char* const kExitName = "ExitDll";

namespace
{
std::string LastErrorText()
{
  // Read before any other call can replace the thread's last error.
  const DWORD code = GetLastError();
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence the
  // cast of a pointer to a pointer. The buffer must be freed with LocalFree.
  const DWORD length =
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  // System messages usually end in a line break, which would spoil a longer error line.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
  {
    message.pop_back();
  }
  return message;
}
} // namespace

void* Open(const std::filesystem::path& binary, std::string& error)
{
  // LoadLibrary wants backslashes; paths built by hand may carry forward ones.
  std::filesystem::path native = binary;
  native.make_preferred();
  HMODULE handle = LoadLibraryW(native.c_str());
  if (handle == nullptr)
  {
    error = LastErrorText();
  }
  return handle;
}

void Close(void* handle)
{
  FreeLibrary(static_cast<HMODULE>(handle));
}

Function Find(void* handle, const char* name)
{
  return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

bool CallEntry(Function entry, void*)
{
  // The Windows entry function takes no arguments, so the handle goes unused; the cast restores
  // its real signature before the call.
  return reinterpret_cast<bool (*)()>(entry)();
}
} // namespace Varo::PlatformLibrary
