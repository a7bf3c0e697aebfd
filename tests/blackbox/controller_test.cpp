/*
 * Checks the controller's side of the expander: the parameter list, the conversions between
 * normalised values, plain values and texts, the unit information and the creation of editor
 * views. The numeric checks rest on one curve, where the plain value is the minimum plus the range
 * times the square of the normalised value, and the way back takes a square root. Inputs outside
 * the range are limited, NaN is refused, and the parameters for bypass and preset follow rules of
 * their own.
 */
#include "expander_fixture.h"

#include "host/vst3/text.h"

#include <cmath>

namespace Varo::Testing
{
namespace
{
using ControllerTest = ExpanderTest;

// Turns each char into one char16_t, which suits the ASCII texts used here but does not decode
// UTF-8.
std::u16string Wide(const std::string& text)
{
  return std::u16string(text.begin(), text.end());
}

TEST_F(ControllerTest, ListsPresetBypassAndTheFiveParameters)
{
  struct Record
  {
    Vst::ParamID id;
    const char* title;
    const char* units;
    Vst::int32 step_count;
    double default_value;
    Vst::int32 flags;
  };
  // The rows are in index order, which differs from the IDs: preset and bypass come first, so ID 0
  // sits at index 2. Attack 10 in the range 1 to 100 has the default sqrt(9 / 99) = 0.301511, and
  // softness -2 in the range -4 to 0 has sqrt(2 / 4) = 0.707107.
  const Record records[] = {
    {preset_id, "Preset", "", 1, 0.0, 32768},
    {bypass_id, "Bypass", "", 1, 0.0, 65545},
    {0, "Attack", "ms", 0, 0.301511, 1},
    {1, "Release", "ms", 0, 0.301511, 1},
    {2, "Threshold", "dB", 0, 1.0, 1},
    {3, "Slope", "-", 0, 0.100504, 1},
    {4, "Softness", "-", 0, 0.707107, 1},
  };
  ASSERT_EQ(controller().getParameterCount(), 7);
  for (Vst::int32 index = 0; index < 7; ++index)
  {
    const Record& expected = records[index];
    SCOPED_TRACE(expected.title);
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller().getParameterInfo(index, info), Vst::kResultOk);
    EXPECT_EQ(info.id, expected.id);
    EXPECT_EQ(NarrowText(info.title), expected.title);
    EXPECT_EQ(NarrowText(info.shortTitle), "");
    EXPECT_EQ(NarrowText(info.units), expected.units);
    EXPECT_EQ(info.stepCount, expected.step_count);
    // The table gives six decimals, so half a unit of the last one is allowed.
    EXPECT_NEAR(info.defaultNormalizedValue, expected.default_value, 5e-7);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, expected.flags);
  }
  Vst::ParameterInfo info{};
  EXPECT_EQ(controller().getParameterInfo(7, info), Vst::kResultFalse);
  EXPECT_EQ(controller().getParameterInfo(-1, info), Vst::kResultFalse);
}

TEST_F(ControllerTest, DefaultsComeBackAsTheirTexts)
{
  // Indexed by parameter ID, while the loop runs over the list indices 2 to 6 to pass over preset
  // and bypass.
  const char* texts[] = {"10.0", "10.0", "0.0", "2", "-2.0"};
  for (Vst::int32 index = 2; index < 7; ++index)
  {
    Vst::ParameterInfo info{};
    controller().getParameterInfo(index, info);
    // The default has to survive the square root and the squaring. Slope is the strict case: its
    // text drops the fraction, so a result just under 2 would read as 1.
    ASSERT_EQ(controller().setParamNormalized(info.id, info.defaultNormalizedValue), Vst::kResultOk);
    EXPECT_EQ(ParameterText(info.id, controller().getParamNormalized(info.id)), texts[info.id]);
  }
}

TEST_F(ControllerTest, FormatsNormalisedValuesWithoutUnits)
{
  struct Case
  {
    Vst::ParamID id;
    double normalized;
    const char* text;
  };
  // Threshold at 0.5 is -60 + 60 * 0.25 = -45, and attack is 1 + 99 * 0.25 = 25.75, shown as 25.8.
  // Slope reaches the same 25.75 but shows 25, so its fraction is cut off and not rounded. Bypass,
  // preset and unknown IDs have no text.
  for (const Case& test : {Case{2, 0.5, "-45.0"}, Case{3, 0.5, "25"}, Case{0, 1.0, "100.0"}, Case{0, 0.5, "25.8"},
                           Case{4, 0.5, "-3.0"}, Case{3, 0.15, "3"}, Case{bypass_id, 1.0, "(refused)"},
                           Case{preset_id, 0.0, "(refused)"}, Case{5, 0.5, "(refused)"}})
  {
    SCOPED_TRACE(test.id);
    EXPECT_EQ(ParameterText(test.id, test.normalized), test.text);
  }
}

