/*
 * Checks how the gate's user presets travel between control values, file names and files on disk.
 * Helpers build whole preset files in memory from a factory preset's plain values, and the tests
 * that touch the disk work inside a ScratchFolder of their own. The scan is given a mixture of
 * good and unusable files and must list the good ones by file name. A save is read back twice,
 * through ReadPresetFile for the raw states and through ReadUserPresets for what the menu would
 * list, and it must refuse a name that is already taken.
 */
#include "products/gate/editor/gate_user_presets.h"

#include "products/gate/editor/gate_parameter_display.h"
#include "products/gate/editor/scratch_folder.h"

#include "base/presets/vst3_preset_file.h"
#include "products/gate/parameters/gate_editor_state.h"
#include "products/gate/parameters/gate_presets.h"
#include "products/gate/parameters/gate_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
namespace fs = std::filesystem;

const GateParameterDisplay display;
// Thirty-two hex digits, the text form of a 16-byte VST3 class ID.
const std::string gate_class = "C5F5EF541C944976846D117B56A46680";
const std::string other_class = "ABCDEF0123456789ABCDEF0123456789";

std::vector<std::uint8_t> FileBytes(const fs::path& path)
{
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
  // An ofstream does not make folders, so nested paths such as Drums/toms.vstpreset need their
  // parents made first.
  fs::create_directories(path.parent_path());
  std::ofstream stream(path, std::ios::binary);
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds a complete file from plain control values and a default editor state. With std::nullopt
// for info the file carries no meta information, which the scan must cope with.
std::vector<std::uint8_t> PresetBytes(const std::string& class_id, std::span<const double> plain,
                                      std::optional<PresetInfo> info)
{
  PresetFile file;
  file.class_id = class_id;
  file.component_state = GateStateBytes(plain);
  file.controller_state = GateEditorStateBytes(GateEditorState{});
  file.info = std::move(info);
  return PresetFileBytes(file);
}

GateControlValues Plain(std::string_view preset)
{
  // The lookup is dereferenced at once, so the name has to be one the factory bank holds.
  GateControlValues values = GatePresetValues(*FindGatePreset(preset));
  // A state keeps no Learn.
  values[gate_learn] = 0;
  return values;
}

TEST(GateUserPresetFolder, IsWhereHostsLookOnEachPlatform)
{
  EXPECT_EQ(UserPresetFolder(false, "/home/ana", "Ketterwood", "VaroGate"),
            fs::path("/home/ana") / ".vst3" / "presets" / "Ketterwood" / "VaroGate");
  EXPECT_EQ(UserPresetFolder(true, "C:\\Users\\ana", "Ketterwood", "VaroGate"),
            fs::path("C:\\Users\\ana") / "Documents" / "VST3 Presets" / "Ketterwood" / "VaroGate");
  // Without a home folder the answer is an empty path, not a path relative to the working folder.
  EXPECT_TRUE(UserPresetFolder(false, "", "Ketterwood", "VaroGate").empty());
}

TEST(GateUserPresetFileName, KeepsPlainNamesAndMakesAnyOtherSafe)
{
  // The rules combine: separators and forbidden characters become underscores, runs of dots shrink
  // to one, and dots and spaces at the ends go, so ../../etc/passwd ends as _._etc_passwd. A name
  // with nothing left becomes Preset. Windows device names get an underscore at the end in any
  // letter case, while Console, which only starts like one, stays.
  const struct
  {
    std::string name;
    std::string file;
  } cases[] = {
    {"Vocal 2", "Vocal 2"},
    {"Kick (tight) & fast", "Kick (tight) & fast"},
    {"Snare/Tom\\Room", "Snare_Tom_Room"},
    {"../../etc/passwd", "_._etc_passwd"},
    {"..", "Preset"},
    {"a..b...c", "a.b.c"},
    {"  .hidden. ", "hidden"},
    {"What? <Loud>: \"yes\" | *", "What_ _Loud__ _yes_ _ _"},
    {std::string("tab\there\nline\x7f", 14), "tab_here_line_"},
    {"", "Preset"},
    {"CON", "CON_"},
    {"nul.txt", "nul.txt_"},
    {"Com7", "Com7_"},
    {"Console", "Console"},
    {"Stimme für Chor", "Stimme für Chor"},
    {"bad \xff byte", "bad _ byte"},
  };
  for (const auto& [name, file] : cases)
  {
    EXPECT_EQ(SafePresetFileName(name), file) << '"' << name << '"';
  }
}

TEST(GateUserPresetFileName, CutsLongNamesAtAWholeCharacter)
{
  std::string long_name;
  for (int count = 0; count < 80; ++count)
  {
    long_name += "é";
  }
  // Each é takes two bytes in UTF-8, so 80 of them make 160 bytes and the limit of 100 bytes keeps
  // 50.
  const std::string file = SafePresetFileName(long_name);
  EXPECT_EQ(file.size(), 100u);
  EXPECT_TRUE(IsUtf8(file));
  // The é would fill bytes 100 and 101, so it goes whole, and the z behind it does not move up
  // into the free byte.
  EXPECT_EQ(SafePresetFileName(std::string(99, 'a') + "éz"), std::string(99, 'a'));
}

TEST(GateUserPresetScan, ListsThePresetsOfTheClassAndLeavesOutOthersAndDamagedFiles)
{
  ScratchFolder folder;
  const fs::path& root = folder.path;
  WriteBytes(root / "mine.vstpreset", PresetBytes(gate_class, Plain("Kick"), PresetInfo{"Big kick", "for the rock"}));
  WriteBytes(root / "Drums" / "toms.vstpreset", PresetBytes(gate_class, Plain("Toms"), std::nullopt));
  WriteBytes(root / "alpha.vstpreset", PresetBytes(gate_class, Plain("Vocal"), PresetInfo{"alpha voice", ""}));
  // Left out: another plug-in's, cut short, not a preset, a state that is not
  // the gate's, another extension, and a folder named like a preset.
  WriteBytes(root / "other.vstpreset", PresetBytes(other_class, Plain("Kick"), PresetInfo{"Other", ""}));
  std::vector<std::uint8_t> cut = PresetBytes(gate_class, Plain("Snare"), PresetInfo{"Cut", ""});
  // Cutting at the end leaves the header with the right class ID intact, so the file has to be
  // refused for its missing tail and not for its class.
  cut.resize(cut.size() - 10);
  WriteBytes(root / "cut.vstpreset", cut);
  WriteBytes(root / "text.vstpreset", {'h', 'e', 'l', 'l', 'o'});
  PresetFile foreign;
  // The class matches here, so only the contents of the component state can rule the file out.
  foreign.class_id = gate_class;
  foreign.component_state = {'V', 'E', 'x', 'p', 1, 0, 0, 0};
  foreign.info = PresetInfo{"Foreign state", ""};
  WriteBytes(root / "foreign.vstpreset", PresetFileBytes(foreign));
  WriteBytes(root / "notes.txt", PresetBytes(gate_class, Plain("Kick"), PresetInfo{"Notes", ""}));
  fs::create_directories(root / "folder.vstpreset");

  const std::vector<GatePresetEntry> presets = ReadUserPresets({root, gate_class}, display);
  // By their files' names, as hosts list them: a file renamed shows its new
  // name, whatever its meta information says.
  ASSERT_EQ(presets.size(), 3u);
  EXPECT_EQ(presets[0].name, "alpha");
  // Entries hold normalized values, so the plain ones go through the same display before they are
  // compared.
  EXPECT_EQ(presets[0].values, NormalizedFrom(display, Plain("Vocal")));
  EXPECT_EQ(presets[1].name, "mine");
  EXPECT_EQ(presets[1].description, "for the rock");
  EXPECT_EQ(presets[1].values, NormalizedFrom(display, Plain("Kick")));
  // This file lies in the Drums subfolder: the scan goes down into folders, yet sorts by name
  // alone.
  EXPECT_EQ(presets[2].name, "toms");
  EXPECT_EQ(presets[2].description, "");
  EXPECT_EQ(presets[2].values, NormalizedFrom(display, Plain("Toms")));
  for (const GatePresetEntry& preset : presets)
  {
    EXPECT_FALSE(preset.factory);
  }
}

TEST(GateUserPresetScan, FindsNothingWhereThereIsNoFolder)
{
  ScratchFolder folder;
  EXPECT_TRUE(ReadUserPresets({folder.path / "missing", gate_class}, display).empty());
  // An empty folder path, as when no home folder is known, also gives an empty list and not an
  // error.
  EXPECT_TRUE(ReadUserPresets({{}, gate_class}, display).empty());
}

TEST(GateUserPresetSave, WritesAPresetFileOfTheClassThatReadsBackAndMakesTheFolder)
{
  ScratchFolder scratch;
  // None of these nested folders exists yet; the save has to make them.
  const GateUserPresetPlace place{scratch.path / "presets" / "Ketterwood" / "VaroGate", gate_class};
  const GateControlValues plain = Plain("Room mics");
  const std::vector<std::uint8_t> controller = GateEditorStateBytes(GateEditorState{150});
  // The check takes the name as typed, so it must turn it into a file name the same way the save
  // does.
  EXPECT_FALSE(UserPresetFileExists(place, "Room: far/near"));
  // An empty string means success; anything else is the error text.
  ASSERT_EQ(WriteUserPreset(place, "Room: far/near", "Saved from Room mics", plain, controller), "");
  EXPECT_TRUE(UserPresetFileExists(place, "Room: far/near"));

  const fs::path path = place.folder / "Room_ far_near.vstpreset";
  ASSERT_TRUE(fs::is_regular_file(path));
  const PresetReadResult read = ReadPresetFile(FileBytes(path), gate_class);
  ASSERT_TRUE(read.preset) << read.error;
  EXPECT_EQ(read.preset->component_state, GateStateBytes(plain));
  EXPECT_EQ(read.preset->controller_state, controller);
  ASSERT_TRUE(read.preset->info);
  EXPECT_EQ(read.preset->info->name, "Room: far/near");
  EXPECT_EQ(read.preset->info->comment, "Saved from Room mics");

  const std::vector<GatePresetEntry> listed = ReadUserPresets(place, display);
  ASSERT_EQ(listed.size(), 1u);
  // The list shows the cleaned file name, while the name as typed survives only in the meta
  // information checked above.
  EXPECT_EQ(listed[0].name, "Room_ far_near");
  EXPECT_EQ(listed[0].values, NormalizedFrom(display, plain));
}

TEST(GateUserPresetSave, KeepsANameBeyondAsciiInTheFilesName)
{
  ScratchFolder scratch;
  const GateUserPresetPlace place{scratch.path, gate_class};
  // The controller state is left empty, and the preset is still written and listed.
  ASSERT_EQ(WriteUserPreset(place, "Stimme für Chor", "", Plain("Vocal"), {}), "");
  EXPECT_TRUE(UserPresetFileExists(place, "Stimme für Chor"));
  const std::vector<GatePresetEntry> listed = ReadUserPresets(place, display);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "Stimme für Chor");
}

TEST(GateUserPresetSave, NeverReplacesAFile)
{
  ScratchFolder scratch;
  const GateUserPresetPlace place{scratch.path, gate_class};
  const std::vector<std::uint8_t> installed = PresetBytes(gate_class, Plain("Kick"), PresetInfo{"Kick", ""});
  WriteBytes(scratch.path / "Kick.vstpreset", installed);
  const std::string error = WriteUserPreset(place, "Kick", "", Plain("Snare"), {});
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
  // Comparing all bytes shows that the refusal comes before the file is opened for writing, which
  // would already have emptied it.
  EXPECT_EQ(FileBytes(scratch.path / "Kick.vstpreset"), installed);
  EXPECT_NE(WriteUserPreset({{}, gate_class}, "Kick", "", Plain("Snare"), {}), "");
}
} // namespace
} // namespace Varo::Testing
