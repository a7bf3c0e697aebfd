// The preset menu in VaroGate's view, driven by the mouse as a window drives
// it, over a user folder of the test's own.
#include "products/gate/editor/gate_view_fixture.h"
#include "products/gate/editor/scratch_folder.h"

#include "base/presets/vst3_preset_file.h"
#include "products/gate/editor/gate_palette.h"
#include "products/gate/editor/gate_user_presets.h"
#include "products/gate/parameters/gate_editor_state.h"
#include "products/gate/parameters/gate_presets.h"
#include "products/gate/parameters/gate_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
constexpr MouseModifiers left_button{.left = true};
constexpr MouseModifiers right_button{.right = true};
// Given to the user folder's settings and written into the preset files made here, so that the two
// agree.
const std::string gate_class = "C5F5EF541C944976846D117B56A46680";

using Row = GatePresetChooser::Row;

// Drives the view through mouse events and reads back what it shows and which calls reached the
// host. The tests get their rows by name or kind, never by a fixed pixel position, so the layout
// can change without breaking them.
class GatePresetView : public ::testing::Test
{
protected:
  GatePresetView()
  {
    // Points the host at a folder inside the scratch folder. It is not created here: tests that
    // put files in it create it first, and the others run with no user presets.
    fixture.host.user_presets = {folder.path / "VaroGate", gate_class};
    fixture.Refresh();
  }

  // Presses and releases at the centre of the area, then refreshes, so that state and pixels are
  // up to date when the caller looks. Halves are cut off: edges 10 and 21 give 15.
  void Click(const Rect& area, const MouseModifiers& modifiers = left_button)
  {
    const int x = (area.left + area.right) / 2;
    const int y = (area.top + area.bottom) / 2;
    fixture.view.OnMouseDown(x, y, modifiers);
    fixture.view.OnMouseUp(x, y, modifiers);
    fixture.Refresh();
  }

  void OpenMenu()
  {
    Click(fixture.view.PresetButton());
    // A failing ASSERT only leaves this helper, not the test, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(fixture.view.Presets().IsOpen());
  }

  // The shown row of the preset or kind, or -1.
  int RowOf(std::string_view name) const
  {
    // Searches only the rows on show, so a preset scrolled out of the menu gives -1. Row numbers
    // change as the list scrolls and should be looked up again afterwards.
    const GatePresetChooser& presets = fixture.view.Presets();
    for (int row = 0; row < presets.RowCount(); ++row)
    {
      const Row shown = presets.RowAt(row);
      // The kind is tested first, so the entry is read only on rows that hold a preset.
      if (shown.kind == Row::preset && shown.entry->name == name)
      {
        return row;
      }
    }
    return -1;
  }
  // Gives the first row of the kind, which is enough for the save row.
  int RowOf(Row::Kind kind) const
  {
    for (int row = 0; row < fixture.view.Presets().RowCount(); ++row)
    {
      if (fixture.view.Presets().RowAt(row).kind == kind)
      {
        return row;
      }
    }
    return -1;
  }

  // Goes the user's way: open the menu, find the row, click it. It does not scroll, so the preset
  // must be among the rows shown on opening.
  void Choose(std::string_view name)
  {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    const int row = RowOf(name);
    ASSERT_GE(row, 0) << name;
    Click(fixture.view.PresetRowArea(row));
  }

  GateNormalizedValues Shown() const
  {
    GateNormalizedValues values{};
    for (int id = 0; id < gate_control_count; ++id)
    {
      values[static_cast<std::size_t>(id)] = fixture.view.Parameter(id);
    }
    return values;
  }

  GateNormalizedValues FactoryValues(std::string_view name) const
  {
    // The result of the lookup is dereferenced unchecked, so the name has to be one from the
    // factory bank.
    return NormalizedFrom(fixture.display, GatePresetValues(*FindGatePreset(name)));
  }

  // Declared before the view's fixture, so it is built first and destroyed last: the folder exists
  // for as long as the view may use it.
  ScratchFolder folder;
  GateViewFixture fixture;
};

