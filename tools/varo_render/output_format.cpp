/*
 * Decides how audio is written: the container, the sample encoding and the compression settings,
 * and also how a headerless input is to be read. An extension or --type is matched to one of
 * libsndfile's major formats, then candidate encodings are put to libsndfile's own format check
 * until one passes, so what is possible depends on the library in use. The format lists are read
 * from libsndfile once and kept. Encodings() is the one table behind the names users type, the
 * help and the messages. A request that cannot be met ends in a UserError that says what would
 * have been accepted where that is known.
 */
#include "tools/varo_render/output_format.h"

#include "tools/varo_render/text_case.h"
#include "tools/varo_render/user_error.h"
#include "tools/varo_render/value_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace Varo
{
namespace
{
struct Alias
{
  std::string_view extension;
  // The extension libsndfile lists the format under.
  std::string_view listed;
  // The encoding the extension implies, or 0.
  int subtype;
};

// FindMajor looks extensions up here before the search in libsndfile's list. Both ".ogg" and
// ".opus" lead to the format listed under "oga", but ".opus" also asks for the Opus encoding. The
// names are in lower case because callers lowercase theirs first.
constexpr Alias aliases[] = {
  {"aif", "aiff", 0},
  {"aifc", "aiff", 0},
  {"snd", "au", 0},
  {"ogg", "oga", 0},
  {"opus", "oga", SF_FORMAT_OPUS},
  {"mp3", "m1a", SF_FORMAT_MPEG_LAYER_III},
};

// Asks for the number of entries, then for each one by its index. The null handle is right for
// these commands, as they ask about the library and not about an open file.
std::vector<SF_FORMAT_INFO> ListFormats(int count_command, int item_command)
{
  int count = 0;
  sf_command(nullptr, count_command, &count, sizeof count);
  std::vector<SF_FORMAT_INFO> formats;
  for (int index = 0; index < count; ++index)
  {
    SF_FORMAT_INFO info{};
    // The format field works both ways: the index goes in, and sf_command replaces it with the
    // format's code.
    info.format = index;
    sf_command(nullptr, item_command, &info, sizeof info);
    formats.push_back(info);
  }
  return formats;
}

// Filled on the first call and kept for the rest of the run, so lookups and messages can ask for
// it freely.
const std::vector<SF_FORMAT_INFO>& MajorFormats()
{
  static const std::vector<SF_FORMAT_INFO> formats = ListFormats(SFC_GET_FORMAT_MAJOR_COUNT, SFC_GET_FORMAT_MAJOR);
  return formats;
}

const std::vector<SF_FORMAT_INFO>& Subtypes()
{
  static const std::vector<SF_FORMAT_INFO> formats = ListFormats(SFC_GET_FORMAT_SUBTYPE_COUNT, SFC_GET_FORMAT_SUBTYPE);
  return formats;
}

// Puts ", " between the names; an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& names)
{
  std::string text;
  for (const std::string& name : names)
  {
    text += (text.empty() ? "" : ", ") + name;
  }
  return text;
}

std::string KnownExtensions()
{
  std::vector<std::string> extensions;
  for (const SF_FORMAT_INFO& format : MajorFormats())
  {
    extensions.emplace_back(format.extension);
  }
  for (const Alias& alias : aliases)
  {
    extensions.emplace_back(alias.extension);
  }
  // Several formats share an extension, as WAV and WAVEX do. unique drops only neighbouring
  // duplicates, so the sort has to come first.
  std::sort(extensions.begin(), extensions.end());
  extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
  return Joined(extensions);
}

// The encodings to try when none is asked for: the input's own first, then
// those of about the same resolution, so that a float file stays float and a
// 16-bit file does not grow to 32 bits.
std::vector<int> PreferredSubtypes(int input_subtype)
{
  switch (input_subtype)
  {
  // A double input still stays double where the container allows it, although float leads this
  // list: ChooseOutputFormat tries the input's own encoding before these.
  case SF_FORMAT_FLOAT:
  case SF_FORMAT_DOUBLE:
    return {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE, SF_FORMAT_PCM_32, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16};
  case SF_FORMAT_PCM_32: return {SF_FORMAT_PCM_32, SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16};
  case SF_FORMAT_PCM_S8:
  case SF_FORMAT_PCM_U8: return {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24};
  case SF_FORMAT_PCM_16: return {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT};
  // Covers 24-bit input and the codecs. An MP3 file rendered to WAV gets its encoding from here:
  // 24-bit PCM, as WAV takes the first entry.
  default: return {SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT, SF_FORMAT_PCM_16};
  }
}

// Works on a copy of info, so the caller's format stays as it was. The sampling rate and channel
// count must be set already, since libsndfile's check takes them into account.
bool Takes(SF_INFO info, int major, int subtype)
{
  info.format = major | subtype;
  return sf_format_check(&info) == SF_TRUE;
}

std::string MajorName(int major)
{
  SF_FORMAT_INFO info{};
  info.format = major;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr)
  {
    return "an unknown format";
  }
  // "WAV (Microsoft)" is WAV to most people.
  const std::string_view name = info.name;
  // Without a " (" find gives npos, and substr then keeps the whole name.
  return std::string(name.substr(0, name.find(" (")));
}

std::string SubtypeName(int subtype)
{
  // The descriptions in Encodings() come first so that messages use the same words throughout;
  // libsndfile's name serves for encodings the table does not list.
  for (const Encoding& encoding : Encodings())
  {
    if (std::find(encoding.subtypes.begin(), encoding.subtypes.end(), subtype) != encoding.subtypes.end())
    {
      return std::string(encoding.description);
    }
  }
  SF_FORMAT_INFO info{};
  info.format = subtype;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr)
  {
    return "an unknown encoding";
  }
  return info.name;
}

