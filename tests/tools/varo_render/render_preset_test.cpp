// --preset and --list-presets: preset files restored as hosts restore them,
// factory programs picked by name through the module's program list, preset
// files found by name where hosts look, and what is refused.
#include "tools/varo_render/render_fixture.h"

#include "VaroExpander/module_facts.h"
#include "VaroGate/module_facts.h"
#include "base/presets/vst3_preset_file.h"
#include "products/gate/parameters/gate_presets.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstring>

namespace Varo::Testing
{
namespace
{
// Joins the four numbers of a module's class ID into the text that a preset file carries in its
// header, 32 hexadecimal digits like sidechain_class below.
std::string ClassIdOf(const ModuleFacts& facts)
{
  return PresetClassId(facts.class_id[0], facts.class_id[1], facts.class_id[2], facts.class_id[3]);
}

// The fake sidechain effect's class, and its state: "FSch", then Gain, Delay,
// Key and Bypass as plain values in native doubles.
constexpr const char* sidechain_class = "5C1DEC4A1A1A1A1A2B2B2B2B00000001";
// Lies outside the effect's range of -60 to 0 dB, so it cannot be mistaken for a gain read from a
// state.
constexpr double gain_unset = 1.0;

// Builds 36 bytes: four letters and four doubles of eight bytes. Delay and Bypass are always 0
// here; a key of 0 is Internal and 1 is External.
std::vector<std::uint8_t> SidechainState(double gain_db, double key = 0)
{
  std::vector<std::uint8_t> bytes{'F', 'S', 'c', 'h'};
  for (double value : {gain_db, 0.0, key, 0.0})
  {
    // Copies the double's bytes in the machine's own order, as the state expects. The cast does
    // not compile unless a double has exactly eight bytes.
    const auto bits = std::bit_cast<std::array<std::uint8_t, 8>>(value);
    bytes.insert(bytes.end(), bits.begin(), bits.end());
  }
  return bytes;
}

// Reads the gain back out of a saved state. A state of any other size gives gain_unset, so the
// caller's comparison fails with a visible number instead of reading past the end.
double SidechainGain(const std::vector<std::uint8_t>& state)
{
  double gain = gain_unset;
  if (state.size() == 36)
  {
    // The gain starts at byte 4, right after the letters, where a double need not be aligned;
    // memcpy copes with that.
    std::memcpy(&gain, state.data() + 4, sizeof gain);
  }
  return gain;
}

// Wraps the states in a complete preset file with a fixed name. Without a controller argument the
// file is made with a component state alone.
std::vector<std::uint8_t> PresetBytes(const std::string& class_id, std::vector<std::uint8_t> component,
                                      std::optional<std::vector<std::uint8_t>> controller = std::nullopt)
{
  return PresetFileBytes({class_id, std::move(component), std::move(controller), PresetInfo{"A preset", ""}});
}

// The folder of the shipped VaroGate presets, below a root that the build passes in as a macro.
std::filesystem::path FactoryPresetFolder()
{
  return std::filesystem::path(VARO_PRESET_FOLDER) / "Ketterwood" / "VaroGate";
}

class RenderPresetTest : public RenderTest
{
protected:
  // Gives each test a short mono input. Tests that need a longer or stereo one write over in.wav.
  RenderPresetTest() { WriteAudio("in.wav", Bursts(9600, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT)); }

  // A preset file where hosts look for the fake effect's presets.
  void WriteUserPreset(const std::filesystem::path& relative, double gain_db) const
  {
    // Hosts sort presets by vendor and then by plug-in name, so the two folder names must match
    // what the fake effect reports about itself.
    const std::filesystem::path path = Home() / ".vst3" / "presets" / "Varo Tests" / "Sidechain Gain" / relative;
    // Creates the parent of the whole path, since `relative` may name a subfolder such as Drums.
    std::filesystem::create_directories(path.parent_path());
    WriteBytes(path.string(), PresetBytes(sidechain_class, SidechainState(gain_db)));
  }

