#pragma once

#include <sndfile.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// A sample encoding as --encoding names it. Some names stand for more than
// one libsndfile subtype (8-bit PCM is signed in some formats and unsigned in
// others); the first the format takes is used.
struct Encoding
{
  std::string_view name;
  std::string_view description;
  std::vector<int> subtypes;
};

const std::vector<Encoding>& Encodings();
// Their names, "pcm8, pcm16, ...".
std::string EncodingNames();

struct OutputFormat
{
  // Format, sampling rate and channel count for sf_open.
  SF_INFO info{};
  // Why the input's encoding was not kept, or empty.
  std::string note;
};

// The format of `output`, from its extension: the input's major format when
// it has that extension, else the first libsndfile format that does. The
// encoding is `encoding` when given, else the input's when the format takes
// it, else the nearest one it takes. Throws UserError when the extension is
// unknown or the format cannot hold the audio.
OutputFormat ChooseOutputFormat(const std::filesystem::path& output, const SF_INFO& input,
                                const std::optional<std::string>& encoding);

// "WAV, 32-bit float", for messages and the summary.
std::string FormatName(int format);
} // namespace Varo