TEST_F(GatePresetView, AClickOnTheButtonOpensTheBankThenTheRowThatSaves)
{
  EXPECT_FALSE(fixture.view.Presets().IsOpen());
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  const GatePresetChooser& presets = fixture.view.Presets();
  // One row more than the bank, for saving. Without user presets there is no heading.
  ASSERT_EQ(presets.RowCount(), static_cast<int>(GatePresets().size()) + 1);
  for (std::size_t index = 0; index < GatePresets().size(); ++index)
  {
    const Row row = presets.RowAt(static_cast<int>(index));
    ASSERT_EQ(row.kind, Row::preset);
    EXPECT_EQ(row.entry->name, GatePresets()[index].name);
  }
  EXPECT_EQ(presets.RowAt(presets.RowCount() - 1).kind, Row::save);
  // The defaults are the Learn preset's settings.
  EXPECT_EQ(presets.Selection().name, "Learn");
  EXPECT_EQ(presets.SaveName(), "Learn 2");
  // Opening the menu must not edit anything in the host.
  EXPECT_TRUE(fixture.host.calls.empty());
}

TEST_F(GatePresetView, ChoosingAFactoryPresetEditsEachChangedParameterAsAClickWould)
{
  // Taken before the choice, as the expected calls depend on which parameters differ from it.
  const GateNormalizedValues before = Shown();
  ASSERT_NO_FATAL_FAILURE(Choose("Kick"));
  EXPECT_FALSE(fixture.view.Presets().IsOpen());
  const GateNormalizedValues kick = FactoryValues("Kick");
  EXPECT_EQ(Shown(), kick);

  // Kick starts Learn: Learn comes last.
  std::vector<HostCall> expected;
  std::vector<int> order;
  // Builds the expected order: ids ascending with Learn taken out and put at the end.
  for (int id = 0; id < gate_control_count; ++id)
  {
    if (id != gate_learn)
    {
      order.push_back(id);
    }
  }
  order.push_back(gate_learn);
  for (const int id : order)
  {
    const auto index = static_cast<std::size_t>(id);
    // A parameter that already has the preset's value gets no calls at all; each of the others
    // gets begin, perform and end, in that order, before the next one starts.
    if (kick[index] != before[index])
    {
      expected.push_back({HostCall::begin, id});
      expected.push_back({HostCall::perform, id, kick[index]});
      expected.push_back({HostCall::end, id});
    }
  }
  // Checks the expectation itself: if Kick left Learn as it was, the list would say nothing about
  // Learn coming last.
  EXPECT_EQ(expected.back(), (HostCall{HostCall::end, gate_learn}));
  EXPECT_EQ(fixture.host.calls, expected);
  EXPECT_EQ(fixture.view.Presets().Selection().name, "Kick");
  EXPECT_FALSE(fixture.view.PresetEdited());
}

TEST_F(GatePresetView, ALearnPresetSwitchesLearnOnLast)
{
  ASSERT_NO_FATAL_FAILURE(Choose("Snare"));
  // Needed before stepping back three from the end, which would be out of range on a shorter list.
  ASSERT_GE(fixture.host.calls.size(), 3u);
  const std::vector<HostCall> last(fixture.host.calls.end() - 3, fixture.host.calls.end());
  EXPECT_EQ(last, (std::vector<HostCall>{
                    {HostCall::begin, gate_learn}, {HostCall::perform, gate_learn, 1.0}, {HostCall::end, gate_learn}}));
  EXPECT_EQ(fixture.view.Parameter(gate_learn), 1.0);

  // The threshold Learn finds becomes the preset's own: not an edit.
  LevelFrame frame{.learn_count = 1, .samples = 480, .sample_rate = 48000};
  // The first frame sets the count the view starts from. The second raises it and brings a result,
  // a threshold of -37 dB, which the view then takes over.
  fixture.levels->Push(frame);
  frame.learn_count = 2;
  frame.learn_set = true;
  frame.learn_threshold_db = -37;
  fixture.levels->Push(frame);
  fixture.Refresh();
  // Once a threshold is set, Learn goes off by itself, though the preset had it on.
  EXPECT_EQ(fixture.view.Parameter(gate_learn), 0.0);
  EXPECT_NEAR(fixture.display.ToPlain(gate_threshold, fixture.view.Parameter(gate_threshold)), -37, 1e-9);
  EXPECT_FALSE(fixture.view.PresetEdited());
}