TEST_F(ControllerTest, ParsesTheFirstNumberInATextAndClampsIt)
{
  struct Case
  {
    Vst::ParamID id;
    const char* text;
    Vst::tresult result;
    double normalized;
  };
  // Words before the first number are skipped and the rest after it is ignored. A comma works as
  // the decimal sign, so 10,5 gives sqrt(9.5 / 99) = 0.309773. 150 is limited to 100 and -70 to
  // -60. The word infinite must not be read as infinity, which would give 1.0 and miss the 9
  // behind it. Bypass knows the exact words on and off, in lower case.
  const Case cases[] = {
    {0, "50", Vst::kResultOk, 0.703526},
    {0, "10,5", Vst::kResultOk, 0.309773},
    {0, "delay 150 ms", Vst::kResultOk, 1.0},
    {0, " 1", Vst::kResultOk, 0.0},
    {2, "-70 dB", Vst::kResultOk, 0.0},
    {2, "-45", Vst::kResultOk, 0.5},
    {3, "infinite 9", Vst::kResultOk, std::sqrt(8.0 / 99)},
    {0, "no digits here", Vst::kResultFalse, -1},
    {0, "", Vst::kResultFalse, -1},
    {bypass_id, "on", Vst::kResultOk, 1.0},
    {bypass_id, "off", Vst::kResultOk, 0.0},
    {bypass_id, "On", Vst::kResultFalse, -1},
    {preset_id, "0.25", Vst::kResultOk, 0.25},
    {9, "1", Vst::kResultFalse, -1},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.id << " '" << test.text << "'");
    std::u16string text = Wide(test.text);
    // Lies outside the normalised range, so the rows that expect -1 prove that a refused text
    // leaves the output untouched.
    double normalized = -1;
    EXPECT_EQ(controller().getParamValueByString(test.id, text.data(), normalized), test.result);
    EXPECT_NEAR(normalized, test.normalized, 5e-7);
  }
}

TEST_F(ControllerTest, ConvertsBetweenNormalisedAndPlainValues)
{
  // Exact comparison works because 24.75 / 99 is 0.25, whose root is 0.5 without rounding.
  EXPECT_EQ(controller().normalizedParamToPlain(0, 0.5), 25.75);
  EXPECT_EQ(controller().plainParamToNormalized(0, 25.75), 0.5);
  EXPECT_EQ(controller().normalizedParamToPlain(2, 0.5), -45.0);
  EXPECT_EQ(controller().plainParamToNormalized(2, -80.0), 0.0);
  // The bypass switches at 0.5, which itself counts as on. Preset and unknown IDs hand the value
  // through.
  EXPECT_EQ(controller().normalizedParamToPlain(bypass_id, 0.5), 1.0);
  EXPECT_EQ(controller().normalizedParamToPlain(bypass_id, 0.49), 0.0);
  EXPECT_EQ(controller().normalizedParamToPlain(preset_id, 0.3), 0.3);
  EXPECT_EQ(controller().normalizedParamToPlain(77, 0.3), 0.3);
  // In this direction the bypass value is neither limited nor rounded.
  EXPECT_EQ(controller().plainParamToNormalized(bypass_id, 5.0), 5.0);
}

TEST_F(ControllerTest, SetsOnlyTheFiveParametersDirectly)
{
  EXPECT_EQ(controller().setParamNormalized(2, 0.5), Vst::kResultOk);
  EXPECT_EQ(controller().getParamNormalized(2), 0.5);
  // Bypass and preset are listed as parameters but cannot be set this way, and their values stay
  // as they were. A restored state does set the bypass.
  EXPECT_EQ(controller().setParamNormalized(bypass_id, 1.0), Vst::kResultFalse);
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 0.0);
  EXPECT_EQ(controller().setParamNormalized(preset_id, 0.0), Vst::kResultFalse);
  EXPECT_EQ(controller().getParamNormalized(preset_id), 0.0);
  EXPECT_EQ(controller().setParamNormalized(5, 0.5), Vst::kResultFalse);
  EXPECT_EQ(controller().getParamNormalized(5), 0.0);
  EXPECT_EQ(controller().setParamNormalized(0, 7.0), Vst::kResultOk);
  EXPECT_EQ(controller().getParamNormalized(0), 1.0);
}

TEST_F(ControllerTest, NormalisedValuesAreLimitedToZeroToOneAndNaNIsIgnored)
{
  const double nan = std::nan("");
  struct Case
  {
    double value;
    double stored;
  };
  // The row with 0.25 comes last because the NaN check below starts from it: being neither limit,
  // it would reveal a NaN that was turned into 0 or 1.
  for (const Case& test : {Case{-0.5, 0.0}, Case{1.5, 1.0}, Case{-1e300, 0.0}, Case{0.25, 0.25}})
  {
    SCOPED_TRACE(test.value);
    EXPECT_EQ(controller().setParamNormalized(0, test.value), Vst::kResultOk);
    EXPECT_EQ(controller().getParamNormalized(0), test.stored);
  }
  EXPECT_NE(controller().setParamNormalized(0, nan), Vst::kResultOk);
  EXPECT_EQ(controller().getParamNormalized(0), 0.25);

  // The limit has to come before the curve. Squaring -0.5 unlimited would give 0.25 and a plain
  // value of 25.75, not the minimum of 1.
  EXPECT_EQ(controller().normalizedParamToPlain(0, -0.5), 1.0);
  EXPECT_EQ(controller().normalizedParamToPlain(2, 1.5), 0.0);
  EXPECT_EQ(controller().normalizedParamToPlain(bypass_id, -0.7), 0.0);
  EXPECT_EQ(controller().normalizedParamToPlain(preset_id, -0.3), 0.0);
  EXPECT_EQ(controller().normalizedParamToPlain(preset_id, 1.4), 1.0);
  EXPECT_EQ(ParameterText(0, -0.5), "1.0");
  EXPECT_EQ(ParameterText(3, 2.0), "100");
  EXPECT_EQ(ParameterText(0, nan), "(refused)");
}