// The major format an extension or --type names, preferring the input's own
// where several share it (WAV and WAVEX); 0 when none does.
int FindMajor(std::string_view extension, int input_major, int& implied_subtype)
{
  implied_subtype = 0;
  std::string listed(extension);
  // An alias changes the name to search for and may imply an encoding. An extension that is no
  // alias is searched for as it is.
  for (const Alias& alias : aliases)
  {
    if (alias.extension == extension)
    {
      listed = alias.listed;
      implied_subtype = alias.subtype;
    }
  }
  int found = 0;
  for (const SF_FORMAT_INFO& format : MajorFormats())
  {
    if (format.extension != nullptr && format.extension == listed)
    {
      // The input's own format wins at once, so a WAVEX input written to ".wav" stays WAVEX.
      // Otherwise the first match is kept, and 0 remains when there was none.
      if (format.format == input_major)
      {
        return input_major;
      }
      found = found != 0 ? found : format.format;
    }
  }
  return found;
}

int MajorFor(const std::filesystem::path& output, const std::optional<std::string>& type, int input_major,
             int& implied_subtype)
{
  // A --type wins over the extension. The extension comes with its dot, which is removed below,
  // and "OUT.WAV" works because it is put in lower case.
  std::string extension = AsciiLowercase(type ? *type : output.extension().string());
  if (!type && !extension.empty())
  {
    extension.erase(0, 1);
  }
  const int found = FindMajor(extension, input_major, implied_subtype);
  if (found == 0)
  {
    if (type)
    {
      throw UserError("unknown format '" + *type + "' for --type (known: " + KnownExtensions() + ")");
    }
    throw UserError(extension.empty() ? "cannot tell the format of " + output.string() + ": it has no extension"
                                      : "unknown output format '." + extension + "' of " + output.string() +
                                          " (known: " + KnownExtensions() + ")");
  }
  return found;
}

// Encodings that mean the same in every container. The others (the codecs:
// MP3, Vorbis, ADPCM, ...) are kept only in the input's own format.
bool Portable(int subtype)
{
  switch (subtype)
  {
  case SF_FORMAT_PCM_S8:
  case SF_FORMAT_PCM_U8:
  case SF_FORMAT_PCM_16:
  case SF_FORMAT_PCM_24:
  case SF_FORMAT_PCM_32:
  case SF_FORMAT_FLOAT:
  case SF_FORMAT_DOUBLE:
  case SF_FORMAT_ULAW:
  case SF_FORMAT_ALAW: return true;
  default: return false;
  }
}

// Lists, for error messages, the encodings this format takes at the given rate and channel count.
// One that passes in either of its variants, as pcm8 can, is named once.
std::string TakenEncodings(const SF_INFO& audio, int major)
{
  std::vector<std::string> names;
  for (const Encoding& encoding : Encodings())
  {
    if (std::any_of(encoding.subtypes.begin(), encoding.subtypes.end(),
                    [&](int subtype) { return Takes(audio, major, subtype); }))
    {
      names.emplace_back(encoding.name);
    }
  }
  return names.empty() ? "none of those" : Joined(names);
}

