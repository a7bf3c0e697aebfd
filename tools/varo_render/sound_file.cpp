/*
 * Wraps a libsndfile handle for reading or writing and turns its failures into messages for the
 * user. Opening to read checks the path first, then searches the library's log for a data chunk
 * longer than the file. Read counts the frames delivered and remembers an error that comes midway;
 * shortfall combines these with the header's claims, so it is meaningful once reading has reached
 * the end. A written file needs Close, since the destructor drops any error from finishing it.
 */
#include "tools/varo_render/sound_file.h"

#include "tools/varo_render/platform.h"
#include "tools/varo_render/user_error.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Varo
{
namespace
{
// Header sizes at or above this (or 0) are the "length unknown" of streamed files.
constexpr long long streamed_size = 0x7FFF0000;

// Answers -1 when the text starts with no number or one too large, as from_chars then leaves the
// value alone. The callers' range checks reject -1.
long long LeadingInteger(std::string_view text)
{
  long long value = -1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// libsndfile's texts in the voice of our own: "System error : Permission
// denied." becomes "permission denied".
std::string Plain(std::string text)
{
  constexpr std::string_view system = "System error : ";
  if (text.starts_with(system))
  {
    text.erase(0, system.size());
  }
  while (!text.empty() && (text.back() == '.' || text.back() == ' '))
  {
    text.pop_back();
  }
  // Lowers the first letter only before a lower-case one: "Error in file" becomes "error in file",
  // while a text starting with "RIFF" stays.
  if (!text.empty() && text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) != 0 &&
      std::islower(static_cast<unsigned char>(text[1])) != 0)
  {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

// The bytes a file of some format starts with, and the name to give that format in messages.
struct Signature
{
  std::string_view start;
  std::string_view format;
  // Whether bytes 4 to 7 hold the size of the rest, little-endian (RIFF) or big-endian (IFF).
  int size_order;
};

// A size order of 0 skips the length check and leaves only the format's name for the message.
constexpr Signature signatures[] = {
  {"RIFF", "WAV", 1}, {"RIFX", "WAV", 2}, {"RF64", "RF64", 0}, {"FORM", "AIFF", 2}, {"fLaC", "FLAC", 0},
  {"OggS", "Ogg", 0}, {".snd", "AU", 0},  {"caff", "CAF", 0},  {"ID3", "MP3", 0},   {"wvpk", "WavPack", 0},
};

// Why libsndfile could not open `path`, told from what the file holds.
std::string OpenFailure(const std::filesystem::path& path, const std::string& library_text)
{
  // The error_code overload keeps a failed size query from throwing; the library's own text is
  // used then.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error)
  {
    return Plain(library_text);
  }
  if (size == 0)
  {
    return "it is empty";
  }
  std::array<char, 12> head{};
  std::ifstream file(path, std::ios::binary);
  file.read(head.data(), head.size());
  // A file shorter than 12 bytes gives a shorter view, so no byte that was not read is compared.
  const std::string_view start(head.data(), static_cast<std::size_t>(file.gcount()));
  for (const Signature& signature : signatures)
  {
    if (!start.starts_with(signature.start))
    {
      continue;
    }
    const std::string format(signature.format);
    if (signature.size_order != 0 && start.size() >= 8)
    {
      std::uint64_t claimed = 0;
      for (int index = 0; index < 4; ++index)
      {
        // Takes the most significant byte first: from byte 7 down for little-endian, from byte 4
        // up for big-endian. RIFF size bytes 24 08 00 00 (hexadecimal) give 0x824, or 2084. That
        // size leaves out the 8 bytes of tag and size field, so a file of 1000 bytes is reported
        // as holding 1000 of 2092.
        const std::size_t at =
          signature.size_order == 1 ? 7 - static_cast<std::size_t>(index) : 4 + static_cast<std::size_t>(index);
        claimed = claimed << 8 | static_cast<std::uint8_t>(start[at]);
      }
      // 0 and the largest sizes are the "length unknown" of streamed files.
      if (claimed > 0 && claimed < streamed_size && claimed + 8 > size)
      {
        return "its " + format + " header is cut short: the file holds " + std::to_string(size) + " of the " +
               std::to_string(claimed + 8) + " bytes it promises";
      }
    }
    // Plain lowers the first letter, so a text beginning with "Unimplemented" matches too.
    const std::string lowered = Plain(library_text);
    if (lowered.find("unimplemented") != std::string::npos || lowered.find("not supported") != std::string::npos)
    {
      return "it holds " + format + " audio in an encoding libsndfile cannot read";
    }
    return "its " + format + " header is damaged";
  }
  return "it is in no audio format libsndfile knows (headerless audio takes --type raw with --rate, "
         "--channels and --encoding)";
}
} // namespace

// Takes over the handle: from here on Close or the destructor closes it.
SoundFile::SoundFile(SNDFILE* file, const SF_INFO& info, std::string shown)
  : file(file), file_info(info), shown(std::move(shown))
{
}

// Empties the other object's handle, so that the file is closed once and not by both destructors.
SoundFile::SoundFile(SoundFile&& other) noexcept
  : file(std::exchange(other.file, nullptr)), file_info(other.file_info), shown(std::move(other.shown)),
    frames_read(other.frames_read), read_failure(std::move(other.read_failure)),
    header_claim(std::move(other.header_claim))
{
}

// Closes what Close has not, for instance when an exception unwinds. The result is ignored, as a
// destructor must not throw.
SoundFile::~SoundFile()
{
  if (file != nullptr)
  {
    sf_close(file);
  }
}

// The path is checked before the library sees it, so that the common mistakes get a clear message
// of their own.
SoundFile SoundFile::OpenToRead(const std::filesystem::path& path, const std::string& shown,
                                const std::optional<SF_INFO>& raw)
{
  std::error_code error;
  if (!std::filesystem::exists(path, error))
  {
    throw UserError("cannot read " + shown + ": there is no such file");
  }
  if (std::filesystem::is_directory(path, error))
  {
    throw UserError("cannot read " + shown + ": it is a folder");
  }
  if (!Platform::MayRead(path))
  {
    throw UserError("cannot read " + shown + ": permission denied");
  }
  // libsndfile wants a zeroed format when it is to detect the type itself; for headerless audio
  // the caller's rate, channels and encoding go in instead.
  SF_INFO info = raw.value_or(SF_INFO{});
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    // A failed open leaves no handle to ask, so the error is fetched with a null one. It is copied
    // before anything else can call the library.
    const std::string library_text = sf_strerror(nullptr);
    throw UserError("cannot read " + shown + ": " + (raw ? Plain(library_text) : OpenFailure(path, library_text)));
  }
  // Read divides by the channel count, so zero must not get past here. No SoundFile owns the
  // handle yet, hence the explicit close.
  if (info.channels < 1 || info.samplerate < 1)
  {
    sf_close(file);
    throw UserError("cannot read " + shown + ": it has no channels or no sampling rate");
  }
  SoundFile sound(file, info, shown);
  sound.NoteHeaderClaims();
  return sound;
}

// libsndfile trims a data chunk that runs past the end of the file to what is
// there and says so only in its log, as "data : 40000 (should be 19956)".
void SoundFile::NoteHeaderClaims()
{
  // The buffer is zero-filled, so the view built on it is empty if the library writes nothing.
  std::vector<char> log(16384);
  sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  std::string_view text(log.data());
  while (!text.empty())
  {
    // The last line may lack a newline; both limits then stop at the end of the text, which ends
    // the loop.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.starts_with("data : ") && !line.starts_with("SSND : "))
    {
      continue;
    }
    // Both prefixes are 7 characters long and "(should be " is 11. For "data : 40000 (should be
    // 19956)" this gives 40000 claimed and 19956 there, which is noted as a shortfall. Sizes that
    // stand for an unknown length are skipped.
    const long long claimed = LeadingInteger(line.substr(7));
    const auto should = line.find("(should be ");
    if (should == std::string_view::npos || claimed <= 0 || claimed >= streamed_size)
    {
      continue;
    }
    const long long there = LeadingInteger(line.substr(should + 11));
    if (there >= 0 && there < claimed)
    {
      header_claim =
        "its header promises " + std::to_string(claimed) + " bytes of audio, the file holds " + std::to_string(there);
    }
  }
}

SoundFile SoundFile::OpenToWrite(const std::filesystem::path& path, SF_INFO format, const std::string& shown,
                                 const Compression& compression)
{
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
  if (file == nullptr)
  {
    throw UserError("cannot write " + shown + ": " + Plain(sf_strerror(nullptr)));
  }
  // Has libsndfile clip floating-point samples beyond full scale when it converts them to
  // integers, where they could otherwise wrap around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // The bit-rate mode first: libsndfile reads the level in its light.
  if (compression.bitrate_mode)
  {
    // sf_command takes a pointer to writable data, hence a copy of the const option.
    int mode = *compression.bitrate_mode;
    sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
  }
  if (compression.level)
  {
    double level = *compression.level;
    if (sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) != SF_TRUE)
    {
      // The handle has no owner yet, so it is closed before the throw.
      sf_close(file);
      throw UserError("cannot write " + shown + ": libsndfile takes no compression level for it");
    }
  }
  return SoundFile(file, format, shown);
}

// Negative counts and those from a quarter of the type's maximum upwards are taken as an unknown
// length.
bool SoundFile::length_known() const
{
  return file_info.frames >= 0 && file_info.frames < std::numeric_limits<sf_count_t>::max() / 4;
}

sf_count_t SoundFile::Read(std::span<double> samples)
{
  // After a failure each further call answers 0, so a loop that reads until nothing comes ends
  // normally.
  if (read_failure)
  {
    return 0;
  }
  // The span holds interleaved samples: 1024 of them in stereo ask for 512 frames.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / file_info.channels;
  const sf_count_t read = sf_readf_double(file, samples.data(), frames);
  // A short read without an error is simply the end of the file. With an error it throws only if
  // no frame was ever delivered; otherwise the frames so far are kept and the reason is left for
  // shortfall.
  if (read < frames && sf_error(file) != SF_ERR_NO_ERROR)
  {
    if (frames_read + read == 0)
    {
      throw UserError("cannot read " + shown + ": " + Plain(sf_strerror(file)));
    }
    read_failure = Plain(sf_strerror(file));
  }
  frames_read += read;
  return read;
}

void SoundFile::Write(std::span<const double> samples)
{
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / file_info.channels;
  if (sf_writef_double(file, samples.data(), frames) != frames)
  {
    throw UserError("cannot write " + shown + ": " + Plain(sf_strerror(file)));
  }
}

// Full scale is that of 32 bits whatever the file's encoding, so narrower samples must come
// left-justified, as SampleQuantizer makes them.
void SoundFile::Write(std::span<const std::int32_t> samples)
{
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / file_info.channels;
  if (sf_writef_int(file, samples.data(), frames) != frames)
  {
    throw UserError("cannot write " + shown + ": " + Plain(sf_strerror(file)));
  }
}

void SoundFile::Close()
{
  // The handle is given up before closing, so a second call does nothing and the destructor does
  // not close again, even after the throw below.
  SNDFILE* closing = std::exchange(file, nullptr);
  if (closing == nullptr)
  {
    return;
  }
  // The handle is gone by now, so the text comes from the error code.
  if (const int code = sf_close(closing); code != 0)
  {
    throw UserError("cannot finish " + shown + ": " + Plain(sf_error_number(code)));
  }
}

std::optional<std::string> SoundFile::shortfall() const
{
  // The header's claim goes first: the library has already trimmed the data to what is there, so
  // the frame count below could look complete.
  if (header_claim)
  {
    return header_claim;
  }
  // Counts every frame not yet read as missing, so asking before the end of reading gives a false
  // shortfall.
  if (length_known() && frames_read < file_info.frames)
  {
    return "its header promises " + std::to_string(file_info.frames) + " frames, it holds " +
           std::to_string(frames_read) + (read_failure ? " (" + *read_failure + ")" : "");
  }
  // Reached when the length is unknown or all promised frames came before the error.
  if (read_failure)
  {
    return "reading stopped after " + std::to_string(frames_read) + " frames: " + *read_failure;
  }
  return std::nullopt;
}
} // namespace Varo