TEST_F(ControllerTest, HasOneRootUnitAndNoProgramListForTheHost)
{
  Ptr<Vst::IUnitInfo> units = Query<Vst::IUnitInfo>();
  ASSERT_TRUE(units);
  EXPECT_EQ(units->getUnitCount(), 1);
  Vst::UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), Vst::kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(NarrowText(unit.name), "Root Unit");
  EXPECT_EQ(unit.programListId, -1);
  EXPECT_EQ(units->getUnitInfo(1, unit), Vst::kResultFalse);

  // The count is 0 and the root unit names no list, yet a query for list 0 succeeds and describes
  // one that carries the preset's ID.
  EXPECT_EQ(units->getProgramListCount(), 0);
  Vst::ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), Vst::kResultOk);
  EXPECT_EQ(static_cast<Vst::ParamID>(list.id), preset_id);
  EXPECT_EQ(NarrowText(list.name), "Factory Presets");
  EXPECT_EQ(list.programCount, 1);
  EXPECT_EQ(units->getProgramListInfo(1, list), Vst::kResultFalse);

  Vst::String128 name{};
  ASSERT_EQ(units->getProgramName(static_cast<Vst::ProgramListID>(preset_id), 0, name), Vst::kResultOk);
  EXPECT_EQ(NarrowText(name), "-");
  // Index 3 is past the single program. The call still succeeds, and it has to overwrite the dash
  // that the call before left in the buffer.
  ASSERT_EQ(units->getProgramName(static_cast<Vst::ProgramListID>(preset_id), 3, name), Vst::kResultOk);
  EXPECT_EQ(NarrowText(name), "");
  EXPECT_EQ(units->getProgramName(1, 0, name), Vst::kResultFalse);
  EXPECT_EQ(units->getSelectedUnit(), 0);
  EXPECT_EQ(units->selectUnit(0), Vst::kNotImplemented);
  EXPECT_EQ(units->hasProgramPitchNames(0, 0), Vst::kNotImplemented);
}

TEST_F(ControllerTest, OffersNoHelpOrAboutBox)
{
  Ptr<Vst::IEditController2> controller2 = Query<Vst::IEditController2>();
  ASSERT_TRUE(controller2);
  EXPECT_EQ(controller2->setKnobMode(1), Vst::kResultOk);
  // Help is declined even when the argument of 1 merely asks whether there is any; the about box
  // is declined for a real request.
  EXPECT_EQ(controller2->openHelp(1), Vst::kResultFalse);
  EXPECT_EQ(controller2->openAboutBox(0), Vst::kResultFalse);
}

TEST_F(ControllerTest, MakesANewEditorViewForEachRequestOfEditor)
{
  // createView hands over one reference, so adopt takes it without adding another, which would
  // keep the view alive for good.
  Ptr<Vst::IPlugView> first = Ptr<Vst::IPlugView>::adopt(controller().createView("editor"));
  Ptr<Vst::IPlugView> second = Ptr<Vst::IPlugView>::adopt(controller().createView("editor"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(controller().createView("Editor"), nullptr);
  EXPECT_EQ(controller().createView(nullptr), nullptr);

  // Starting from -1 shows that left and top are really written as 0.
  Vst::ViewRect size{-1, -1, -1, -1};
  ASSERT_EQ(first->getSize(&size), Vst::kResultOk);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, 369);
  EXPECT_EQ(size.bottom, 100);
  // Each platform's own window type only.
  const char* own = Vst::kComIdLayout ? Vst::kPlatformTypeHWND : Vst::kPlatformTypeX11EmbedWindowID;
  const char* other = Vst::kComIdLayout ? Vst::kPlatformTypeX11EmbedWindowID : Vst::kPlatformTypeHWND;
  EXPECT_EQ(first->isPlatformTypeSupported(own), Vst::kResultTrue);
  EXPECT_EQ(first->isPlatformTypeSupported(other), Vst::kResultFalse);
  EXPECT_EQ(first->isPlatformTypeSupported("NSView"), Vst::kResultFalse);
  EXPECT_EQ(first->canResize(), Vst::kResultFalse);
}

} // namespace
} // namespace Varo::Testing
