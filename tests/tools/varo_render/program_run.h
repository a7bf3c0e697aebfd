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

// How a program is started beyond its arguments.
struct ProgramSetup
{
  // A file to read as standard input; /dev/null when empty.
  std::filesystem::path input;
  // Another user and group to run as (the caller must be root).
  std::optional<uid_t> user;
  std::optional<gid_t> group;
  // "NAME=VALUE" entries that add to or replace the caller's environment.
  std::vector<std::string> environment;
};

// A program started in `working_folder`, with its output and errors captured
// in files of `capture_folder`, which must exist.
class RunningProgram
{
public:
  RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder,
                 const ProgramSetup& setup = {});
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
                         const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder,
                         const ProgramSetup& setup = {});

// What a program wrote to a terminal of `columns` columns (a pseudo-terminal
// is its standard output and error), with its exit status.
ProgramResult RunOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& working_folder, int columns);
} // namespace Varo::Testing