  // The fake effect's state after a render with `options`.
  std::vector<std::uint8_t> RenderedState(std::vector<std::string> options) const
  {
    options.insert(options.begin(), {"--plugin", sidechain_module});
    options.insert(options.end(), {"--save-state", "saved.bin"});
    // Removes the state of an earlier render, so that a render which saves nothing cannot pass
    // with old bytes.
    std::filesystem::remove(Path("saved.bin"));
    RenderAudio("in.wav", "out.wav", options);
    return ReadBytes("saved.bin");
  }
  double RenderedGain(const std::vector<std::string>& options) const { return SidechainGain(RenderedState(options)); }
};

TEST_F(RenderPresetTest, EachFactoryPresetFileRendersAsTheComponentStateItHolds)
{
  WriteAudio("in.wav", Bursts(96000, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // A render without a preset, kept as the sound and state that the presets are told apart from.
  const Audio defaults =
    RenderAudio("in.wav", "defaults.wav", {"--plugin", gate_module, "--save-state", "defaults.bin"});
  for (const GatePreset& preset : GatePresets())
  {
    const std::filesystem::path file = FactoryPresetFolder() / (std::string(preset.name) + ".vstpreset");
    SCOPED_TRACE(file.filename().string());
    // The file is also parsed here, independently of the tool, to get at the component state that
    // the render should end up with.
    const PresetReadResult read = ReadPresetFile(ReadBytes(file.string()));
    ASSERT_TRUE(read.preset) << read.error;
    const Audio by_file = RenderAudio("in.wav", "file.wav",
                                      {"--plugin", gate_module, "--preset", file.string(), "--save-state", "file.bin"});
    // Learn moves the threshold while it listens; without it the render
    // keeps and hears the file's component state.
    if (!preset.learn)
    {
      EXPECT_EQ(ReadBytes("file.bin"), read.preset->component_state);
      WriteBytes("component.bin", read.preset->component_state);
      // Renders once more from the bare component state. Equal samples show that --preset and
      // --state lead to the same sound.
      EXPECT_EQ(RenderAudio("in.wav", "state.wav", {"--plugin", gate_module, "--state", "component.bin"}).samples,
                by_file.samples);
    }
    // Learn's file holds the defaults' values.
    if (read.preset->component_state != ReadBytes("defaults.bin"))
    {
      EXPECT_NE(by_file.samples, defaults.samples);
    }
  }
}

// Renders each preset twice, once from its shipped file and once as a program picked by name, and
// compares both the sound and the saved state. A change to the program table without one to the
// files, or the other way round, fails here.
TEST_F(RenderPresetTest, EachOfVaroGatesProgramsRendersAsItsPresetFile)
{
  WriteAudio("in.wav", Bursts(96000, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  for (const GatePreset& preset : GatePresets())
  {
    const std::string name(preset.name);
    SCOPED_TRACE(name);
    const std::filesystem::path file = FactoryPresetFolder() / (name + ".vstpreset");
    const Audio by_file = RenderAudio("in.wav", "file.wav",
                                      {"--plugin", gate_module, "--preset", file.string(), "--save-state", "file.bin"});
    // Selected as hosts select a program, Learn included.
    const Audio by_program =
      RenderAudio("in.wav", "program.wav", {"--plugin", gate_module, "--preset", name, "--save-state", "program.bin"});
    EXPECT_EQ(by_program.samples, by_file.samples);
    EXPECT_EQ(ReadBytes("program.bin"), ReadBytes("file.bin"));
  }
}

TEST_F(RenderPresetTest, APresetFileReachesTheControllerAndWhatTheControllerPressesReachesTheProcessor)
{
  // The fake controller's state presses Key, as a host's click would.
  const std::vector<std::uint8_t> press{'F', 'S', 'k', 'y'};
  // The component state leaves Key at 0, so a 1 in the saved state can only have come from the
  // controller.
  WriteBytes("pressing.vstpreset", PresetBytes(sidechain_class, SidechainState(-30), press));
  EXPECT_EQ(RenderedState({"--preset", "pressing.vstpreset"}), SidechainState(-30, 1));
  // The command line is applied after the controller's press, so Key goes back to Internal and the
  // state equals the one in the file.
  EXPECT_EQ(RenderedState({"--preset", "pressing.vstpreset", "--set", "Key=Internal"}), SidechainState(-30));
}

TEST_F(RenderPresetTest, AFactoryProgramIsSelectedByItsNameInAnyCaseAsAHostSelectsIt)
{
  struct ProgramCase
  {
    const char* name;
    double gain_db;
  };
  // One name is spelled as the plug-in spells it, one in lower and one in upper case.
  for (const ProgramCase& program : {ProgramCase{"Unity", 0}, ProgramCase{"soft", -6}, ProgramCase{"QUIET", -20}})
  {
    SCOPED_TRACE(program.name);
    EXPECT_NEAR(RenderedGain({"--preset", program.name}), program.gain_db, 1e-9);
    // Gives "Gain=-6.000000" for Soft. Setting the gain by hand must sound the same as picking the
    // program.
    const std::string set = "Gain=" + std::to_string(program.gain_db);
    EXPECT_EQ(RenderAudio("in.wav", "program.wav", {"--plugin", sidechain_module, "--preset", program.name}).samples,
              RenderAudio("in.wav", "set.wav", {"--plugin", sidechain_module, "--set", set}).samples);
  }
}

TEST_F(RenderPresetTest, ANameThatIsNoFactoryProgramIsAPresetFileWhereHostsLook)
{
  WriteUserPreset("Loud.vstpreset", -3);
  // A preset in a subfolder is found by its file name alone; the lookup below asks for "Kick Room"
  // without naming Drums.
  WriteUserPreset("Drums/Kick room.vstpreset", -12);
  // A factory program goes before a file of the same name.
  WriteUserPreset("Soft.vstpreset", -40);
  EXPECT_NEAR(RenderedGain({"--preset", "loud"}), -3, 1e-9);
  EXPECT_NEAR(RenderedGain({"--preset", "Kick Room"}), -12, 1e-9);
  // Gives -6, the program's gain; -40 would mean that the file had been taken.
  EXPECT_NEAR(RenderedGain({"--preset", "Soft"}), -6, 1e-9);

  // The same lookup for VaroExpander, which has no programs to go first. The file is copied under
  // another name, so it is found by its file name and not by the name stored inside.
  WriteBytes("expander.vstpreset", PresetBytes(ClassIdOf(Facts::VaroExpander), StateBytes({1, 100, -26.25, 4, -3}, 0)));
  const std::filesystem::path folder = Home() / ".vst3" / "presets" / "Ketterwood" / "VaroExpander";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(Path("expander.vstpreset"), folder / "Soft knee.vstpreset");
  RenderAudio("in.wav", "out.wav", {"--preset", "soft knee", "--save-state", "saved.bin"});
  // Compares the whole state, so all five values must have come through the file unchanged.
  EXPECT_EQ(ReadBytes("saved.bin"), StateBytes({1, 100, -26.25, 4, -3}, 0));
}

TEST_F(RenderPresetTest, SettingsOnTheCommandLineWinOverThePresetWhereverTheyStand)
{
  WriteBytes("expander.vstpreset", PresetBytes(ClassIdOf(Facts::VaroExpander), StateBytes({1, 100, -26.25, 4, -3}, 0)));
  WriteUserPreset("Loud.vstpreset", -3);
  // The same options in two orders. If the arguments were simply applied from left to right, the
  // second order would let the preset overwrite the threshold and slope.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--preset", "expander.vstpreset", "--threshold", "-45", "--set", "Slope=7.1875"},
        std::vector<std::string>{"--set", "Slope=7.1875", "--threshold", "-45", "--preset", "expander.vstpreset"}})
  {
    // The first option tells the two orders apart: --preset or --set.
    SCOPED_TRACE(options.front());
    std::vector<std::string> saving = options;
    saving.insert(saving.end(), {"--save-state", "saved.bin"});
    RenderAudio("in.wav", "out.wav", saving);
    // Only the third and fourth values differ from the preset: -26.25 becomes -45 and 4 becomes
    // 7.1875. The others still come from the file.
    EXPECT_EQ(ReadBytes("saved.bin"), StateBytes({1, 100, -45, 7.1875, -3}, 0));
  }
  // The same rule for a factory program, whose own gain would be -20 dB.
  EXPECT_NEAR(RenderedGain({"--preset", "quiet", "--set", "Gain=-9"}), -9, 1e-9);
  EXPECT_NEAR(RenderedGain({"--set", "Gain=-9", "--preset", "quiet"}), -9, 1e-9);
  // The report names the program as the plug-in spells it, Quiet, although the command line said
  // quiet, and the settings show the gain after --set.
  const ProgramResult reported = Render(
    {"in.wav", "out.wav", "--plugin", sidechain_module, "--preset", "quiet", "--set", "Gain=-9", "--json", "r.json"});
  ASSERT_EQ(reported.exit_code, 0) << reported.err;
  EXPECT_TRUE(reported.out.starts_with("preset: Sidechain Gain's factory program Quiet\nsettings: Gain -9.0 dB, "))
    << reported.out;
  const std::vector<std::uint8_t> json = ReadBytes("r.json");
  EXPECT_EQ(nlohmann::json::parse(json.begin(), json.end()).at(0).at("preset"),
            "Sidechain Gain's factory program Quiet");
  // And for a preset file found by name, whose own gain is -3 dB.
  EXPECT_NEAR(RenderedGain({"--preset", "loud", "--set", "Gain=-9"}), -9, 1e-9);
  // The bypass a preset switches on is reported like a state's.
  WriteBytes("bypassed.vstpreset", PresetBytes(ClassIdOf(Facts::VaroExpander), StateBytes({10, 10, 0, 2, -2}, 1)));
  const ProgramResult bypassed = Render({"in.wav", "out.wav", "--preset", "bypassed.vstpreset"});
  ASSERT_EQ(bypassed.exit_code, 0) << bypassed.err;
  EXPECT_NE(bypassed.err.find("the preset file bypassed.vstpreset switches bypass on"), std::string::npos)
    << bypassed.err;
}

TEST_F(RenderPresetTest, ListPresetsShowsTheFactoryProgramsAndTheFilesWhereHostsLook)
{
  WriteUserPreset("Loud.vstpreset", -3);
  const std::filesystem::path user_folder = Home() / ".vst3" / "presets" / "Varo Tests" / "Sidechain Gain";
  const std::filesystem::path gate_folder = Home() / ".vst3" / "presets" / "Ketterwood" / "VaroGate";
  std::filesystem::create_directories(gate_folder);
  // A shipped preset under a name of its own, so the list has one file row besides the programs.
  std::filesystem::copy_file(FactoryPresetFolder() / "Kick.vstpreset", gate_folder / "My kick.vstpreset");
  // The bank in its order, each name in a column as wide as the longest.
  std::size_t gate_width = std::string("My kick").size();
  for (const GatePreset& preset : GatePresets())
  {
    gate_width = std::max(gate_width, preset.name.size());
  }
  std::string gate_rows;
  for (const GatePreset& preset : GatePresets())
  {
    // Two spaces in front, then the name filled up to the column width plus two. "Kick" has 4
    // letters and gets gate_width - 2 spaces; "My kick" has 7 and gets gate_width - 5, as in its
    // row further down.
    gate_rows +=
      "  " + std::string(preset.name) + std::string(gate_width - preset.name.size() + 2, ' ') + "factory program\n";
  }
  struct ListCase
  {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  };
  // The expected texts are pieces of the output, with spaces and line ends included where the
  // layout matters. In the last case --preset soft is applied before the parameters are listed, so
  // Gain reads -6.0 and Program reads Soft.
  const ListCase cases[] = {
    {"the fake effect's programs and a file",
     {"--list-presets", "--plugin", sidechain_module},
     {"Sidechain Gain by Varo Tests: 3 factory programs (Gains, selected through the parameter Program), 1 preset "
      "file where hosts look\n",
      "  Unity  factory program\n  Soft   factory program\n  Quiet  factory program\n  Loud   file " +
        (user_folder / "Loud.vstpreset").string() + "\n",
      "Preset files are looked for in " + user_folder.string() +
        ", /usr/share/vst3/presets/Varo Tests/Sidechain Gain"}},
    {"VaroExpander, whose controller lists no program list",
     {"--list-presets"},
     {"VaroExpander by Ketterwood: no factory programs (its controller lists no program list), no preset files where "
      "hosts look\n"}},
    {"VaroGate's programs and a file",
     {"--plugin", gate_module, "--list-presets"},
     {"VaroGate by Ketterwood: " + std::to_string(GatePresets().size()) +
        " factory programs (Factory presets, selected through the parameter Program), 1 preset file where hosts look\n",
      gate_rows + "  My kick" + std::string(gate_width - 5, ' ') + "file " +
        (gate_folder / "My kick.vstpreset").string() + "\n"}},
    {"with the parameters",
     {"--list-params", "--list-presets", "--plugin", sidechain_module, "--preset", "soft"},
     {"  0    Gain            -6.0 ", "  4    Program         Soft      3 programs ",
      "Start from a program with --preset NAME; --list-presets lists them.\n",
      "\nSidechain Gain by Varo Tests: 3 factory programs"}},
  };
  for (const ListCase& list : cases)
  {
    SCOPED_TRACE(list.name);
    ExpectOutput(list.arguments, list.lines);
  }
}

// Makes one damaged or unsuitable file for each kind of refusal, then checks the exit code, the
// message and that no output was written.
TEST_F(RenderPresetTest, PresetsOfAnotherClassDamagedFilesAndUnknownNamesAreRefused)
{
  const std::string expander_class = ClassIdOf(Facts::VaroExpander);
  const std::string gate_class = ClassIdOf(Facts::VaroGate);
  // A valid VaroExpander preset, from which the damaged copies are made, so each differs from a
  // good file in one respect only.
  const std::vector<std::uint8_t> sound = PresetBytes(expander_class, StateBytes({10, 10, -30, 2, -2}, 0));
  // The eight zero bytes are never judged as a state: the class in the header belongs to VaroGate,
  // and the refusal must be about that.
  WriteBytes("gate.vstpreset", PresetBytes(gate_class, std::vector<std::uint8_t>(8, 0)));
  WriteBytes("stranger.vstpreset", PresetBytes("0123456789ABCDEF0123456789ABCDEF", StateBytes({}, 0)));
  // The header has 48 bytes: 4 for the magic, 4 for the version, 32 for the class and 8 for the
  // list's offset. Forty bytes end just before the offset.
  WriteBytes("cut.vstpreset", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 40));
  std::vector<std::uint8_t> magic = sound;
  magic[0] = 'X';
  WriteBytes("magic.vstpreset", magic);
  std::vector<std::uint8_t> off_the_end = sound;
  // The list's entry count, after "List" at the offset the header gives.
  off_the_end[off_the_end[40] + 4u] = 9;
  WriteBytes("list.vstpreset", off_the_end);
  // The byte 0xff occurs nowhere in valid UTF-8. The states are sound, so the name alone causes
  // the refusal.
  WriteBytes("info.vstpreset", PresetFileBytes({expander_class, StateBytes({10, 10, -30, 2, -2}, 0), std::nullopt,
                                                PresetInfo{"\xff", ""}}));
  WriteBytes("short.vstpreset", PresetBytes(sidechain_class, {1, 2, 3}));
  // The component state is valid here, so it is the controller that refuses its two bytes, and the
  // message must say which of the two it was.
  WriteBytes("controller.vstpreset",
             PresetBytes(sidechain_class, SidechainState(-30), std::vector<std::uint8_t>{1, 2}));
  // Gives the fake effect one preset file, which the message about an unknown name has to list
  // after the programs.
  WriteUserPreset("Loud.vstpreset", -3);
  std::string gate_names;
  for (const GatePreset& preset : GatePresets())
  {
    // Joins the names with commas in the bank's order, the way the message lists them.
    gate_names += (gate_names.empty() ? "" : ", ") + std::string(preset.name);
  }
  struct RefusalCase
  {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> message;
  };
  // Each message is a list of parts, because some of them have a path in between that depends on
  // the machine. No saved.bin is written in this test, so the case with both --preset and --state
  // must be refused for the combination and not for a missing file. "-" counts as a name here, not
  // as standard input.
  const RefusalCase cases[] = {
    {"another module's preset",
     {"--preset", "gate.vstpreset"},
     {"the preset file gate.vstpreset is a preset of VaroGate (" + gate_class + "), not of VaroExpander (" +
        expander_class + "): give --plugin ",
      "VaroGate.vst3"}},
    {"a class no module has",
     {"--preset", "stranger.vstpreset"},
     {"is a preset of the class 0123456789ABCDEF0123456789ABCDEF, which no module found here has, not of "
      "VaroExpander"}},
    {"a header cut short",
     {"--preset", "cut.vstpreset"},
     {"cannot read the preset file cut.vstpreset: its header is cut short"}},
    {"no preset file", {"--preset", "magic.vstpreset"}, {"magic.vstpreset: it is not a VST 3 preset file"}},
    {"a chunk list off the end", {"--preset", "list.vstpreset"}, {"list.vstpreset: its chunk list promises 9 entries"}},
    {"meta information that is not UTF-8", {"--preset", "info.vstpreset"}, {"its \"Info\" chunk is not UTF-8 text"}},
    {"a state the plug-in refuses",
     {"--plugin", sidechain_module, "--preset", "short.vstpreset"},
     {"the plug-in refused the preset file short.vstpreset: the component's setState answered result 1 to its "
      "component state (3 bytes)"}},
    {"a controller state the plug-in refuses",
     {"--plugin", sidechain_module, "--preset", "controller.vstpreset"},
     {"the plug-in refused the preset file controller.vstpreset: the controller's setState answered result 1 to its "
      "controller state (2 bytes)"}},
    {"a missing file",
     {"--preset", "none.vstpreset"},
     {"cannot read the preset file none.vstpreset: there is no such file"}},
    {"an unknown name",
     {"--plugin", sidechain_module, "--preset", "Loudest"},
     {"--preset: Sidechain Gain has no factory program or preset file 'Loudest': its factory programs are Unity, Soft, "
      "Quiet; its preset files are Loud (see varo-render --list-presets)"}},
    {"a name that is none of VaroGate's programs",
     {"--plugin", gate_module, "--preset", "Kik"},
     {"--preset: VaroGate has no factory program or preset file 'Kik': its factory programs are " + gate_names +
      " (see varo-render --list-presets)"}},
    {"a name for a module without programs",
     {"--preset", "-"},
     {"--preset: VaroExpander has no factory programs to pick by name (its controller lists no program list), and no "
      "preset file '-' in " +
      (Home() / ".vst3" / "presets" / "Ketterwood" / "VaroExpander").string()}},
    {"a preset and a state", {"--preset", "Soft", "--state", "saved.bin"}, {"--preset and --state both give"}},
    {"an empty preset", {"--preset="}, {"--preset needs a factory program's name or a .vstpreset file"}},
  };
  for (const RefusalCase& refusal : cases)
  {
    SCOPED_TRACE(refusal.name);
    std::vector<std::string> arguments{"in.wav", "out.wav"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    const ProgramResult result = Render(arguments);
    EXPECT_EQ(result.exit_code, 2);
    for (const std::string& part : refusal.message)
    {
      EXPECT_NE(result.err.find(part), std::string::npos) << "no \"" << part << "\" in " << result.err;
    }
    // No render in this test succeeds, so out.wav must be absent after each case, without any
    // cleaning up in between.
    EXPECT_FALSE(std::filesystem::exists(Path("out.wav")));
  }
  // Listing takes no audio, so an input file beside --list-presets is refused instead of being
  // ignored.
  const ProgramResult listing = Render({"--list-presets", "in.wav"});
  EXPECT_EQ(listing.exit_code, 2);
  EXPECT_NE(listing.err.find("--list-presets reads no files"), std::string::npos) << listing.err;
}
} // namespace
} // namespace Varo::Testing
