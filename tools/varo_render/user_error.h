#pragma once

#include <stdexcept>
#include <string>

namespace Varo
{
// A problem the person at the terminal can fix: an unknown option, a value out
// of range, a file that cannot be read, a path that would overwrite the input,
// a module that does not load. The text is shown as it is; the exit code is 2
// (1 for one file of a batch).
class UserError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The render was stopped by a signal before it was complete.
class Interrupted : public std::runtime_error
{
public:
  explicit Interrupted(int signal, const std::string& what = "interrupted; nothing was written")
    : std::runtime_error(what), number(signal)
  {
  }

  int signal() const { return number; }

private:
  int number;
};
} // namespace Varo