TEST_F(GatePresetView, AnEditAwayFromThePresetMarksItEditedUntilItIsBack)
{
  ASSERT_NO_FATAL_FAILURE(Choose("Tight gate"));
  const Rect button = fixture.view.PresetButton();
  // Reads the surface afresh at each call, so it has to be called after Refresh to see the latest
  // drawing.
  const auto button_pixels = [&]
  {
    std::vector<Pixel> pixels;
    for (int y = button.top; y < button.bottom; ++y)
    {
      for (int x = button.left; x < button.right; ++x)
      {
        pixels.push_back(fixture.view.Surface().At(x, y));
      }
    }
    return pixels;
  };
  const std::vector<Pixel> unedited = button_pixels();
  const double range = fixture.view.Parameter(gate_range);
  fixture.view.SetParameter(gate_range, range + 0.1);
  fixture.Refresh();
  EXPECT_TRUE(fixture.view.PresetEdited());
  EXPECT_EQ(fixture.view.Presets().Selection().name, "Tight gate");
  // "(edited)" appears beside the name, in amber.
  const std::vector<Pixel> edited = button_pixels();
  EXPECT_NE(edited, unedited);
  EXPECT_NE(std::find(edited.begin(), edited.end(), GatePalette::hold_colour), edited.end());
  fixture.view.SetParameter(gate_range, range);
  fixture.Refresh();
  EXPECT_FALSE(fixture.view.PresetEdited());
  // The mark must vanish without a trace: the button matches its first drawing pixel for pixel.
  EXPECT_EQ(button_pixels(), unedited);
  // The host's bypass is no edit of the preset.
  fixture.view.SetParameter(gate_bypass, 1);
  fixture.Refresh();
  EXPECT_FALSE(fixture.view.PresetEdited());
}

TEST_F(GatePresetView, AClickBesideTheMenuClosesItAndChangesNothing)
{
  // A copy, since the view goes on drawing into its own surface.
  const Bitmap before = fixture.view.Surface();
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  EXPECT_FALSE(std::ranges::equal(fixture.view.Surface().Pixels(), before.Pixels()));
  // A right-click on a row and a click on a heading choose nothing.
  Click(fixture.view.PresetRowArea(RowOf("Kick")), right_button);
  EXPECT_TRUE(fixture.view.Presets().IsOpen());
  // This click lands on a knob outside the menu. It is used up by closing the menu, and the empty
  // list of host calls below shows that the knob did not react.
  Click(fixture.view.KnobArea(gate_output));
  EXPECT_FALSE(fixture.view.Presets().IsOpen());
  EXPECT_TRUE(fixture.host.calls.empty());
  EXPECT_TRUE(std::ranges::equal(fixture.view.Surface().Pixels(), before.Pixels()));
}

TEST_F(GatePresetView, TheMenuStaysOnTopWhileTheMetersMoveUnderIt)
{
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  // The first row and the save row are the top and bottom of the list, so their union covers the
  // rows between them.
  const Rect menu = fixture.view.PresetRowArea(0).Union(fixture.view.PresetRowArea(RowOf(Row::save)));
  const Bitmap open = fixture.view.Surface();
  PushLoudBlocks(*fixture.levels);
  fixture.Refresh();
  // Every third pixel in both directions is compared, about one in nine, which still shows a meter
  // drawn over the menu.
  for (int y = menu.top; y < menu.bottom; y += 3)
  {
    for (int x = menu.left; x < menu.right; x += 3)
    {
      ASSERT_EQ(fixture.view.Surface().At(x, y), open.At(x, y)) << x << ", " << y;
    }
  }
}

TEST_F(GatePresetView, ListsTheUsersPresetsFromTheFolderAndChoosesThemTheSameWay)
{
  // Starts from a factory preset but switches Learn off and moves the threshold to -52, so the
  // values expected after the click differ from those of Bass DI.
  GateControlValues plain = GatePresetValues(*FindGatePreset("Bass DI"));
  plain[gate_learn] = 0;
  plain[gate_threshold] = -52;
  PresetFile file{gate_class, GateStateBytes(plain), std::nullopt, PresetInfo{"Upright bass", "the jazz one"}};
  std::filesystem::create_directories(fixture.host.user_presets.folder);
  const std::vector<std::uint8_t> bytes = PresetFileBytes(file);
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the menu opens and reads the folder.
  std::ofstream(fixture.host.user_presets.folder / "Upright bass.vstpreset", std::ios::binary)
    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  const int row = RowOf("Upright bass");
  // The bank fills the rows from 0 to its size minus 1, the heading takes the next one, and the
  // first user preset follows it.
  ASSERT_EQ(row, static_cast<int>(GatePresets().size()) + 1);
  EXPECT_EQ(fixture.view.Presets().RowAt(row - 1).kind, Row::heading);
  EXPECT_EQ(fixture.view.Presets().RowAt(row).entry->description, "the jazz one");
  Click(fixture.view.PresetRowArea(row));
  EXPECT_EQ(Shown(), NormalizedFrom(fixture.display, plain));
  EXPECT_EQ(fixture.view.Presets().Selection().name, "Upright bass");
  EXPECT_FALSE(fixture.host.calls.empty());
}

