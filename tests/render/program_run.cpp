/*
 * Runs another program for a test and collects its exit code and output. The constructor starts it
 * with its output tied to files, Running polls it, and Wait blocks until it ends and then reads
 * those files. Running and Wait share ended_status, because the system hands out a child's exit
 * status only once.
 */
#include "program_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace Varo::Testing
{
namespace
{
std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

RunningProgram::RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder)
    : out_path(capture_folder / "stdout.txt"), err_path(capture_folder / "stderr.txt")
{
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into words, which must not change until the program has been started.
  std::vector<char*> argv;
  for (std::string& word : words)
  {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Takes effect in the child ahead of the opens below, since the actions run in the order they
  // were added.
  posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
  {
    throw std::runtime_error("cannot start " + program.string());
  }
}

RunningProgram::~RunningProgram()
{
  // Wait sets pid to -1, and kill with -1 would signal every process it may reach, so the test on
  // pid has to stay.
  if (pid > 0 && !ended_status)
  {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

void RunningProgram::Signal(int signal) const { kill(pid, signal); }

bool RunningProgram::Running()
{
  int status = 0;
  // With WNOHANG a result of 0 means the child is still going.
  if (!ended_status && waitpid(pid, &status, WNOHANG) == pid)
  {
    ended_status = status;
  }
  return !ended_status;
}

ProgramResult RunningProgram::Wait()
{
  int status = 0;
  if (ended_status)
  {
    status = *ended_status;
  }
  else
  {
    waitpid(pid, &status, 0);
  }
  pid = -1;
  ProgramResult result;
  // A program ended by SIGKILL, signal 9, gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(out_path);
  result.err = ReadText(err_path);
  return result;
}

ProgramResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder)
{
  return RunningProgram(program, arguments, working_folder, capture_folder).Wait();
}
} // namespace Varo::Testing
