#pragma once

#include <sndfile.h>

#include <filesystem>
#include <span>

namespace Varo
{
// An open libsndfile file, read or written as interleaved doubles. Integer
// samples are scaled to [-1, 1) and back exactly; writing clips rather than
// wraps. Throws UserError naming the file.
class SoundFile
{
public:
  static SoundFile OpenToRead(const std::filesystem::path& path);
  // `shown` is the name in messages when `path` is a temporary stand-in.
  static SoundFile OpenToWrite(const std::filesystem::path& path, SF_INFO format, const std::filesystem::path& shown);

  SoundFile(SoundFile&& other) noexcept;
  SoundFile& operator=(SoundFile&&) = delete;
  ~SoundFile();

  const SF_INFO& info() const { return file_info; }

  // Fills whole frames of `samples` and answers how many were read; fewer
  // than asked only at the end of the file.
  sf_count_t Read(std::span<double> samples);
  void Write(std::span<const double> samples);
  // Finishes the file; errors that only show when the file is closed are reported.
  void Close();

private:
  SoundFile(SNDFILE* file, const SF_INFO& info, std::filesystem::path shown);

  SNDFILE* file;
  SF_INFO file_info;
  std::filesystem::path shown;
};
} // namespace Varo
