#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace Varo::Testing
{
// A folder of the test's own under the system's temporary folder, gone
// afterwards: where the tests point the user's presets.
class ScratchFolder
{
public:
  ScratchFolder()
  {
    static std::atomic<int> count{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path = std::filesystem::temp_directory_path() /
           ("varo-user-presets-" + std::to_string(stamp) + "-" + std::to_string(++count));
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder()
  {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path path;
};
} // namespace Varo::Testing
