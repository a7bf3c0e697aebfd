/*
 * Turns the command-line arguments into a RenderOptions and builds the help text, without opening
 * an audio file or the plug-in. ParseOptions runs a Parser whose loop sends each argument to File
 * or Option; the loop and Option draw on one ArgumentReader, so an option that takes a value moves
 * the loop past it. What describes the next file waits in pending members until File picks it up,
 * so for these options the order of arguments matters. Rules that join several options are checked
 * after the loop, once it is known whether --output-dir was given. A bad command line ends in a
 * UserError.
 */
#include "tools/varo_render/options.h"

#include "tools/varo_render/output_format.h"
#include "tools/varo_render/shortcut_options.h"
#include "tools/varo_render/text_case.h"
#include "tools/varo_render/user_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace Varo
{
namespace
{
// The whole text has to be a number: from_chars stops at the first character it cannot use, so for
// "3dB" end falls short of the text's end and the value is refused. Empty text fails with an error
// code, and "inf" and "nan", which from_chars reads, are stopped by the isfinite test.
double ParseNumber(std::string_view option, std::string_view text)
{
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
  {
    throw UserError(std::string(option) + " wants a number, not '" + std::string(text) + "'");
  }
  return value;
}

// Both bounds are inclusive. "48k" is refused because the parse stops at the k, "2.5" because it
// stops at the point, and a number too large for an int because from_chars reports it as out of
// range.
int ParseWhole(std::string_view option, std::string_view text, int minimum, int maximum)
{
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
  {
    throw UserError(std::string(option) + " wants a whole number in " + std::to_string(minimum) + ".." +
                    std::to_string(maximum) + ", not '" + std::string(text) + "'");
  }
  return value;
}

// Hands out the arguments one by one, and an option's value from after '='
// or from the next argument.
class ArgumentReader
{
public:
  // Keeps a view of the arguments, not a copy, so the caller's strings must outlive the reader.
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments(arguments) {}

  bool Done() const { return next >= arguments.size(); }

  // Must not be called once Done() is true: there is no bounds check here, and both callers test
  // first.
  std::string_view Take() { return arguments[next++]; }

  // A value attached with '=' counts even when empty, so "--suffix=" gives an empty text instead
  // of taking the next argument. Otherwise the next argument is taken whatever it looks like,
  // which is what lets "-40" be a value although it starts with a dash.
  std::string_view Value(std::string_view option, std::optional<std::string_view> attached)
  {
    if (attached)
    {
      return *attached;
    }
    if (Done())
    {
      throw UserError(std::string(option) + " needs a value");
    }
    return Take();
  }

private:
  std::span<const std::string_view> arguments;
  std::size_t next = 0;
};

// The option is looked up without its leading dashes. The result points into shortcut_table and is
// null when no shortcut has that name, which Option uses to fall through to its unknown-option
// error.
const Shortcut* FindShortcut(std::string_view option)
{
  const auto found = std::find_if(shortcut_table.begin(), shortcut_table.end(),
                                  [&](const Shortcut& shortcut) { return shortcut.option == option; });
  return found != shortcut_table.end() ? &*found : nullptr;
}

// Stops an empty value, as in "--plot=", from becoming an empty path that would still count as
// given.
std::filesystem::path ParsePath(std::string_view option, std::string_view value)
{
  if (value.empty())
  {
    throw UserError(std::string(option) + " needs a file name");
  }
  return std::filesystem::path(value);
}

// The options that switch something on, and those that name a file.
constexpr std::pair<std::string_view, bool RenderOptions::*> flag_options[] = {
  {"bypass", &RenderOptions::bypass},
  {"quiet", &RenderOptions::quiet},
  {"help", &RenderOptions::help},
  {"version", &RenderOptions::version},
  {"list-params", &RenderOptions::list_params},
  {"list-presets", &RenderOptions::list_presets},
};
// The member pointers let one loop in Option set whichever field goes with the name. An option
// given twice keeps the later path.
constexpr std::pair<std::string_view, std::optional<std::filesystem::path> RenderOptions::*> path_options[] = {
  {"state", &RenderOptions::state},
  {"save-state", &RenderOptions::save_state},
  {"plot", &RenderOptions::plot},
  {"json", &RenderOptions::json},
  {"plugin", &RenderOptions::plugin},
  {"sidechain", &RenderOptions::sidechain},
  {"output-dir", &RenderOptions::output_dir},
};

// Checks the form alone: ".wav" is refused, while an unknown name such as "xyz" passes here and is
// caught when FindMajor looks it up among libsndfile's formats.
std::string ParseType(std::string_view value)
{
  if (value.empty() || value.starts_with('.'))
  {
    throw UserError("--type wants a format name such as wav or flac, not '" + std::string(value) + "'");
  }
  return std::string(value);
}

// Splits at the first '=', so the value may hold more of them or be empty, but the name may not:
// "=5" is refused. "Detector=Peak" becomes the name "Detector" and the value "Peak". The last
// member, false, marks the value as the parameter's own text form and not a shortcut's plain
// number.
SettingRequest ParseSet(std::string_view value)
{
  const auto equals = value.find('=');
  if (equals == std::string_view::npos || equals == 0)
  {
    throw UserError("--set wants NAME=VALUE, not '" + std::string(value) + "'");
  }
  return {"--set", std::string(value.substr(0, equals)), std::string(value.substr(equals + 1)), false};
}

// Reads the command line; the file arguments and where --type stood are
// put together by ParseOptions.
class Parser
{
public:
  explicit Parser(std::span<const std::string_view> arguments) : reader(arguments) {}

  RenderOptions Parse();

private:
  void Option(std::string_view argument);
  void File(std::string_view argument);
  void Flag(bool& field, std::string_view name, std::optional<std::string_view> attached);

  ArgumentReader reader;
  RenderOptions options;
  // In command-line order. They stay here until Parse knows whether they are a batch's inputs or
  // one input and one output.
  std::vector<FileArgument> files;
  // Sox style: what --type, --rate, --channels and --encoding say of the next file.
  std::optional<std::string> pending_type;
  RawLayout pending_raw;
  // The output's encoding before an --encoding that may describe a raw input instead.
  std::optional<std::string> encoding_before_pending;
};

// Letter case does not matter, so "--type RAW" counts too; a file without a type is not raw.
bool IsRaw(const std::optional<std::string>& type)
{
  return type && AsciiLowercase(*type) == "raw";
}

// Shared by File, which finds a rate or channel count before a file that is not raw, and by Parse,
// which finds one that no file took.
constexpr const char* raw_only = "--rate and --channels describe a raw input: give them before it, after --type raw";

// Refuses an attached value, even an empty one, so "--quiet=no" is an error and does not switch
// quiet on.
void Parser::Flag(bool& field, std::string_view name, std::optional<std::string_view> attached)
{
  if (attached)
  {
    throw UserError("--" + std::string(name) + " takes no value");
  }
  field = true;
}

// Takes a file argument together with what the options before it said of it. A type goes to this
// one file. Rate, channels and encoding go to it when it is the first file and raw; for another
// file a waiting rate or channel count is an error, while a waiting encoding simply stays the
// output's.
void Parser::File(std::string_view argument)
{
  if (argument.empty())
  {
    throw UserError("an empty file name");
  }
  // The exchange empties pending_type, so one --type does not carry over to the file after this
  // one.
  FileArgument file{std::filesystem::path(argument), std::exchange(pending_type, std::nullopt), std::nullopt};
  // Only the first file can be the raw input of a single render; a batch refuses raw inputs later.
  if (IsRaw(file.type) && files.empty())
  {
    file.raw = std::exchange(pending_raw, {});
    if (file.raw->encoding)
    {
      // Option had already stored this --encoding as the output's; it turned out to describe the
      // raw input, so that is undone. In "--type raw --encoding pcm16 in.raw --encoding float
      // out.wav" the first encoding moves to in.raw and the second, read later, becomes the
      // output's.
      options.encoding = encoding_before_pending;
    }
  }
  else if (pending_raw.rate || pending_raw.channels)
  {
    throw UserError(std::string(raw_only) + "; " + std::string(argument) + " is not read as raw audio");
  }
  pending_raw.encoding.reset();
  encoding_before_pending = options.encoding;
  files.push_back(std::move(file));
}

// Handles one argument that starts with "--" and has more after it; Parse has dealt with a bare
// "--" before. The name is tried against the two tables, then the names spelled out below, then
// the plug-in shortcuts, so a shortcut cannot replace an option of the program itself.
void Parser::Option(std::string_view argument)
{
  std::string_view name = argument.substr(2);
  std::optional<std::string_view> attached;
  // Splits at the first '=' alone: "--set=Threshold=-40" gives the name "set" and the attached
  // text "Threshold=-40", which ParseSet splits again.
  if (const auto equals = name.find('='); equals != std::string_view::npos)
  {
    attached = name.substr(equals + 1);
    name = name.substr(0, equals);
  }
  // The option without its value, as messages and setting requests show it.
  const std::string shown = "--" + std::string(name);
  // A lambda, so that the next argument is taken when an option really wants a value: a flag must
  // leave it for the loop. Each call without an attached value consumes another argument, so a
  // branch calls it once and keeps the text if it needs it again.
  const auto value = [&] { return reader.Value(shown, attached); };
  bool ignored = false;

  for (const auto& [option, field] : flag_options)
  {
    if (name == option)
    {
      Flag(options.*field, name, attached);
      return;
    }
  }
  for (const auto& [option, field] : path_options)
  {
    if (name == option)
    {
      options.*field = ParsePath(shown, value());
      return;
    }
  }

  if (name == "no-dither")
  {
    // Called for its refusal of an attached value. These options switch something off, so the true
    // that Flag stores goes to a throwaway and the real field is set by hand.
    Flag(ignored, name, attached);
    options.dither = false;
  }
  else if (name == "no-prime")
  {
    Flag(ignored, name, attached);
    options.prime = false;
  }
  else if (name == "suffix")
  {
    options.suffix = std::string(value());
    // The suffix becomes part of a file name, and a '/' would turn it into a path to another
    // directory.
    if (options.suffix.find('/') != std::string::npos)
    {
      throw UserError("--suffix cannot hold a '/'");
    }
  }
  else if (name == "type")
  {
    // For the next file (sox style); with --output-dir for the outputs, wherever it stands.
    pending_type = ParseType(value());
    // Kept apart from pending_type because File empties that one: in "--type flac a.wav
    // --output-dir out" the type is gone from pending_type after a.wav, but the batch still finds
    // flac here.
    options.batch_type = pending_type;
  }
  else if (name == "encoding")
  {
    // The output's, unless a raw input follows, which it then describes.
    options.encoding = std::string(value());
    pending_raw.encoding = options.encoding;
  }
  else if (name == "rate")
  {
    pending_raw.rate = ParseWhole(shown, value(), 1, max_rate);
  }
  else if (name == "channels")
  {
    pending_raw.channels = ParseWhole(shown, value(), 1, max_channels);
  }
  else if (name == "bitrate")
  {
    const double kbps = ParseNumber(shown, value());
    // The codec is not known yet, so being positive is all that can be asked here; CompressionFor
    // applies the MP3 and Opus ranges.
    if (kbps <= 0)
    {
      throw UserError("--bitrate wants kilobits per second, more than 0");
    }
    options.bitrate_kbps = kbps;
  }
  else if (name == "quality")
  {
    // The text is held on to so that the message can repeat it as typed. Fractions such as 7.5 are
    // accepted, and so are both ends of the range.
    const std::string_view text = value();
    const double quality = ParseNumber(shown, text);
    if (quality < 0 || quality > 10)
    {
      throw UserError("--quality is 0 (smallest) to 10 (best), not " + std::string(text));
    }
    options.quality = quality;
  }
  else if (name == "block")
  {
    options.block = ParseWhole(shown, value(), 1, max_block);
  }
  else if (name == "jobs")
  {
    options.jobs = ParseWhole(shown, value(), 1, max_jobs);
  }
  else if (name == "precision")
  {
    const std::string_view text = value();
    // Compared as text, so "32.0" and "064" are refused too. After this test a value that is not
    // "32" can only be "64", which the assignment below relies on.
    if (text != "32" && text != "64")
    {
      throw UserError("--precision is 32 or 64, not '" + std::string(text) + "'");
    }
    options.precision = text == "32" ? 32 : 64;
  }
  else if (name == "preset")
  {
    const std::string_view text = value();
    if (text.empty())
    {
      throw UserError("--preset needs a factory program's name or a .vstpreset file");
    }
    options.preset = std::string(text);
  }
  else if (name == "set")
  {
    // --set and the shortcuts append to one list, which keeps their order on the command line when
    // both name the same parameter.
    options.settings.push_back(ParseSet(value()));
  }
  else if (const Shortcut* shortcut = FindShortcut(name))
  {
    const std::string_view text = value();
    // Called for its check; the number is dropped and the text is passed on as typed, so no digits
    // are lost on the way to the plug-in's parameter.
    ParseNumber(shown, text);
    options.settings.push_back({shown, std::string(shortcut->title), std::string(text), true});
  }
  else
  {
    throw UserError("unknown option '" + std::string(argument) + "' (see varo-render --help)");
  }
}

// Reads all arguments first, then checks how they fit together, so these checks hold whatever the
// order of the options. The early returns for help, version and the two lists leave inputs and
// output empty; past them comes either a batch with at least one input or a single render with
// exactly two files.
RenderOptions Parser::Parse()
{
  bool options_ended = false;
  while (!reader.Done())
  {
    const std::string_view argument = reader.Take();
    // A lone "-" is a file, the pipe, and after "--" so is everything else, such as a file called
    // "-x.wav". An empty argument comes here as well, and File refuses it.
    if (options_ended || argument == "-" || !argument.starts_with("-"))
    {
      File(argument);
    }
    else if (argument == "--")
    {
      options_ended = true;
    }
    else if (argument == "-h")
    {
      options.help = true;
    }
    else if (argument == "-j" || (argument.starts_with("-j") && std::isdigit(static_cast<unsigned char>(argument[2]))))
    {
      // Reads both "-j8" and "-j 8". The condition above looks at the third character after ruling
      // out a bare "-j", so that character exists. Something like "-jx" falls through to the
      // unknown-option error.
      const std::string_view count = argument.size() > 2 ? argument.substr(2) : reader.Value("-j", std::nullopt);
      options.jobs = ParseWhole("-j", count, 1, max_jobs);
    }
    else if (argument.starts_with("--"))
    {
      Option(argument);
    }
    else
    {
      throw UserError("unknown option '" + std::string(argument) + "' (see varo-render --help)");
    }
  }
  // Comes before the other checks, so that --help works beside an otherwise incomplete command
  // line. An argument the loop itself rejects still ends in an error.
  if (options.help || options.version)
  {
    return options;
  }
  if (options.preset && options.state)
  {
    throw UserError("--preset and --state both give the settings to start from: give one of them");
  }
  if (options.list_params || options.list_presets)
  {
    if (!files.empty())
    {
      throw UserError(options.list_params
                        ? "--list-params reads no files: give it alone, with --plugin, --state, --preset or --set"
                        : "--list-presets reads no files: give it alone, with --plugin");
    }
    return options;
  }

  if (options.batch())
  {
    if (files.empty())
    {
      throw UserError("usage: varo-render IN... --output-dir DIR [options]; see varo-render --help");
    }
    // File has already attached a layout if the first input was given as raw; the pending rate and
    // channels in the next test catch those written after the last file.
    const bool raw_input =
      std::any_of(files.begin(), files.end(), [](const FileArgument& file) { return file.raw.has_value(); });
    if (pending_raw.rate || pending_raw.channels || raw_input)
    {
      throw UserError("--output-dir reads each input by its header: render raw audio one file at a time");
    }
    for (FileArgument& file : files)
    {
      if (file.piped())
      {
        throw UserError("--output-dir takes files, not '-': pipe one file at a time");
      }
      // The type is the outputs'; the inputs are told by their content.
      file.type.reset();
    }
    if (options.plot || options.save_state)
    {
      throw UserError(std::string(options.plot ? "--plot" : "--save-state") +
                      " names one file and cannot be used with --output-dir");
    }
    options.inputs = std::move(files);
    return options;
  }

  // Option fills this for every --type, as --output-dir might still have followed. In a single
  // render the type belongs to a file, so it is cleared.
  options.batch_type.reset();
  if (!options.suffix.empty())
  {
    throw UserError("--suffix names outputs in --output-dir; here the output is named");
  }
  // Tested before the opposite case so that the message can name the third file, the first one
  // that has no place.
  if (files.size() > 2)
  {
    throw UserError("unexpected argument '" + files[2].path.string() +
                    "': give one input and one output file, or several inputs with --output-dir");
  }
  if (files.size() < 2)
  {
    throw UserError("usage: varo-render IN OUT [options]; see varo-render --help");
  }
  // Still set when --type came after the last file. It goes to every '-' that has no type of its
  // own, so in "in.wav - --type flac" the output gets flac, and in "- - --type wav" both ends get
  // wav. A file with a name does not take it.
  if (pending_type)
  {
    // A --type after both files is for whichever of them is piped.
    bool used = false;
    for (std::size_t index = 0; index < files.size(); ++index)
    {
      FileArgument& file = files[index];
      if (file.piped() && !file.type)
      {
        file.type = pending_type;
        used = true;
        if (index == 0 && IsRaw(file.type))
        {
          // An --encoding after the files stays the output's.
          file.raw = RawLayout{pending_raw.rate, pending_raw.channels, std::nullopt};
          // The layout has been handed over; left in place, its rate and channels would trip the
          // check after this block.
          pending_raw = {};
        }
      }
    }
    // Both files have names or types already, so this --type would have had no effect.
    if (!used)
    {
      throw UserError("--type names the format of '-' (a pipe); put it before the file it is for");
    }
  }
  // What is left here was taken by no raw input, as with a --rate after two named files.
  if (pending_raw.rate || pending_raw.channels)
  {
    throw UserError(raw_only);
  }
  // A pipe has no extension to tell the output's format from. An input from '-' may go without a
  // type.
  if (files[1].piped() && !files[1].type)
  {
    throw UserError("writing to '-' needs --type for its format (" + FormatTypeNames() + ")");
  }
  options.inputs.push_back(std::move(files[0]));
  options.output = std::move(files[1]);
  return options;
}
} // namespace

// The arguments need to live no longer than this call: the result holds strings and paths of its
// own, no views.
RenderOptions ParseOptions(std::span<const std::string_view> arguments)
{
  return Parser(arguments).Parse();
}

// Lays out the help in sections. The opening and closing paragraphs are wrapped by hand; the
// option entries go through the line lambda. The format and encoding names and the block limit are
// filled in from the code that enforces them, so those parts follow a change by themselves.
std::string UsageText(const ModuleHelp& module, const std::vector<ShortcutHelp>& shortcuts)
{
  std::string text = "Usage: varo-render IN OUT [options]\n"
                     "       varo-render IN... --output-dir DIR [options]\n"
                     "       varo-render --list-params|--list-presets [--plugin PATH|NAME]\n"
                     "\n"
                     "Runs the audio file IN through a VST 3 effect (VaroExpander unless --plugin names another),\n"
                     "loaded from its module as a host loads it, and writes the result to OUT. IN may be any file\n"
                     "libsndfile reads (WAV, AIFF, FLAC, Ogg, MP3, CAF, ...). OUT's format follows its extension;\n"
                     "it keeps IN's sampling rate, and IN's sample encoding where that format can hold it. A module\n"
                     "that takes the file's channel count gets all channels in one instance; otherwise each channel\n"
                     "goes through an instance of its own. '-' reads standard input or writes standard output.\n"
                     "\n"
                     "Settings (they reach the plug-in before its first block, after --state or --preset, and win\n"
                     "over what those set):\n";
  // Help wrapped at spaces to lines of about a hundred columns, continued under itself.
  const auto line = [&](std::string left, std::string_view help)
  {
    // The left column is at least 24 wide with at least two spaces after its text: "--bypass" is
    // padded to 24 and leaves 100 - 2 - 24 = 74 columns for help, while a left text of 30
    // characters takes 32 and leaves 66. The subtraction is unsigned, so left has to stay well
    // short of the line's width.
    left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
    const std::size_t room = 100 - 2 - left.size();
    while (help.size() > room)
    {
      // Searches backwards from index room, so a space just past the last column still counts: the
      // line then holds exactly room characters.
      std::size_t cut = help.rfind(' ', room);
      if (cut == std::string_view::npos || cut == 0)
      {
        cut = room;
      }
      text += "  " + left + std::string(help.substr(0, cut)) + "\n";
      // Blanks of the same width put the following lines under the help text and not under the
      // option.
      left.assign(left.size(), ' ');
      help.remove_prefix(std::min(help.size(), cut + 1));
    }
    text += "  " + left + std::string(help) + "\n";
  };
  line("--set NAME=VALUE", "any parameter by its name or ID (see --list-params), the value in its own text "
                           "form, read by the plug-in: --set Threshold=-40, --set \"Detector=Peak\"");
  // Listed right after --set, with the placeholder and help the caller prepared for each.
  for (const ShortcutHelp& shortcut : shortcuts)
  {
    line("--" + shortcut.option + " " + shortcut.placeholder, shortcut.help);
  }
  line("--bypass", "pass the audio through unchanged, by the plug-in's own bypass");
  line("--state FILE", "load a state the plug-in saved first; the settings above override it");
  line("--preset NAME|FILE",
       "start from a preset: a .vstpreset file, restored as hosts restore one (its component state into the "
       "component and the controller, then its controller state); or by name, whatever its letter case, one of the "
       "plug-in's factory programs, selected through its program-change parameter as hosts do, else a preset "
       "file of that name where hosts look (see --list-presets). A preset of another plug-in is refused. The "
       "settings above win over it wherever they stand; not with --state");
  line("--save-state FILE", "write the plug-in's state once everything is applied");
  line("--sidechain FILE", "feed FILE to the plug-in's sidechain input (same sampling rate) as the key it "
                           "listens to: a Sidechain choice (VaroGate's) is set to External unless --set names it");
  line("--list-params", "print the plug-in's parameters: names, ranges, defaults, units, values");
  line("--list-presets", "print the plug-in's factory programs and the preset files where hosts look for its "
                         "presets, each marked as which");
  text += "\nFiles:\n";
  line("--type T", "format of '-' (sox style: it names the file after it, or a piped one when it comes "
                   "last) or, with --output-dir, of the outputs: " +
                     FormatTypeNames());
  line("--output-dir DIR", "render every IN into DIR under its own name");
  line("--suffix TEXT", "with --output-dir, add TEXT to each name before its extension");
  line("-j N, --jobs N", "files rendered at once with --output-dir; default: one per core");
  line("--encoding NAME",
       "sample encoding of OUT instead of IN's: " + EncodingNames() + "; before a raw IN, that of IN");
  line("--rate HZ", "with --type raw before IN (sox style): the sampling rate of IN, which has no header to "
                    "tell it");
  line("--channels N", "with --type raw before IN: its channel count; --encoding before it gives its samples");
  line("--bitrate KBPS", "MP3 (constant) or Opus bit rate of OUT, in kilobits per second; default: IN's when it "
                         "is of the same codec");
  line("--quality Q", "MP3, Vorbis or Opus quality of OUT (variable rate), 0 (smallest) to 10 (best)");
  line("--no-dither", "round to 16 bits or fewer without TPDF dither (it is on by default)");
  text += "\nRendering:\n";
  line("--no-prime", "start from the plug-in's reset state; by default it first runs over the first second "
                     "of IN played backwards, output discarded, as if it had been playing before");
  // The limit follows max_block, but the 512 is plain text and has to be changed together with the
  // default of RenderOptions::block; the same goes for the 64 of --precision.
  line("--block N", "frames the host hands over per call; 1.." + std::to_string(max_block) + ", default 512");
  line("--precision 32|64", "sample size the plug-in processes in; default 64");
  // Shows the caller's result of looking for the module; an empty found is worded as "found
  // nowhere", so the help can be printed without a module.
  line("--plugin PATH|NAME", "the module: a .vst3 bundle or its binary, or a name such as VaroGate, looked up as "
                             "NAME.vst3 in " +
                               module.searched +
                               " (the environment variable VST3_PATH, set, "
                               "lists folders to search, separated by ':', instead of the host folders); default "
                               "VaroExpander. Now: " +
                               (module.found.empty() ? std::string("found nowhere") : module.found));
  text += "\nReports:\n";
  line("--plot FILE", "draw the static curve and the levels, gain and meters over time; .png, .svg, .pdf");
  line("--json FILE", "write the report as JSON, one object per file ('-': standard output)");
  line("--quiet", "no progress bar, notes, warnings or summary; errors only");
  line("--version", "the program's version");
  line("-h, --help", "this text");
  text += "\n"
          "Without --quiet a progress bar with the time left runs on a terminal for long renders, and\n"
          "the settings in effect are shown, then a line per file: duration, speed against real time,\n"
          "peak levels, how much of the time the gain was reduced by more than 3 dB (from the plug-in's\n"
          "gain-reduction meter when it reports one, else measured from the levels per 10 ms) and by how\n"
          "much; warnings follow (a file wholly below the threshold, so a gate turns all of it down\n"
          "and a ducker none of it, non-finite samples replaced by silence, a file cut short, a state\n"
          "that switches bypass on). A plug-in's latency is made up for: the output lines up with the\n"
          "input and is as long.\n"
          "\n"
          "Exit status: 0 when everything was rendered; 1 when some files of a batch failed (each is\n"
          "named) or on an internal error; 2 for a problem with the command line, the plug-in, or the\n"
          "file of a single render, with a message on stderr; 128+N when stopped by signal N (130 for\n"
          "Ctrl-C). Files are written under temporary names and renamed at the end, so a failed or\n"
          "interrupted render leaves OUT, the state and the plot as they were. A piped input is read\n"
          "whole before rendering starts and a piped output is written whole once it ends. An output\n"
          "that replaces a file keeps its permissions; a file you may not write is not replaced.\n";
  return text;
}
} // namespace Varo