// Names must match exactly, letter case included. The reference stays valid, as the table it
// points into lives as long as the program.
const Encoding& FindEncoding(const std::string& name)
{
  for (const Encoding& encoding : Encodings())
  {
    if (encoding.name == name)
    {
      return encoding;
    }
  }
  throw UserError("unknown encoding '" + name + "' (known: " + EncodingNames() + ")");
}
} // namespace

// The order of subtypes within an entry is the order they are tried in. For pcm8 that is signed,
// then unsigned: WAV holds 8-bit samples as unsigned only, so there the second one is used.
const std::vector<Encoding>& Encodings()
{
  static const std::vector<Encoding> encodings{
    {"pcm8", "8-bit PCM", {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8}},
    {"pcm16", "16-bit PCM", {SF_FORMAT_PCM_16}},
    {"pcm24", "24-bit PCM", {SF_FORMAT_PCM_24}},
    {"pcm32", "32-bit PCM", {SF_FORMAT_PCM_32}},
    {"float", "32-bit float", {SF_FORMAT_FLOAT}},
    {"double", "64-bit float", {SF_FORMAT_DOUBLE}},
    {"ulaw", "u-law", {SF_FORMAT_ULAW}},
    {"alaw", "A-law", {SF_FORMAT_ALAW}},
    {"vorbis", "Vorbis", {SF_FORMAT_VORBIS}},
    {"opus", "Opus", {SF_FORMAT_OPUS}},
    {"mp3", "MP3", {SF_FORMAT_MPEG_LAYER_III}},
  };
  return encodings;
}

std::string EncodingNames()
{
  std::vector<std::string> names;
  for (const Encoding& encoding : Encodings())
  {
    names.emplace_back(encoding.name);
  }
  return Joined(names);
}

// Keeps the input's rate and channel count and finds a container and an encoding for them. An
// encoding that was asked for is used or refused, never replaced; without one, the first candidate
// the container takes is chosen, and the note tells of a change the user did not ask for.
OutputFormat ChooseOutputFormat(const std::filesystem::path& output, const std::optional<std::string>& type,
                                const SF_INFO& input, const std::optional<std::string>& encoding)
{
  OutputFormat chosen;
  chosen.info.samplerate = input.samplerate;
  chosen.info.channels = input.channels;
  const int input_major = input.format & SF_FORMAT_TYPEMASK;
  const int input_subtype = input.format & SF_FORMAT_SUBMASK;
  int implied_subtype = 0;
  const int major = MajorFor(output, type, input_major, implied_subtype);
  const std::string major_name = MajorName(major);

  // Comes before the encoding an extension implies is looked at, so "--encoding vorbis" with an
  // ".opus" name gives Vorbis.
  if (encoding)
  {
    const Encoding& asked = FindEncoding(*encoding);
    for (int subtype : asked.subtypes)
    {
      if (Takes(chosen.info, major, subtype))
      {
        chosen.info.format = major | subtype;
        return chosen;
      }
    }
    throw UserError(major_name + " cannot hold " + std::string(asked.description) + " audio with " +
                    std::to_string(input.channels) + " channel(s) at " + std::to_string(input.samplerate) +
                    " Hz; it takes: " + TakenEncodings(chosen.info, major));
  }

  // Ordered by preference, since the first one that passes is taken. An encoding may appear more
  // than once, which does no harm: a repeat fails just as it did before.
  std::vector<int> candidates;
  // An extension that names an encoding (.opus, .mp3) wins over the input's.
  if (implied_subtype != 0)
  {
    candidates.push_back(implied_subtype);
  }
  // libsndfile's format check passes MP3 in WAV, which it then cannot write.
  if (Portable(input_subtype) || major == input_major)
  {
    candidates.push_back(input_subtype);
  }
  const std::vector<int> preferred = PreferredSubtypes(input_subtype);
  // One by one: GCC 12 at -O3 reports false bounds (-Warray-bounds) inside
  // libstdc++ for a range insert here.
  for (int subtype : preferred)
  {
    candidates.push_back(subtype);
  }
  // Last resort, for containers that take none of the above. Ogg is one: it holds neither PCM nor
  // float, so a WAV input written to ".ogg" finds its encoding here.
  for (const SF_FORMAT_INFO& subtype : Subtypes())
  {
    candidates.push_back(subtype.format);
  }
  for (int subtype : candidates)
  {
    if (Takes(chosen.info, major, subtype))
    {
      chosen.info.format = major | subtype;
      // An extension such as ".mp3" asks for its encoding itself, so the change gets no note
      // there.
      if (subtype != input_subtype && implied_subtype == 0)
      {
        chosen.note = major_name + " cannot hold " + SubtypeName(input_subtype) + ": writing " + SubtypeName(subtype);
      }
      return chosen;
    }
  }
  throw UserError(major_name + " cannot hold audio with " + std::to_string(input.channels) + " channel(s) at " +
                  std::to_string(input.samplerate) + " Hz");
}

