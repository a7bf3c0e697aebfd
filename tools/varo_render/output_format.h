#pragma once

#include "tools/varo_render/options.h"

#include <sndfile.h>

#include <cstdint>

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

// The format of `output`, from `type` when given, else from its extension:
// the input's major format when it has that extension, else the first
// libsndfile format that does. The encoding is `encoding` when given, else
// the input's when the format takes it (a codec such as MP3 or Vorbis only in
// its own format), else the nearest one it takes. Throws UserError when the
// extension is unknown or the format cannot hold the audio.
OutputFormat ChooseOutputFormat(const std::filesystem::path& output, const std::optional<std::string>& type,
                                const SF_INFO& input, const std::optional<std::string>& encoding);

// The names --type takes: "aiff, au, ..., wav".
std::string FormatTypeNames();

// Throws UserError when the input `shown` is not of the format `type` names.
void CheckInputType(const std::string& type, const SF_INFO& input, const std::string& shown);

// What to tell libsndfile of a lossy output's size: a compression level from
// 0 (best) to 1 (smallest) and, for MP3, constant or variable bit rate.
struct Compression
{
  std::optional<double> level;
  std::optional<int> bitrate_mode;
};

// From --bitrate (kbit/s) or --quality (0..10). Throws UserError when the
// format takes neither, or the rate lies outside what it takes.
Compression CompressionFor(const SF_INFO& format, std::optional<double> bitrate_kbps, std::optional<double> quality);

// What libsndfile needs to read a raw input: its rate, channels and
// encoding. Throws UserError naming what is missing or what raw audio
// cannot hold; `argument` is the input as the command line names it.
SF_INFO RawInputFormat(const RawLayout& layout, const std::string& shown, const std::string& argument);

// For an MP3 or Opus output of the input's own codec, the input's average
// bit rate (from its size and length) as the --bitrate that keeps it, within
// what the codec takes; nothing for any other output.
std::optional<double> KeptBitrate(const SF_INFO& input, std::uintmax_t input_bytes, const SF_INFO& output);

// "WAV, 32-bit float", for messages and the summary.
std::string FormatName(int format);
} // namespace Varo
