#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// A setting as the command line gives it, resolved against the plug-in's
// parameters once the module is loaded.
struct SettingRequest
{
  // How it was given, for messages: "--threshold" or "--set".
  std::string option;
  // The parameter's title, short title or ID.
  std::string name;
  // The value: a plain number for a shortcut, the parameter's own text form for --set.
  std::string value;
  bool shortcut = false;
};

// What a headerless (raw) input is, as --rate, --channels and --encoding
// give it; each may be missing, which the render reports.
struct RawLayout
{
  std::optional<int> rate;
  std::optional<int> channels;
  std::optional<std::string> encoding;
};

// An audio file named on the command line; "-" is standard input or output.
struct FileArgument
{
  std::filesystem::path path;
  // The format --type gave it: an extension name such as "wav".
  std::optional<std::string> type;
  // For an input of --type raw.
  std::optional<RawLayout> raw;

  bool piped() const { return path == "-"; }
};

// What the command line asks for, checked for form but not yet against the
// files or the plug-in.
struct RenderOptions
{
  std::vector<FileArgument> inputs;
  // The output of a single render; empty with --output-dir.
  std::optional<FileArgument> output;
  std::optional<std::filesystem::path> output_dir;
  std::string suffix;
  // The outputs' format with --output-dir, instead of each input's extension.
  std::optional<std::string> batch_type;

  // In command-line order: a later one for the same parameter wins.
  std::vector<SettingRequest> settings;
  bool bypass = false;
  std::optional<std::filesystem::path> state;
  // A factory program's name or a .vstpreset file, instead of a state.
  std::optional<std::string> preset;
  std::optional<std::filesystem::path> save_state;
  std::optional<std::filesystem::path> sidechain;
  std::optional<std::filesystem::path> plugin;

  std::optional<std::string> encoding;
  std::optional<double> bitrate_kbps;
  std::optional<double> quality;
  bool dither = true;
  bool prime = true;
  int block = 512;
  int precision = 64;
  // 0: as many as the machine has cores.
  int jobs = 0;

  std::optional<std::filesystem::path> plot;
  std::optional<std::filesystem::path> json;
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool list_params = false;
  bool list_presets = false;

  bool batch() const { return output_dir.has_value(); }
};

inline constexpr int max_block = 65536;
inline constexpr int max_rate = 1536000;
inline constexpr int max_channels = 256;
inline constexpr int max_jobs = 256;

// The arguments after the program name. Options take their value as the next
// argument or after '='; "--" ends the options. Throws UserError naming the
// argument at fault.
RenderOptions ParseOptions(std::span<const std::string_view> arguments);

// What --help shows of the plug-in's settings: the shortcut options with the
// ranges the module gives, or without them when it did not load.
struct ShortcutHelp
{
  std::string option;
  std::string placeholder;
  std::string help;
};

// What --help says of finding the module: where a name is looked up, and the
// module --plugin (or its absence) gives now, empty when none is found.
struct ModuleHelp
{
  std::string searched;
  std::string found;
};

// The text of --help.
std::string UsageText(const ModuleHelp& module, const std::vector<ShortcutHelp>& shortcuts);
} // namespace Varo
