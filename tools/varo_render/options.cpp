#include "tools/varo_render/options.h"

#include "tools/varo_render/output_format.h"
#include "tools/varo_render/user_error.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace Varo
{
namespace
{
double ParseNumber(std::string_view option, std::string_view text)
{
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
  {
    throw UserError("--" + std::string(option) + " wants a number, not '" + std::string(text) + "'");
  }
  return value;
}

int ParseWhole(std::string_view option, std::string_view text, int minimum, int maximum)
{
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
  {
    throw UserError("--" + std::string(option) + " wants a whole number in " + std::to_string(minimum) + ".." +
                    std::to_string(maximum) + ", not '" + std::string(text) + "'");
  }
  return value;
}

// Hands out the arguments one by one, and an option's value from after '='
// or from the next argument.
class ArgumentReader
{
public:
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments(arguments) {}

  bool Done() const { return next >= arguments.size(); }

  std::string_view Take() { return arguments[next++]; }

  std::string_view Value(std::string_view option, std::optional<std::string_view> attached)
  {
    if (attached)
    {
      return *attached;
    }
    if (Done())
    {
      throw UserError("--" + std::string(option) + " needs a value");
    }
    return Take();
  }

private:
  std::span<const std::string_view> arguments;
  std::size_t next = 0;
};

// The place of parameter `name` in kParameterOptions, or none.
std::optional<std::size_t> FindParameter(std::string_view name)
{
  for (std::size_t index = 0; index < kParameterOptions.size(); ++index)
  {
    if (kParameterOptions[index].option == name)
    {
      return index;
    }
  }
  return std::nullopt;
}

void ParsePath(std::optional<std::filesystem::path>& path, std::string_view option, std::string_view value)
{
  if (value.empty())
  {
    throw UserError("--" + std::string(option) + " needs a file name");
  }
  path = std::filesystem::path(value);
}

void ParseOption(RenderOptions& options, ArgumentReader& reader, std::string_view argument)
{
  std::string_view name = argument.substr(2);
  std::optional<std::string_view> attached;
  if (const auto equals = name.find('='); equals != std::string_view::npos)
  {
    attached = name.substr(equals + 1);
    name = name.substr(0, equals);
  }
  const auto flag = [&](bool& field)
  {
    if (attached)
    {
      throw UserError("--" + std::string(name) + " takes no value");
    }
    field = true;
  };

  if (name == "bypass")
  {
    flag(options.bypass);
  }
  else if (name == "quiet")
  {
    flag(options.quiet);
  }
  else if (name == "help")
  {
    flag(options.help);
  }
  else if (name == "state")
  {
    ParsePath(options.state, name, reader.Value(name, attached));
  }
  else if (name == "save-state")
  {
    ParsePath(options.save_state, name, reader.Value(name, attached));
  }
  else if (name == "plot")
  {
    ParsePath(options.plot, name, reader.Value(name, attached));
  }
  else if (name == "plugin")
  {
    ParsePath(options.plugin, name, reader.Value(name, attached));
  }
  else if (name == "encoding")
  {
    options.encoding = std::string(reader.Value(name, attached));
  }
  else if (name == "block")
  {
    options.block = ParseWhole(name, reader.Value(name, attached), 1, kMaxBlock);
  }
  else if (name == "precision")
  {
    const std::string_view value = reader.Value(name, attached);
    if (value != "32" && value != "64")
    {
      throw UserError("--precision is 32 or 64, not '" + std::string(value) + "'");
    }
    options.precision = value == "32" ? 32 : 64;
  }
  else if (const std::optional<std::size_t> index = FindParameter(name))
  {
    options.parameters[*index] = ParseNumber(name, reader.Value(name, attached));
  }
  else
  {
    throw UserError("unknown option '" + std::string(argument) + "' (see varo-render --help)");
  }
}
} // namespace

RenderOptions ParseOptions(std::span<const std::string_view> arguments)
{
  RenderOptions options;
  std::vector<std::filesystem::path> files;
  ArgumentReader reader(arguments);
  while (!reader.Done())
  {
    const std::string_view argument = reader.Take();
    if (argument == "-h")
    {
      options.help = true;
    }
    else if (argument.starts_with("--") && argument.size() > 2)
    {
      ParseOption(options, reader, argument);
    }
    else if (argument.starts_with("-") && argument.size() > 1)
    {
      throw UserError("unknown option '" + std::string(argument) + "' (see varo-render --help)");
    }
    else if (files.size() < 2 && !argument.empty())
    {
      files.emplace_back(argument);
    }
    else
    {
      throw UserError("unexpected argument '" + std::string(argument) + "': give one input and one output file");
    }
  }
  if (options.help)
  {
    return options;
  }
  if (files.size() < 2)
  {
    throw UserError("usage: varo-render IN OUT [options]; see varo-render --help");
  }
  options.input = files[0];
  options.output = files[1];
  return options;
}

std::string UsageText(std::string_view default_plugin)
{
  std::string text = "Usage: varo-render IN OUT [options]\n"
                     "\n"
                     "Runs the audio file IN through the VaroExpander plug-in, loaded from its module as a\n"
                     "VST 3 host loads it, and writes the result to OUT. IN may be any file libsndfile reads\n"
                     "(WAV, AIFF, FLAC, Ogg, CAF, ...). OUT's format follows its extension; it keeps IN's\n"
                     "sampling rate, and IN's sample encoding where that format can hold it. Each channel\n"
                     "goes through an instance of its own, as independent mono signals.\n"
                     "\n"
                     "Expander settings, in plain units (they reach the plug-in as automation of the first block):\n";
  const auto line = [&](std::string left, std::string_view help)
  {
    left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
    text += "  " + left + std::string(help) + "\n";
  };
  for (const ParameterOption& parameter : kParameterOptions)
  {
    line("--" + std::string(parameter.option) + " " + std::string(parameter.placeholder), parameter.help);
  }
  line("--bypass", "pass the audio through unchanged, by the plug-in's own bypass");
  line("--state FILE", "load a 44-byte saved state first; the settings above override it");
  line("--save-state FILE", "write the plug-in's 44-byte state once everything is applied");
  text += "\nRendering:\n";
  line("--block N", "frames the host hands over per call; 1.." + std::to_string(kMaxBlock) + ", default 512");
  line("--precision 32|64", "sample size the plug-in processes in; default 64");
  line("--encoding NAME", "sample encoding of OUT instead of IN's: " + EncodingNames());
  line("--plugin PATH", "the module, a .vst3 bundle or its binary; default:");
  line("", std::string(default_plugin));
  text += "\nReports:\n";
  line("--plot PNG", "draw the measured static curve beside a timeline of levels and gain");
  line("--quiet", "no progress bar, notes or summary; errors only");
  line("-h, --help", "this text");
  text += "\n"
          "Without --quiet a progress bar runs on a terminal for files of more than a few seconds,\n"
          "and a summary line follows: duration, speed against real time, peak input and output\n"
          "levels, and the largest gain reduction over 10 ms windows.\n"
          "\n"
          "Exit status: 0 when done; 2 for a problem with the command line, a file or the plug-in,\n"
          "with a message on stderr. Files are written under temporary names and renamed at the end,\n"
          "so on any failure OUT, the state and the plot are left as they were.\n";
  return text;
}
} // namespace Varo