// The names --type accepts are the extensions, libsndfile's and the aliases together.
std::string FormatTypeNames()
{
  return KnownExtensions();
}

// Compares the --type given for an input with what the file turned out to hold. The input's major
// format is passed along so that a WAVEX file passes as "wav". "ogg" accepts either codec in an
// Ogg file, while "opus" implies an encoding and refuses one that holds Vorbis.
void CheckInputType(const std::string& type, const SF_INFO& input, const std::string& shown)
{
  const int input_major = input.format & SF_FORMAT_TYPEMASK;
  int implied_subtype = 0;
  const int major = FindMajor(AsciiLowercase(type), input_major, implied_subtype);
  if (major == 0)
  {
    throw UserError("unknown format '" + type + "' for --type (known: " + KnownExtensions() + ")");
  }
  if (major != input_major || (implied_subtype != 0 && implied_subtype != (input.format & SF_FORMAT_SUBMASK)))
  {
    throw UserError(shown + " holds " + FormatName(input.format) + ", not " + type + " as --type says");
  }
}

// Turns --bitrate or --quality into libsndfile's compression level, which runs from 0 to 1, and
// for MP3 a bit rate mode as well. The format must be the chosen output format, since its encoding
// and channel count decide the ranges. With neither option the result is left at its defaults.
Compression CompressionFor(const SF_INFO& format, std::optional<double> bitrate_kbps, std::optional<double> quality)
{
  if (!bitrate_kbps && !quality)
  {
    return {};
  }
  if (bitrate_kbps && quality)
  {
    throw UserError("give --bitrate or --quality, not both");
  }
  const int subtype = format.format & SF_FORMAT_SUBMASK;
  const bool mp3 = subtype == SF_FORMAT_MPEG_LAYER_III;
  const bool opus = subtype == SF_FORMAT_OPUS;
  const bool vorbis = subtype == SF_FORMAT_VORBIS;
  if (!mp3 && !opus && !vorbis)
  {
    throw UserError(std::string(bitrate_kbps ? "--bitrate" : "--quality") +
                    " is for MP3, Vorbis and Opus output, not " + FormatName(format.format));
  }
  Compression compression;
  if (quality)
  {
    // libsndfile's compression level runs the other way: 0 is the best.
    compression.level = 1 - *quality / 10;
    // The mode is set for MP3 alone; for Opus and Vorbis the level says it all.
    compression.bitrate_mode = mp3 ? std::optional<int>(SF_BITRATE_MODE_VARIABLE) : std::nullopt;
    return compression;
  }
  const double kbps = *bitrate_kbps;
  if (vorbis)
  {
    throw UserError("Vorbis output takes --quality: libsndfile sets no Vorbis bit rate");
  }
  char range[96];
  if (mp3)
  {
    // libsndfile spreads the level over MP3's rates from 320 down to 32 kbit/s.
    if (kbps < 32 || kbps > 320)
    {
      throw UserError("MP3 takes --bitrate 32..320 (kbit/s), not " + NumberText(kbps));
    }
    // 320 gives 0, 32 gives 1, and 128 gives 192 / 288, about 0.67.
    compression.level = (320 - kbps) / 288;
    compression.bitrate_mode = SF_BITRATE_MODE_CONSTANT;
    return compression;
  }
  // Opus: from 256 down to 6 kbit/s a channel.
  const double per_channel = kbps / format.channels;
  // The limits are per channel but --bitrate is the total, so the message multiplies them back:
  // stereo takes 12..512.
  if (per_channel < 6 || per_channel > 256)
  {
    std::snprintf(range, sizeof range, "Opus takes --bitrate %d..%d (kbit/s) for %d channel%s, not ",
                  6 * format.channels, 256 * format.channels, format.channels, format.channels == 1 ? "" : "s");
    throw UserError(range + NumberText(kbps));
  }
  // 128 kbit/s in stereo is 64 a channel, which gives (256 - 64) / 250 = 0.768.
  compression.level = (256 - per_channel) / 250;
  return compression;
}

