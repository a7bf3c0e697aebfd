/*
 * Parses channel configuration texts such as "1-1 2-2" and checks which input and output counts
 * each one permits and the largest count it names on either side.
 */
#include "products/expander/binding/channel_io.h"

#include <gtest/gtest.h>

namespace Varo
{
namespace
{
TEST(ChannelIo, PairsAreTheLegalConfigurationsAndNegativeCountsMatchAny)
{
  struct Case
  {
    const char* text;
    int inputs, outputs;
    bool legal;
  };
  const Case cases[] = {
    {"1-1", 1, 1, true},  {"1-1", 2, 1, false},    {"1-1", 1, 2, false},     {"1-1", -1, 1, true}, {"1-1", 1, -3, true},
    {"1-1", 0, 0, false}, {"1-1 2-2", 2, 2, true}, {"1-1 2-2", 1, 2, false}, {"", 1, 1, false},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << "'" << test.text << "' " << test.inputs << "-" << test.outputs);
    EXPECT_EQ(ChannelIo(test.text).IsLegal(test.inputs, test.outputs), test.legal);
  }
}

TEST(ChannelIo, ChannelCountsAreTheLargestOfEachSide)
{
  // The maxima come from different pairs, inputs from 4-1 and outputs from 1-2, so together they
  // need not be a legal configuration.
  const ChannelIo io("1-2 4-1");
  EXPECT_EQ(io.MaxInputs(), 4);
  EXPECT_EQ(io.MaxOutputs(), 2);
  EXPECT_EQ(ChannelIo("1-1").MaxInputs(), 1);
}
} // namespace
} // namespace Varo
