#include "tools/varo_render/sound_file.h"

#include "tools/varo_render/user_error.h"

#include <string>
#include <utility>

namespace Varo
{
SoundFile::SoundFile(SNDFILE* file, const SF_INFO& info, std::filesystem::path shown)
    : file(file), file_info(info), shown(std::move(shown))
{
}

SoundFile::SoundFile(SoundFile&& other) noexcept
    : file(std::exchange(other.file, nullptr)), file_info(other.file_info), shown(std::move(other.shown))
{
}

SoundFile::~SoundFile()
{
  if (file != nullptr)
  {
    sf_close(file);
  }
}

SoundFile SoundFile::OpenToRead(const std::filesystem::path& path)
{
  std::error_code error;
  if (!std::filesystem::exists(path, error))
  {
    throw UserError("cannot read " + path.string() + ": there is no such file");
  }
  if (std::filesystem::is_directory(path, error))
  {
    throw UserError("cannot read " + path.string() + ": it is a folder");
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    throw UserError("cannot read " + path.string() + ": " + sf_strerror(nullptr));
  }
  if (info.channels < 1 || info.samplerate < 1)
  {
    sf_close(file);
    throw UserError("cannot read " + path.string() + ": it has no channels or no sampling rate");
  }
  return SoundFile(file, info, path);
}

SoundFile SoundFile::OpenToWrite(const std::filesystem::path& path, SF_INFO format, const std::filesystem::path& shown)
{
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
  if (file == nullptr)
  {
    throw UserError("cannot write " + shown.string() + ": " + sf_strerror(nullptr));
  }
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return SoundFile(file, format, shown);
}

sf_count_t SoundFile::Read(std::span<double> samples)
{
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / file_info.channels;
  const sf_count_t read = sf_readf_double(file, samples.data(), frames);
  if (read < frames && sf_error(file) != SF_ERR_NO_ERROR)
  {
    throw UserError("cannot read " + shown.string() + ": " + sf_strerror(file));
  }
  return read;
}

void SoundFile::Write(std::span<const double> samples)
{
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / file_info.channels;
  if (sf_writef_double(file, samples.data(), frames) != frames)
  {
    throw UserError("cannot write " + shown.string() + ": " + sf_strerror(file));
  }
}

void SoundFile::Close()
{
  SNDFILE* closing = std::exchange(file, nullptr);
  if (closing == nullptr)
  {
    return;
  }
  if (const int code = sf_close(closing); code != 0)
  {
    throw UserError("cannot finish " + shown.string() + ": " + sf_error_number(code));
  }
}
} // namespace Varo
