#pragma once

#include <filesystem>

namespace Varo
{
// Standard input, read whole into a file of the temporary folder before the
// render starts: libsndfile reads some formats from a pipe wrongly or not at
// all (FLAC, CAF, RF64), and a file tells its length to the progress bar.
// The file is removed when this goes.
class PipedInput
{
public:
  // Throws UserError when standard input cannot be read or kept, Interrupted
  // when a signal comes while it is read.
  PipedInput();
  ~PipedInput();

  PipedInput(const PipedInput&) = delete;
  PipedInput& operator=(const PipedInput&) = delete;

  const std::filesystem::path& path() const { return kept; }

private:
  std::filesystem::path kept;
};
} // namespace Varo