TEST_F(GatePresetView, TheWheelScrollsAListLongerThanTheMenuAndTheSaveRowStays)
{
  std::filesystem::create_directories(fixture.host.user_presets.folder);
  const GateControlValues plain = GatePresetValues(*FindGatePreset("Guitar amp hiss"));
  for (int index = 0; index < 12; ++index)
  {
    // Numbers from 10 to 21 all have two digits, so sorting by name and by number agree and "Amp
    // 21" is the last.
    const std::string name = "Amp " + std::to_string(10 + index);
    const std::vector<std::uint8_t> bytes =
      PresetFileBytes({gate_class, GateStateBytes(plain), std::nullopt, PresetInfo{name, ""}});
    std::ofstream(fixture.host.user_presets.folder / (name + ".vstpreset"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  const GatePresetChooser& presets = fixture.view.Presets();
  // The menu is full, and its last row still belongs to saving however long the list is.
  ASSERT_EQ(presets.RowCount(), GateLayout::preset_menu_rows);
  const int save = presets.RowCount() - 1;
  EXPECT_EQ(presets.RowAt(save).kind, Row::save);
  EXPECT_EQ(RowOf("Amp 21"), -1);

  const Rect first = fixture.view.PresetRowArea(0);
  // Down as far as it goes, and no further.
  for (int notch = 0; notch < 40; ++notch)
  {
    // Far more notches than there are rows to pass. The scroll position must stop at the end, or
    // the last preset would not be found right above the save row.
    fixture.view.OnMouseWheel(first.left + 2, first.top + 2, {}, -1);
  }
  fixture.Refresh();
  EXPECT_EQ(RowOf("Amp 21"), save - 1);
  EXPECT_EQ(presets.RowAt(save).kind, Row::save);
  EXPECT_EQ(RowOf("Vocal"), -1);
  // One large step back goes past the top and must stop there, with the first preset in row 0
  // again.
  fixture.view.OnMouseWheel(first.left + 2, first.top + 2, {}, 100);
  EXPECT_EQ(RowOf("Vocal"), 0);
  // The wheel over the menu turns no knob.
  EXPECT_TRUE(fixture.host.calls.empty());
}

TEST_F(GatePresetView, SaveAsWritesTheValuesUnderTheNextFreeNameAndMakesItCurrent)
{
  ASSERT_NO_FATAL_FAILURE(Choose("Podcast voice"));
  // Moves one setting off the preset, so there is something to save and the selection counts as
  // edited.
  fixture.view.SetParameter(gate_hold, 0.75);
  // Saved while bypassed, the preset does not bypass.
  fixture.view.SetParameter(gate_bypass, 1);
  fixture.Refresh();
  ASSERT_TRUE(fixture.view.PresetEdited());
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  EXPECT_EQ(fixture.view.Presets().SaveName(), "Podcast voice 2");
  Click(fixture.view.PresetRowArea(RowOf(Row::save)));
  EXPECT_FALSE(fixture.view.Presets().IsOpen());
  EXPECT_EQ(fixture.view.Presets().Selection().name, "Podcast voice 2");
  // The saved values become the new reference, so the same settings that were an edit of the old
  // preset are none of the new one.
  EXPECT_FALSE(fixture.view.PresetEdited());

  const std::filesystem::path path = fixture.host.user_presets.folder / "Podcast voice 2.vstpreset";
  std::ifstream stream(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  const PresetReadResult read = ReadPresetFile(bytes, gate_class);
  ASSERT_TRUE(read.preset) << read.error;
  // The file should hold what the view shows, except that Learn and bypass are stored as off.
  GateNormalizedValues saved = Shown();
  saved[gate_learn] = 0;
  saved[gate_bypass] = 0;
  // Compared as bytes after converting from normalized to plain values, the form in which the
  // state is written.
  EXPECT_EQ(read.preset->component_state, GateStateBytes(PlainFrom(fixture.display, saved)));
  EXPECT_EQ(read.preset->controller_state, GateEditorStateBytes(GateEditorState{100}));
  ASSERT_TRUE(read.preset->info);
  EXPECT_EQ(read.preset->info->name, "Podcast voice 2");
  EXPECT_EQ(read.preset->info->comment, "Saved from Podcast voice (edited)");

  // Saved again, the name moves on; the first file stays as it was.
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  EXPECT_GE(RowOf("Podcast voice 2"), 0);
  // Number 2 is now in the list, so the next free one is 3.
  EXPECT_EQ(fixture.view.Presets().SaveName(), "Podcast voice 3");
}

// A name of the user's may be a file name that the safe names avoid.
TEST_F(GatePresetView, SaveAsTakesASafeFileNameAndListsItUnderThatName)
{
  std::filesystem::create_directories(fixture.host.user_presets.folder);
  const GateControlValues plain = GatePresetValues(*FindGatePreset("Snare"));
  // No preset info is stored, so the list has only the file's name to go by.
  const std::vector<std::uint8_t> bytes = PresetFileBytes({gate_class, GateStateBytes(plain), std::nullopt, {}});
  std::ofstream(fixture.host.user_presets.folder / "Snare..top.vstpreset", std::ios::binary)
    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_NO_FATAL_FAILURE(Choose("Snare..top"));
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  // The two dots become one in the name offered for saving, then the number is added: "Snare..top"
  // leads to "Snare.top 2".
  EXPECT_EQ(fixture.view.Presets().SaveName(), "Snare.top 2");
  Click(fixture.view.PresetRowArea(RowOf(Row::save)));
  EXPECT_TRUE(std::filesystem::exists(fixture.host.user_presets.folder / "Snare.top 2.vstpreset"));
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  // The selection must carry the name under which the saved file is listed. If it kept the
  // unadjusted one, no row would match it.
  EXPECT_GE(RowOf(fixture.view.Presets().Selection().name), 0);
}

TEST_F(GatePresetView, ASaveThatFailsSaysWhyAndLeavesTheMenuOpen)
{
  // With an empty path there is nowhere to write, which makes the save fail.
  fixture.host.user_presets.folder.clear();
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  const int rows = fixture.view.Presets().RowCount();
  Click(fixture.view.PresetRowArea(RowOf(Row::save)));
  EXPECT_TRUE(fixture.view.Presets().IsOpen());
  EXPECT_EQ(fixture.view.Presets().RowCount(), rows + 1);
  // The reason is added as a row below the existing ones, so its index is the old row count.
  EXPECT_EQ(fixture.view.Presets().RowAt(rows).kind, Row::failure);
  EXPECT_NE(fixture.view.Presets().Failure().find("Not saved"), std::string::npos);
  EXPECT_EQ(fixture.view.Presets().Selection().name, "Learn");
}

TEST_F(GatePresetView, FollowsTheProgramTheHostsOwnMenuChooses)
{
  // Gives the view a starting program, so that the later values can be seen as changes.
  fixture.host.program = 0;
  fixture.Refresh();
  EXPECT_EQ(fixture.view.Presets().Selection().name, "Learn");
  // The program the host had when the view opened names nothing new.
  const double last = static_cast<double>(GatePresets().size() - 1);
  // The program is a normalized position, the index divided by the bank's size minus 1. In a bank
  // of 11, index 3 would be 0.3; 0 is always the first preset and 1 the last.
  fixture.host.program = 3 / last;
  fixture.Refresh();
  EXPECT_EQ(fixture.view.Presets().Selection().name, GatePresets()[3].name);
  fixture.host.program = 1;
  fixture.Refresh();
  EXPECT_EQ(fixture.view.Presets().Selection().name, GatePresets().back().name);
  // The choice came from the host, so the view only follows and sends no edits back.
  EXPECT_TRUE(fixture.host.calls.empty());
}

TEST_F(GatePresetView, TheCurrentPresetOutlivesTheView)
{
  ASSERT_NO_FATAL_FAILURE(Choose("Hi-hat bleed"));
  // A second view on the same host. It can know the chosen preset only through what both views
  // share, not from the first view's own members.
  GateView again(fixture.host, fixture.display, CommittedAtlas(), *fixture.levels, 100);
  for (int id = 0; id < gate_control_count; ++id)
  {
    // Copies the values across, as otherwise the new view would compare the preset with its own
    // starting values and could call it edited.
    again.SetParameter(id, fixture.view.Parameter(id));
  }
  again.Tick();
  EXPECT_EQ(again.Presets().Selection().name, "Hi-hat bleed");
  EXPECT_FALSE(again.PresetEdited());
}
} // namespace
} // namespace Varo::Testing
