#pragma once

#include <filesystem>
#include <string>

// What differs between platforms in loading a module. One implementation per
// platform, under linux/ and windows/; ModuleLibrary builds on it.
namespace Varo::PlatformLibrary
{
using Function = void (*)();

// A bundle folder NAME.vst3 holds its binary as Contents/<architecture>/NAME<extension>.
extern const char* const kArchitecture;
extern const char* const kExtension;
extern const char* const kEntryName;
extern const char* const kExitName;

// The opened binary, or none with the reason in `error`.
void* Open(const std::filesystem::path& binary, std::string& error);
void Close(void* handle);
// The exported function `name`, or none.
Function Find(void* handle, const char* name);
// Calls the entry function in this platform's form.
bool CallEntry(Function entry, void* handle);
} // namespace Varo::PlatformLibrary
