#pragma once

#include <stdexcept>

namespace Varo
{
// A problem the person at the terminal can fix: an unknown option, a value out
// of range, a file that cannot be read, a path that would overwrite the input,
// a module that does not load. The text is shown as it is; the exit code is 2.
class UserError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The render was stopped by a signal before it was complete.
class Interrupted : public std::runtime_error
{
public:
  Interrupted() : std::runtime_error("interrupted; nothing was written") {}
};
} // namespace Varo
