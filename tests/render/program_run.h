#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Varo::Testing
{
struct ProgramResult
{
  // The exit status, or 128 plus the signal that ended the program.
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A program started in `working_folder`, with its output and errors captured
// in files of `capture_folder`, which must exist.
class RunningProgram
{
public:
  RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder);
  ~RunningProgram();

  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void Signal(int signal) const;
  // False once the program has ended; Wait then answers at once.
  bool Running();
  ProgramResult Wait();

private:
  std::filesystem::path out_path;
  std::filesystem::path err_path;
  pid_t pid = -1;
  std::optional<int> ended_status;
};

ProgramResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder);
} // namespace Varo::Testing