// Builds the SF_INFO libsndfile needs to open raw audio, which has to be complete beforehand. What
// is missing is collected first, so one message names all of it.
SF_INFO RawInputFormat(const RawLayout& layout, const std::string& shown, const std::string& argument)
{
  std::vector<std::string> missing;
  for (const auto& [given, option] :
       {std::pair{layout.rate.has_value(), "--rate"}, std::pair{layout.channels.has_value(), "--channels"},
        std::pair{layout.encoding.has_value(), "--encoding"}})
  {
    if (!given)
    {
      missing.emplace_back(option);
    }
  }
  if (!missing.empty())
  {
    std::string listed;
    for (std::size_t index = 0; index < missing.size(); ++index)
    {
      // Joins the names as in a sentence: two give "--rate and --encoding", three give "--rate,
      // --channels and --encoding".
      listed += (index == 0 ? "" : index + 1 == missing.size() ? " and " : ", ") + missing[index];
    }
    throw UserError("cannot read " + shown + ": raw audio has no header to tell its rate, channels and encoding; " +
                    "give its " + listed + " before it (--type raw --rate 48000 --channels 2 --encoding pcm16 " +
                    argument + ")");
  }
  SF_INFO info{};
  // All three values are known to be present from here on, so they can be read without a test.
  info.samplerate = *layout.rate;
  info.channels = *layout.channels;
  const Encoding& encoding = FindEncoding(*layout.encoding);
  // The first variant libsndfile takes for raw audio wins; for pcm8 the signed one is tried before
  // the unsigned.
  for (int subtype : encoding.subtypes)
  {
    if (Takes(info, SF_FORMAT_RAW, subtype))
    {
      info.format = SF_FORMAT_RAW | subtype;
      return info;
    }
  }
  throw UserError("cannot read " + shown + ": raw audio holds " + TakenEncodings(info, SF_FORMAT_RAW) + ", not " +
                  std::string(encoding.name));
}

// Gives the input's average bit rate so that a render to the same codec can keep it. There is none
// when the encodings differ or when the length, rate or size is unknown, which also keeps the
// division below from meeting a zero.
std::optional<double> KeptBitrate(const SF_INFO& input, std::uintmax_t input_bytes, const SF_INFO& output)
{
  const int subtype = input.format & SF_FORMAT_SUBMASK;
  if (subtype != (output.format & SF_FORMAT_SUBMASK) || input.samplerate <= 0 || input.frames <= 0 || input_bytes == 0)
  {
    return std::nullopt;
  }
  // Bits over seconds: 4,800,000 bytes lasting 300 seconds make 128 kbit/s.
  const double kbps =
    static_cast<double>(input_bytes) * 8 / (static_cast<double>(input.frames) / input.samplerate) / 1000;
  if (subtype == SF_FORMAT_MPEG_LAYER_III)
  {
    // The nearest of the rates MP3 frames are made at.
    constexpr double bitrates_kbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    // Tags and headers push the average up a little, and the nearest step evens that out: 130.7
    // becomes 128. On a tie min_element keeps the earlier entry, the lower rate, so 144 also
    // becomes 128.
    return *std::min_element(std::begin(bitrates_kbps), std::end(bitrates_kbps),
                             [&](double a, double b) { return std::abs(a - kbps) < std::abs(b - kbps); });
  }
  if (subtype == SF_FORMAT_OPUS)
  {
    // Held to the range CompressionFor accepts for this channel count, so the result is not
    // refused there.
    return std::clamp(std::round(kbps), 6.0 * output.channels, 256.0 * output.channels);
  }
  // Vorbis ends here too, as CompressionFor takes no bit rate for it.
  return std::nullopt;
}

// Gives, for example, "WAV, 16-bit PCM". The masks split the code into container and encoding and
// drop its byte-order bits.
std::string FormatName(int format)
{
  return MajorName(format & SF_FORMAT_TYPEMASK) + ", " + SubtypeName(format & SF_FORMAT_SUBMASK);
}
} // namespace Varo
