/*
 * Starts programs for the tests and collects what they print and how they end, in two ways.
 * RunningProgram sends output and errors to two files in the capture folder, so the parent needs
 * to drain no pipe while the child runs, and Wait reads them once the child is reaped; RunProgram
 * does all of that in one call. RunOnTerminal gives the child a pseudo-terminal instead, and has
 * to read it to its end before it waits. Both ways turn the wait status into one number through
 * ExitCode.
 */
#include "tools/varo_render/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// The pointers lead into the strings of `words`, so the caller must keep that vector alive and
// unchanged until the program has been started. The exec family finds the end of the list by the
// null pointer.
std::vector<char*> Words(std::vector<std::string>& words)
{
  std::vector<char*> argv;
  for (std::string& word : words)
  {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  return argv;
}

// An exit with 2 gives 2; an end by SIGTERM (15) gives 128 + 15 = 143, as a shell reports it.
int ExitCode(int status)
{
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The caller's environment with `changes` in place of the same names.
std::vector<std::string> Environment(const std::vector<std::string>& changes)
{
  std::vector<std::string> entries(changes);
  for (char** entry = environ; *entry != nullptr; ++entry)
  {
    const std::string text = *entry;
    // The name keeps its '=', so that a change "TMPDIR=x" does not also drop the caller's
    // "TMP=/a".
    const std::string name = text.substr(0, text.find('=') + 1);
    if (std::none_of(changes.begin(), changes.end(),
                     [&](const std::string& change) { return change.starts_with(name); }))
    {
      entries.push_back(text);
    }
  }
  return entries;
}
} // namespace

RunningProgram::RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder,
                               const ProgramSetup& setup)
  : out_path(capture_folder / "stdout.txt"), err_path(capture_folder / "stderr.txt")
{
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = Words(words);
  // A named local, since envp points into it. Both lists are built before the fork, which leaves
  // the child little more than system calls to make.
  std::vector<std::string> environment = Environment(setup.environment);
  std::vector<char*> envp = Words(environment);
  const std::string input = setup.input.empty() ? std::string("/dev/null") : setup.input.string();

  if (setup.user)
  {
    // posix_spawn cannot change the user; a plain fork can, before exec.
    pid = fork();
    if (pid == 0)
    {
      // The files are opened before the user changes, so with the caller's rights. The groups go
      // before the user, because a process that has given up root may no longer change them.
      // Without a group, the user's number serves as one.
      const int in = open(input.c_str(), O_RDONLY);
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
          chdir(working_folder.c_str()) != 0 || setgroups(0, nullptr) != 0 ||
          setgid(setup.group.value_or(*setup.user)) != 0 || setuid(*setup.user) != 0)
      {
        // _exit skips the exit handlers and buffered output that the child copied from the test. A
        // failure here reaches the test as exit code 127, not as an exception.
        _exit(127);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    if (pid < 0)
    {
      throw std::runtime_error("cannot start " + program.string());
    }
    return;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they were added, so the paths opened below are resolved from the
  // working folder.
  posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
  {
    throw std::runtime_error("cannot start " + program.string());
  }
}

RunningProgram::~RunningProgram()
{
  // A test may leave early, through a failed ASSERT or an exception; its child is then killed and
  // reaped here. After Wait, or once Running has seen the end, there is nothing left to do.
  if (pid > 0 && !ended_status)
  {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

void RunningProgram::Signal(int signal) const
{
  kill(pid, signal);
}

bool RunningProgram::Running()
{
  int status = 0;
  // waitpid hands out a child's status only once, so it is kept for Wait.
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
  // The system may give a reaped child's number to another process; -1 keeps the destructor from
  // killing that one.
  pid = -1;
  ProgramResult result;
  result.exit_code = ExitCode(status);
  result.out = ReadText(out_path);
  result.err = ReadText(err_path);
  return result;
}

ProgramResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& working_folder, const std::filesystem::path& capture_folder,
                         const ProgramSetup& setup)
{
  return RunningProgram(program, arguments, working_folder, capture_folder, setup).Wait();
}

ProgramResult RunOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& working_folder, int columns)
{
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = Words(words);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  int terminal = -1;
  // The terminal is the child's output and its errors at once, so both end up mixed in result.out
  // and result.err stays empty.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0)
  {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  if (child == 0)
  {
    if (chdir(working_folder.c_str()) != 0)
    {
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramResult result;
  char buffer[4096];
  while (true)
  {
    // Reading comes before waiting: a child that fills the terminal's buffer would block, and
    // waitpid would then never return.
    const ssize_t read_bytes = read(terminal, buffer, sizeof buffer);
    if (read_bytes > 0)
    {
      result.out.append(buffer, static_cast<std::size_t>(read_bytes));
    }
    else if (read_bytes < 0 && errno == EINTR)
    {
      continue;
    }
    else
    {
      // The end of the program closes the terminal's other side (EIO).
      break;
    }
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  result.exit_code = ExitCode(status);
  return result;
}
} // namespace Varo::Testing
