/*
 * Drives the edit controller as a host would: values to and from text, normalised to plain and
 * back, direct setting, and the unit and program list queries. The five expander parameters have
 * IDs 0 to 4, while the bypass and the preset selector have their own IDs and often follow other
 * rules. The expected numbers rest on a square law, plain = minimum + normalised² × range, so a
 * change of range or shape alters many of them.
 */
#include "products/expander/blackbox/expander_fixture.h"

#include "plugin/abi/abi_text.h"

#include <cmath>

namespace Varo::Testing
{
namespace
{
using ControllerTest = ExpanderTest;

// Widens char by char, which is right for ASCII texts alone.
std::u16string Wide(const std::string& text)
{
  return std::u16string(text.begin(), text.end());
}

TEST_F(ControllerTest, DefaultsComeBackAsTheirTexts)
{
  const char* texts[] = {"10.0", "10.0", "0.0", "2", "-2.0"};
  // Indexes 2 to 6 are the five parameters. The texts are looked up by ID, which is not the index.
  for (Vst::int32 index = 2; index < 7; ++index)
  {
    Vst::ParameterInfo info{};
    controller().getParameterInfo(index, info);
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
  // For ID 3, 0.5 gives 1 + 0.25 × 99 = 25.75 and shows as "25", and 0.15 gives 3.23 and shows as
  // "3": the fraction is cut off, not rounded. ID 0 has the same plain value at 0.5 but rounds it
  // to one decimal.
  for (const Case& test : {Case{2, 0.5, "-45.0"}, Case{3, 0.5, "25"}, Case{0, 1.0, "100.0"}, Case{0, 0.5, "25.8"},
                           Case{4, 0.5, "-3.0"}, Case{3, 0.15, "3"}, Case{bypass_id, 1.0, "(refused)"},
                           Case{preset_id, 0.0, "(refused)"}, Case{5, 0.5, "(refused)"}})
  {
    SCOPED_TRACE(test.id);
    EXPECT_EQ(ParameterText(test.id, test.normalized), test.text);
  }
}

// Texts with no number are refused in the contract every module keeps.
TEST_F(ControllerTest, ParsesTheFirstNumberInATextAndClampsIt)
{
  struct Case
  {
    Vst::ParamID id;
    const char* text;
    Vst::tresult result;
    double normalized;
  };
  // A comma counts as the decimal sign: "10,5" gives the root of 9.5 / 99, or 0.309773. 150 is
  // limited to 100 and so gives 1.0. The start of "infinite" is not taken for a number, so 9 is
  // used.
  const Case cases[] = {
    {0, "50", Vst::kResultOk, 0.703526},
    {0, "10,5", Vst::kResultOk, 0.309773},
    {0, "delay 150 ms", Vst::kResultOk, 1.0},
    {0, " 1", Vst::kResultOk, 0.0},
    {2, "-70 dB", Vst::kResultOk, 0.0},
    {2, "-45", Vst::kResultOk, 0.5},
    {3, "infinite 9", Vst::kResultOk, std::sqrt(8.0 / 99)},
    {bypass_id, "on", Vst::kResultOk, 1.0},
    {bypass_id, "off", Vst::kResultOk, 0.0},
    {preset_id, "0.25", Vst::kResultOk, 0.25},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.id << " '" << test.text << "'");
    std::u16string text = Wide(test.text);
    // Outside the valid range, so a result that was never written shows.
    double normalized = -1;
    EXPECT_EQ(controller().getParamValueByString(test.id, text.data(), normalized), test.result);
    // The tolerance fits expected values written to six decimals.
    EXPECT_NEAR(normalized, test.normalized, 5e-7);
  }
}

TEST_F(ControllerTest, ConvertsBetweenNormalisedAndPlainValues)
{
  EXPECT_EQ(controller().normalizedParamToPlain(0, 0.5), 25.75);
  EXPECT_EQ(controller().plainParamToNormalized(0, 25.75), 0.5);
  EXPECT_EQ(controller().normalizedParamToPlain(2, 0.5), -45.0);
  // -80 lies below the minimum of -60 and is limited to it.
  EXPECT_EQ(controller().plainParamToNormalized(2, -80.0), 0.0);
  EXPECT_EQ(controller().normalizedParamToPlain(bypass_id, 0.5), 1.0);
  EXPECT_EQ(controller().normalizedParamToPlain(bypass_id, 0.49), 0.0);
  EXPECT_EQ(controller().normalizedParamToPlain(preset_id, 0.3), 0.3);
  // An unknown ID hands the value back unchanged.
  EXPECT_EQ(controller().normalizedParamToPlain(77, 0.3), 0.3);
  // The bypass is not limited in this direction, unlike the parameters.
  EXPECT_EQ(controller().plainParamToNormalized(bypass_id, 5.0), 5.0);
}

TEST_F(ControllerTest, SetsOnlyTheFiveParametersDirectly)
{
  EXPECT_EQ(controller().setParamNormalized(2, 0.5), Vst::kResultOk);
  EXPECT_EQ(controller().getParamNormalized(2), 0.5);
  // The refusal must also leave the value as it was, hence the reading after each attempt.
  EXPECT_EQ(controller().setParamNormalized(bypass_id, 1.0), Vst::kResultFalse);
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 0.0);
  EXPECT_EQ(controller().setParamNormalized(preset_id, 0.0), Vst::kResultFalse);
  EXPECT_EQ(controller().getParamNormalized(preset_id), 0.0);
  EXPECT_EQ(controller().setParamNormalized(5, 0.5), Vst::kResultFalse);
  EXPECT_EQ(controller().getParamNormalized(5), 0.0);
  // A value out of range is accepted and limited, not refused.
  EXPECT_EQ(controller().setParamNormalized(0, 7.0), Vst::kResultOk);
  EXPECT_EQ(controller().getParamNormalized(0), 1.0);
}

// Setting values outside [0, 1], and NaN, is in the contract every module keeps.
TEST_F(ControllerTest, NormalisedValuesOutsideZeroToOneConvertAsTheNearestEnd)
{
  const double nan = std::nan("");
  // Limiting has to come before the squaring: -0.5 squared is 0.25, which would give 25.75 instead
  // of the minimum.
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

  // The count tells the host there are no lists, yet list 0 still answers when asked for directly.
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
  // Program 3 is past the single program, but the call succeeds with an empty name. The buffer
  // still held "-", so this shows it was overwritten.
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
  EXPECT_EQ(controller2->openHelp(1), Vst::kResultFalse);
  EXPECT_EQ(controller2->openAboutBox(0), Vst::kResultFalse);
}
} // namespace
} // namespace Varo::Testing
