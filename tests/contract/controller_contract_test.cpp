// The edit controller's parameter list, what it refuses, and that a refused
// call keeps every value as it was.
#include "contract/module_contract.h"

#include "plugin/abi/abi_text.h"

namespace Varo::Testing
{
namespace
{
using ControllerContract = ModuleContract;

// Checks the whole list against the module's rows by position, so a reordered parameter fails even
// when its fields are right.
TEST_P(ControllerContract, ListsEveryParameterWithItsIdTitleUnitStepsDefaultAndFlags)
{
  const std::vector<ParameterRecord>& records = contract().parameters;
  ASSERT_EQ(controller().getParameterCount(), static_cast<Vst::int32>(records.size()));
  // The count has to agree with both the rows and the module's description. The first assertion
  // also keeps the index into `records` within range.
  ASSERT_EQ(controller().getParameterCount(), module().parameter_count);
  for (Vst::int32 index = 0; index < controller().getParameterCount(); ++index)
  {
    const ParameterRecord& expected = records[static_cast<std::size_t>(index)];
    SCOPED_TRACE(expected.title);
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller().getParameterInfo(index, info), Vst::kResultOk);
    EXPECT_EQ(info.id, expected.id);
    EXPECT_EQ(NarrowText(info.title), expected.title);
    // Narrow copies are compared here; a module either leaves every short title empty or repeats
    // the full title in it.
    EXPECT_EQ(NarrowText(info.shortTitle), contract().empty_short_titles ? "" : expected.title);
    EXPECT_EQ(NarrowText(info.units), expected.units);
    EXPECT_EQ(info.stepCount, expected.steps);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, expected.flags);
    if (contract().plain_defaults)
    {
      // Rows with plain defaults go through the controller's own conversion, so this also checks
      // that the conversion fits the default.
      EXPECT_NEAR(controller().normalizedParamToPlain(info.id, info.defaultNormalizedValue), expected.default_value,
                  1e-9);
    }
    else
    {
      // Half a unit in the sixth decimal: a row may give 0.333333 for a default of one third.
      EXPECT_NEAR(info.defaultNormalizedValue, expected.default_value, 5e-7);
    }
    // What the host's controls show at first; meters show what was measured.
    if ((info.flags & Vst::kIsReadOnly) == 0)
    {
      EXPECT_EQ(controller().getParamNormalized(info.id), info.defaultNormalizedValue);
    }
  }
  // One past the last index and -1 are the nearest indices outside the list on either side.
  Vst::ParameterInfo info{};
  EXPECT_EQ(controller().getParameterInfo(controller().getParameterCount(), info), Vst::kResultFalse);
  EXPECT_EQ(controller().getParameterInfo(-1, info), Vst::kResultFalse);
}

TEST_P(ControllerContract, SetValuesAreHeldToZeroToOneAndNaNAndUnknownIdsAreRefused)
{
  // The rows share one instance and run in order, so a refused value reads back what an earlier
  // row, or the default, left there.
  for (const ValueCase& test : contract().values)
  {
    SCOPED_TRACE(testing::Message() << test.id << " <- " << test.value);
    EXPECT_EQ(controller().setParamNormalized(test.id, test.value), test.result);
    EXPECT_EQ(controller().getParamNormalized(test.id), test.stored);
  }
  for (const Vst::ParamID id : module().unknown)
  {
    EXPECT_EQ(controller().setParamNormalized(id, 0.5), Vst::kResultFalse) << id;
  }
}

TEST_P(ControllerContract, TextsThatAreNoValueAreRefusedAndLeaveTheValueAlone)
{
  for (const RefusedText& test : contract().refused_texts)
  {
    SCOPED_TRACE(testing::Message() << test.id << " '" << test.text << "'");
    Vst::String128 wide{};
    WidenText(test.text, wide);
    // -7 lies outside the normalised range, so finding it afterwards shows that the refused call
    // did not write its result.
    double normalized = -7;
    EXPECT_EQ(controller().getParamValueByString(test.id, wide, normalized), Vst::kResultFalse);
    EXPECT_EQ(normalized, -7);
  }
  // A null text is a bad argument even for a known parameter, and has its own answer, unlike a
  // text that cannot be read.
  double normalized = 0;
  EXPECT_EQ(controller().getParamValueByString(module().automated[0], nullptr, normalized), Vst::kInvalidArgument);
}

TEST_P(ControllerContract, IdsThatNameNothingHaveNoTextAndNoValue)
{
  for (const Vst::ParamID id : module().unknown)
  {
    SCOPED_TRACE(id);
    EXPECT_EQ(ParameterText(id, 0.5), "(refused)");
    Vst::String128 wide{};
    WidenText("1", wide);
    double normalized = -7;
    EXPECT_EQ(controller().getParamValueByString(id, wide, normalized), Vst::kResultFalse);
    EXPECT_EQ(normalized, -7);
    // An unknown id reads as 0.0, also after the refused conversion of "1" above.
    EXPECT_EQ(controller().getParamNormalized(id), 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, ControllerContract, testing::ValuesIn(EveryModule()), ModuleName);
} // namespace
} // namespace Varo::Testing
