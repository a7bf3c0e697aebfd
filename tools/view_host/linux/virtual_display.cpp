/*
 * Starts an Xvfb process and learns through a pipe which display number it took. Start spawns the
 * server with the pipe's write end, waits for the number and hands the process to the object,
 * whose destructor ends it. Failures before that point close the pipe and end the process if one
 * was started.
 */
#include "tools/view_host/linux/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

extern char** environ;

namespace Varo
{
namespace
{
constexpr auto start_timeout = std::chrono::seconds(20);

void EndProcess(pid_t process)
{
  kill(process, SIGTERM);
  int status = 0;
  // Also collects the exit status, without which the ended server would stay as a zombie.
  waitpid(process, &status, 0);
}

// Reads what the server writes once it is ready: its display number and a
// line end. Empty when it ends or times out first.
std::string ReadDisplayNumber(int fd)
{
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + start_timeout;
  while (text.find('\n') == std::string::npos)
  {
    // Worked out anew for each read, so that the timeout covers the whole line and not each piece.
    // It is checked for being positive, as poll would wait endlessly on a negative value.
    const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
    {
      return {};
    }
    char buffer[32];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    // Zero means that the write end is closed, so the server ended without a full line.
    if (count <= 0)
    {
      return {};
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text.substr(0, text.find('\n'));
}
} // namespace

bool VirtualDisplay::Available()
{
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':'))
  {
    // An empty PATH entry stands for the current folder.
    const std::filesystem::path program = std::filesystem::path(folder.empty() ? "." : folder) / "Xvfb";
    if (access(program.c_str(), X_OK) == 0)
    {
      return true;
    }
  }
  return false;
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(std::string& error, int width, int height)
{
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0)
  {
    error = "no pipe for Xvfb";
    return nullptr;
  }
  // Only the write end goes to the server.
  fcntl(pipe_ends[0], F_SETFD, FD_CLOEXEC);
  const std::string fd_text = std::to_string(pipe_ends[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> arguments{"Xvfb", "-displayfd", fd_text, "-screen", "0", screen, "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& argument : arguments)
  {
    // Points into the strings of `arguments`, which must stay unchanged until the spawn.
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t process = 0;
  const int spawned = posix_spawnp(&process, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closed here so that the server holds the only write end; otherwise its early end would not
  // show as end of file, and the read would wait out the full timeout.
  close(pipe_ends[1]);
  if (spawned != 0)
  {
    close(pipe_ends[0]);
    error = "Xvfb could not be started";
    return nullptr;
  }
  const std::string number = ReadDisplayNumber(pipe_ends[0]);
  close(pipe_ends[0]);
  if (number.empty())
  {
    EndProcess(process);
    error = "Xvfb did not come up";
    return nullptr;
  }
  return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(process, ":" + number));
}

VirtualDisplay::~VirtualDisplay()
{
  EndProcess(process);
}
} // namespace Varo
