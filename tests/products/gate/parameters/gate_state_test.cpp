/*
 * Checks the byte layout of two saved states, the control values and the editor's scale with its
 * learn flag, and how their readers treat cut, foreign and later data. StateWriter builds input by
 * hand, apart from the code under test, and Source feeds bytes to a reader and records how many it
 * took. Both layouts open with four magic letters and a version, and a reader answers with an
 * empty optional when it refuses a stream.
 */
#include "products/gate/parameters/gate_editor_state.h"
#include "products/gate/parameters/gate_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Varo
{
namespace
{
// A state written out by hand, field by field.
class StateWriter
{
public:
  StateWriter& Text(const char* text)
  {
    bytes.insert(bytes.end(), text, text + std::strlen(text));
    return *this;
  }
  StateWriter& Word(std::uint32_t value) { return Little(value, 4); }
  // Takes twelve bytes: four for the id and eight for the bit pattern of the double, so NaN and
  // the infinities can be written too.
  StateWriter& Pair(std::uint32_t id, double value)
  {
    Word(id);
    return Little(std::bit_cast<std::uint64_t>(value), 8);
  }
  StateWriter& Header(std::uint32_t version, std::uint32_t count) { return Text("VGat").Word(version).Word(count); }

  std::vector<std::uint8_t> bytes;

private:
  // Lowest byte first, whatever the machine's own order: 12345 is 0x3039, and as a word it comes
  // out as 57, 48, 0, 0.
  StateWriter& Little(std::uint64_t value, int size)
  {
    for (int byte = 0; byte < size; ++byte)
    {
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
    }
    return *this;
  }
};

// Delivers the bytes a few at a time, as some streams do, and counts what was taken.
struct Source
{
  explicit Source(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}

  // The returned callable keeps a pointer to this object, so the Source has to outlive it and stay
  // where it is.
  ByteSource operator()()
  {
    return [this](std::uint8_t* buffer, std::size_t count)
    {
      // Gives as much as is asked for while the bytes last, then the rest, then 0.
      const std::size_t moved = std::min(count, bytes.size() - taken);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(taken), moved, buffer);
      taken += moved;
      return moved;
    };
  }

  std::vector<std::uint8_t> bytes;
  std::size_t taken = 0;
};

std::optional<GateControlValues> Read(std::vector<std::uint8_t> bytes)
{
  Source source(std::move(bytes));
  return ReadGateState(source());
}

// Learn stays at its default, since the state drops it and the round trip compares whole sets of
// values.
GateControlValues Edited()
{
  GateControlValues values = DefaultControlValues();
  values[gate_threshold] = -52.25;
  values[gate_ratio] = 3.5;
  values[gate_range] = -100;
  values[gate_lookahead] = 5;
  values[gate_sidechain] = 1;
  values[gate_bypass] = 1;
  values[gate_output] = 4.75;
  return values;
}

TEST(GateState, WritesMagicVersionCountThenPairsLittleEndian)
{
  const GateControlValues values = Edited();
  StateWriter expected;
  // Ids 0 to 21 without 18, which is Learn, leave 21 pairs: 12 + 21 * 12 = 264 bytes in all.
  expected.Header(1, 21);
  for (std::uint32_t id = 0; id < 22; ++id)
  {
    if (id != 18)
    {
      expected.Pair(id, values[id]);
    }
  }
  EXPECT_EQ(GateStateBytes(values), expected.bytes);
}

TEST(GateState, RoundTripsEverySetting)
{
  const std::optional<GateControlValues> read = Read(GateStateBytes(Edited()));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, Edited());
}

TEST(GateState, LearnIsNeitherSavedNorRestored)
{
  GateControlValues values = Edited();
  values[gate_learn] = 1;
  const std::optional<GateControlValues> read = Read(StateWriter().Header(1, 1).Pair(18, 1).bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)[gate_learn], 0);
  // Learn is on in one set and off in the other, yet the bytes must match.
  EXPECT_EQ(GateStateBytes(values), GateStateBytes(Edited()));
}

TEST(GateState, UnknownIdsAreIgnoredAndMissingOnesTakeTheirDefaults)
{
  // 22 is one past the last control, 100 belongs to a read-only parameter, and the last is the
  // largest id a word can hold. None of them may change a control value.
  const std::optional<GateControlValues> read =
    Read(StateWriter().Header(1, 4).Pair(0, -20).Pair(22, 5).Pair(100, -3).Pair(0xFFFFFFFF, 1).bytes);
  ASSERT_TRUE(read.has_value());
  GateControlValues expected = DefaultControlValues();
  expected[gate_threshold] = -20;
  EXPECT_EQ(*read, expected);
}

