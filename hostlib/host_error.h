#pragma once

#include <stdexcept>

namespace Varo
{
// Thrown by the host library when a module cannot be loaded or a plug-in
// refuses a step of its set-up. The text names the step, the file or class,
// and the result code. Nothing is thrown from the host services' own
// interface methods, which the plug-in calls.
class HostError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};
} // namespace Varo
