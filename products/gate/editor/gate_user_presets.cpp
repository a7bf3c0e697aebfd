/*
 * Finds, reads and writes the user's preset files. Reading walks the folder and takes each file
 * through ReadFile, the preset container and the gate's state to a menu entry, and a file that
 * fails at one of these steps is left out without a message. Writing goes the other way and
 * reports failure as text, with an empty string for success. SafePresetFileName stands between a
 * preset's name and the disk, both when a file is looked for and when it is written.
 */
#include "products/gate/editor/gate_user_presets.h"

#include "base/presets/vst3_preset_file.h"
#include "base/text/ascii_case.h"
#include "products/gate/parameters/gate_state.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace Varo
{
namespace
{
constexpr std::string_view extension = ".vstpreset";
constexpr std::size_t longest_file_name = 100;
// A preset of the gate is a few hundred bytes; a file this large is none.
constexpr std::uintmax_t largest_file = 1 << 20;

std::filesystem::path PathOf(std::string_view utf8)
{
  // Going through char8_t tells the path that the bytes are UTF-8; from plain char, Windows would
  // read them in its own code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const std::filesystem::path& path)
{
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool IsContinuation(char c)
{
  // Bytes after the first of a UTF-8 character have the form 10xxxxxx: in "é", C3 A9, only A9 is
  // one.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsDeviceName(std::string_view name)
{
  // Windows keeps these names for devices in any case and with any extension, so only the part
  // before the first dot is compared: "Aux.v2" gives "aux". COM and LPT count with a digit from 1
  // to 9.
  const std::string stem = AsciiLowercase(std::string(name.substr(0, name.find('.'))));
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul")
  {
    return true;
  }
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path)
{
  std::error_code error;
  // The size is asked for first, so that a huge file is turned away before any of it is in memory.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > largest_file)
  {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  // The extra brackets round the first iterator keep this from being read as the declaration of a
  // function.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad())
  {
    return std::nullopt;
  }
  return bytes;
}

std::optional<GatePresetEntry> ReadEntry(const std::filesystem::path& path, const GateUserPresetPlace& place,
                                         const ParameterDisplay& display)
{
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
  if (!bytes)
  {
    return std::nullopt;
  }
  const PresetReadResult read = ReadPresetFile(*bytes, place.class_id);
  if (!read.preset)
  {
    return std::nullopt;
  }
  const std::vector<std::uint8_t>& state = read.preset->component_state;
  std::size_t at = 0;
  const ByteSource source = [&](std::uint8_t* buffer, std::size_t count)
  {
    // `at` never passes the end, so the subtraction cannot wrap. Near the end the source gives
    // fewer bytes than asked for, and then 0.
    const std::size_t taken = std::min(count, state.size() - at);
    std::copy_n(state.begin() + static_cast<std::ptrdiff_t>(at), taken, buffer);
    at += taken;
    return taken;
  };
  const std::optional<GateControlValues> values = ReadGateState(source);
  if (!values)
  {
    return std::nullopt;
  }
  // Named as hosts' browsers name it, so that a file the user renamed shows
  // its new name.
  GatePresetEntry entry;
  entry.name = TextOf(path.stem());
  if (read.preset->info)
  {
    entry.description = read.preset->info->comment;
  }
  entry.values = NormalizedFrom(display, *values);
  return entry;
}
} // namespace

std::filesystem::path UserPresetFolder(bool windows, std::string_view home, std::string_view vendor,
                                       std::string_view plugin)
{
  // An empty path stands for no folder: ReadUserPresets then finds nothing, and WriteUserPreset
  // answers with a message.
  if (home.empty())
  {
    return {};
  }
  const std::filesystem::path root(home);
  const std::filesystem::path presets = windows ? root / "Documents" / "VST3 Presets" : root / ".vst3" / "presets";
  return presets / PathOf(vendor) / PathOf(plugin);
}

std::string SafePresetFileName(std::string_view name)
{
  const bool utf8 = IsUtf8(name);
  std::string safe;
  for (const char c : name)
  {
    const auto byte = static_cast<unsigned char>(c);
    // Control characters, and those Windows forbids in file names, become underscores on every
    // platform. If the name is not valid UTF-8, so does each byte from 0x80 up. "A/B: hot" becomes
    // "A_B_ hot", so different names can share one file name.
    const bool forbidden = byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8) ||
                           std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    const char kept = forbidden ? '_' : c;
    // No "..": a run of dots is one.
    if (kept == '.' && !safe.empty() && safe.back() == '.')
    {
      continue;
    }
    safe.push_back(kept);
  }
  // Takes dots and spaces off both ends; a name made only of them becomes empty.
  const auto trim = [&safe]
  {
    const std::size_t first = safe.find_first_not_of(". ");
    if (first == std::string::npos)
    {
      safe.clear();
      return;
    }
    safe.erase(0, first);
    safe.erase(safe.find_last_not_of(". ") + 1);
  };
  trim();
  if (safe.size() > longest_file_name)
  {
    // `safe[cut]` is the first byte to go. If it lies inside a character, the cut moves back to
    // that character's first byte and drops it whole: with "é" at bytes 99 and 100, the name is
    // cut to 99 bytes.
    std::size_t cut = longest_file_name;
    while (cut > 0 && IsContinuation(safe[cut]))
    {
      --cut;
    }
    safe.resize(cut);
    // The cut may have left a space or a dot at the end.
    trim();
  }
  if (safe.empty())
  {
    return "Preset";
  }
  if (IsDeviceName(safe))
  {
    safe.push_back('_');
  }
  return safe;
}

std::vector<GatePresetEntry> ReadUserPresets(const GateUserPresetPlace& place, const ParameterDisplay& display)
{
  std::vector<GatePresetEntry> presets;
  std::error_code error;
  if (place.folder.empty() || !std::filesystem::is_directory(place.folder, error))
  {
    return presets;
  }
  const auto options = std::filesystem::directory_options::skip_permission_denied;
  // The error from is_regular_file does not end the walk, because increment sets `error` anew
  // before the condition reads it. An error from increment does, and the presets found so far are
  // still returned.
  for (auto it = std::filesystem::recursive_directory_iterator(place.folder, options, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
  {
    // A name the platform cannot give as UTF-8 leaves its file out, as a
    // damaged file is.
    try
    {
      const std::filesystem::path& path = it->path();
      if (!it->is_regular_file(error) || TextOf(path.extension()) != extension)
      {
        continue;
      }
      if (std::optional<GatePresetEntry> entry = ReadEntry(path, place, display))
      {
        presets.push_back(std::move(*entry));
      }
    }
    catch (const std::exception&)
    {
    }
  }
  // Names equal but for ASCII case stay in the order the walk found them.
  std::stable_sort(presets.begin(), presets.end(),
                   [](const GatePresetEntry& a, const GatePresetEntry& b)
                   { return AsciiLowercase(a.name) < AsciiLowercase(b.name); });
  return presets;
}

bool UserPresetFileExists(const GateUserPresetPlace& place, std::string_view name)
{
  std::error_code error;
  // The file name is made just as WriteUserPreset makes it, so both look at the same file.
  return std::filesystem::exists(place.folder / PathOf(SafePresetFileName(name) + std::string(extension)), error);
}

std::string WriteUserPreset(const GateUserPresetPlace& place, std::string_view name, std::string_view comment,
                            std::span<const double> plain, std::span<const std::uint8_t> controller_state)
{
  if (place.folder.empty())
  {
    return "there is no home folder to keep presets in";
  }
  std::error_code error;
  std::filesystem::create_directories(place.folder, error);
  if (error)
  {
    return "cannot make the folder " + TextOf(place.folder) + ": " + error.message();
  }
  const std::filesystem::path path = place.folder / PathOf(SafePresetFileName(name) + std::string(extension));
  // This has to come before the stream is opened, since opening with `trunc` would empty a preset
  // already there.
  if (std::filesystem::exists(path, error))
  {
    return TextOf(path) + " exists already";
  }
  PresetFile file;
  file.class_id = place.class_id;
  file.component_state = GateStateBytes(plain);
  file.controller_state = std::vector<std::uint8_t>(controller_state.begin(), controller_state.end());
  // The name is stored as given, but ReadEntry shows the file's name: "A/B" comes back in the menu
  // as "A_B". The comment comes back as the description.
  file.info = PresetInfo{std::string(name), std::string(comment)};
  const std::vector<std::uint8_t> bytes = PresetFileBytes(file);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out a write error, such as a full disk, while it can still be reported;
  // the destructor would pass over it.
  if (!out.flush())
  {
    // Windows does not remove a file that this stream still holds open, so it is closed before the
    // partial file is removed.
    out.close();
    std::filesystem::remove(path, error);
    return "cannot write " + TextOf(path);
  }
  return {};
}
} // namespace Varo