TEST(GateState, ValuesAreClampedAndNanBecomesTheDefault)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Values outside the range go to its nearer end, infinities included. NaN has no nearer end, so
  // Ratio takes its default, 100. Detector is a list, so 0.7 goes to the nearest entry, 1.
  const std::optional<GateControlValues> read = Read(StateWriter()
                                                       .Header(1, 6)
                                                       .Pair(0, 30)
                                                       .Pair(2, nan)
                                                       .Pair(7, -infinity)
                                                       .Pair(12, infinity)
                                                       .Pair(9, 0.7)
                                                       .Pair(20, 9)
                                                       .bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)[gate_threshold], 0);
  EXPECT_EQ((*read)[gate_ratio], 100);
  EXPECT_EQ((*read)[gate_release], 1);
  EXPECT_EQ((*read)[gate_sidechain_highpass], 8000);
  EXPECT_EQ((*read)[gate_detector], 1);
  EXPECT_EQ((*read)[gate_mode], 1);
}

TEST(GateState, TheLastOfTwoPairsForOneIdHolds)
{
  const std::optional<GateControlValues> read = Read(StateWriter().Header(1, 2).Pair(3, 1).Pair(3, 2).bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)[gate_knee], 2);
}

TEST(GateState, WrongMagicAndShortStreamsAreRefused)
{
  const std::vector<std::uint8_t> whole = GateStateBytes(Edited());
  EXPECT_FALSE(Read({}).has_value());
  EXPECT_FALSE(Read(StateWriter().Text("VGaT").Word(1).Word(0).bytes).has_value());
  EXPECT_FALSE(Read(StateWriter().Text("VExp").Word(1).Word(0).bytes).has_value());
  // The cuts fall inside the magic, inside the count, inside the first pair and one byte before
  // the end.
  for (const std::size_t length : {std::size_t{3}, std::size_t{11}, std::size_t{12 + 5}, whole.size() - 1})
  {
    SCOPED_TRACE(length);
    EXPECT_FALSE(
      Read(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))).has_value());
  }
  // A count the stream cannot hold, however large.
  EXPECT_FALSE(Read(StateWriter().Header(1, 0xFFFFFFFF).Pair(0, -10).bytes).has_value());
  // A state with no pairs is still a whole one.
  EXPECT_TRUE(Read(StateWriter().Header(1, 0).bytes).has_value());
}

TEST(GateState, ALaterVersionRestoresTheKnownPairsAndSkipsWhatFollows)
{
  StateWriter later;
  later.Header(2, 3).Pair(0, -61).Pair(30, 1).Pair(17, -2);
  later.Text("more fields of a later version").Word(12345);
  Source source(later.bytes);
  const std::optional<GateControlValues> read = ReadGateState(source());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ((*read)[gate_threshold], -61);
  EXPECT_EQ((*read)[gate_output], -2);
  // The reading stops after the pairs.
  EXPECT_EQ(source.taken, 12u + 3 * 12);
}

TEST(GateEditorState, RoundTripsTheScaleAndRefusesOtherBytes)
{
  for (const int scale : GateEditorState::scales)
  {
    Source source(GateEditorStateBytes({scale}));
    const std::optional<GateEditorState> read = ReadGateEditorState(source());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->scale_percent, scale);
  }
  const std::vector<std::uint8_t> bytes = GateEditorStateBytes({});
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'V', 'G', 'e', 'd', 2, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}));
  // Leaves 15, 12 and 11 bytes. Twelve would be enough for version 1, but these bytes say version
  // 2, which needs its flags as well.
  for (const std::size_t cut : {1, 4, 5})
  {
    Source short_source({bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut)});
    EXPECT_FALSE(ReadGateEditorState(short_source()).has_value()) << cut;
  }
  Source component_state(GateStateBytes(DefaultControlValues()));
  EXPECT_FALSE(ReadGateEditorState(component_state()).has_value());
  // Version 1 ends after the scale, so these twelve bytes are complete. Their 140 reads as 150,
  // which is nearer to it than 125.
  Source odd({'V', 'G', 'e', 'd', 1, 0, 0, 0, 140, 0, 0, 0});
  EXPECT_EQ(ReadGateEditorState(odd())->scale_percent, 150);
}

TEST(GateEditorState, APresetsStateStartsLearnAndAFirstVersionsNever)
{
  Source preset(GateEditorStateBytes({.scale_percent = 125, .start_learn = true}));
  const std::optional<GateEditorState> read = ReadGateEditorState(preset());
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->start_learn);
  EXPECT_EQ(read->scale_percent, 125);
  EXPECT_EQ(preset.taken, 16u);
  // Flags the reader does not know are left alone, and the bytes after them.
  Source later({'V', 'G', 'e', 'd', 3, 0, 0, 0, 100, 0, 0, 0, 6, 0, 0, 0, 9, 9});
  // The 6 sets bits 1 and 2, and neither may count as start_learn.
  EXPECT_FALSE(ReadGateEditorState(later())->start_learn);
  EXPECT_EQ(later.taken, 16u);
  // The first version has no flags: its twelve bytes are all it reads.
  Source first({'V', 'G', 'e', 'd', 1, 0, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_FALSE(ReadGateEditorState(first())->start_learn);
  EXPECT_EQ(first.taken, 12u);
}
} // namespace
} // namespace Varo
