#pragma once

#include "tools/varo_render/output_format.h"

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace Varo
{
// An open libsndfile file, read as interleaved doubles and written as doubles
// or as left-justified 32-bit integers. Integer samples are scaled to [-1, 1)
// and back exactly; writing clips rather than wraps. Throws UserError naming
// the file.
class SoundFile
{
public:
  // `shown` is the name in messages when `path` is a stand-in (a spooled pipe);
  // `raw` the rate, channels and format of a headerless file.
  static SoundFile OpenToRead(const std::filesystem::path& path, const std::string& shown,
                              const std::optional<SF_INFO>& raw = std::nullopt);
  static SoundFile OpenToRead(const std::filesystem::path& path) { return OpenToRead(path, path.string()); }
  static SoundFile OpenToWrite(const std::filesystem::path& path, SF_INFO format, const std::string& shown,
                               const Compression& compression = {});

  SoundFile(SoundFile&& other) noexcept;
  SoundFile& operator=(SoundFile&&) = delete;
  ~SoundFile();

  const SF_INFO& info() const { return file_info; }
  // Whether the header's frame count can be trusted (a pipe's or a stream's cannot).
  bool length_known() const;

  // Fills whole frames of `samples` and answers how many were read; fewer
  // than asked only at the end of the file. A read that fails once audio has
  // come ends the file there, and shortfall() says why.
  sf_count_t Read(std::span<double> samples);
  void Write(std::span<const double> samples);
  // Samples scaled to the full 32-bit range, which libsndfile narrows to the
  // file's integer encoding by dropping low bits: exact for values on its grid.
  void Write(std::span<const std::int32_t> samples);
  // Finishes the file; errors that only show when the file is closed are reported.
  void Close();

  // Once the file has been read to its end: how it falls short of what its
  // header promises, or nothing when it is whole.
  std::optional<std::string> shortfall() const;

private:
  SoundFile(SNDFILE* file, const SF_INFO& info, std::string shown);
  void NoteHeaderClaims();

  SNDFILE* file;
  SF_INFO file_info;
  std::string shown;
  sf_count_t frames_read = 0;
  std::optional<std::string> read_failure;
  std::optional<std::string> header_claim;
};
} // namespace Varo
