#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>

namespace Varo
{
// A private X server (Xvfb) for windows that nobody needs to see, on a display
// number the server picks itself, so that several can run side by side. It is
// ended by its process id when this object goes.
class VirtualDisplay
{
public:
  // Whether an Xvfb program is on the PATH.
  static bool Available();

  // Starts a server with one 24-bit screen and waits until it takes clients;
  // null, with the reason in `error`, when it does not come up.
  static std::unique_ptr<VirtualDisplay> Start(std::string& error, int width = 640, int height = 480);

  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The display name clients connect to, e.g. ":3".
  const std::string& Name() const { return name; }

private:
  VirtualDisplay(pid_t process, std::string name) : process(process), name(std::move(name)) {}

  pid_t process;
  std::string name;
};
} // namespace Varo
