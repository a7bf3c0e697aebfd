/*
 * Checks reading a block's changes back by parameter ID: the points, the last value, and an empty
 * answer for an unchanged parameter.
 */
#include "hostlib/parameter_change_reading.h"

#include "hostlib/parameter_changes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
TEST(ParameterChangeReading, GivesEachParametersPointsAndItsLastValue)
{
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(4, 4);
  // Parameter 7 is added before and after parameter 3, so its two points must be gathered by ID.
  changes->AddChange(7, 0, 0.25);
  changes->AddChange(3, 10, 0.5);
  changes->AddChange(7, 20, 0.75);
  using Points = std::vector<std::pair<Vst::int32, Vst::ParamValue>>;
  EXPECT_EQ(Varo::ChangePoints(*changes, 7), (Points{{0, 0.25}, {20, 0.75}}));
  EXPECT_EQ(Varo::ChangePoints(*changes, 9), Points{});
  EXPECT_EQ(Varo::LastChange(*changes, 3), 0.5);
  EXPECT_EQ(Varo::LastChange(*changes, 7), 0.75);
  EXPECT_FALSE(Varo::LastChange(*changes, 9).has_value());
}
} // namespace
