/*
 * Checks how filters hand blocks of samples to one another: when a reader uses its source's array
 * in place, when it copies or converts, and how buffers grow. A call to process_block on the last
 * filter makes its source run first, and the probe records the arrays, lengths and history it met.
 * History is the run of samples just before the block, which has to survive a new block size, a
 * reservation or a failed allocation.
 */
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>

namespace Varo::Testing
{
namespace
{
// Sample i holds i + 1, so a value names its place in the block and a zero can only come from
// before the first sample.
Signal ramp(size_t length)
{
  Signal values(length);
  std::iota(values.begin(), values.end(), 1.0);
  return values;
}

// A ramp source feeding a probe that keeps `history` samples of its own output.
struct HistoryChain
{
  explicit HistoryChain(int32_t history) : probe("probe", nullptr, 1, 1, 0, history)
  {
    // The probe asks for no input history here, only for its own past output, so the tests on this
    // chain look at output buffers alone.
    set_rates({&source, &probe});
    probe.connect_input(0, source, 0);
  }

  // The source starts its ramp again at 1 for each block. A history of 64 therefore means that the
  // block before had 64 samples, not that 64 have passed in all.
  std::vector<double> block(int64_t size)
  {
    probe.process_block(size);
    return probe.seen_output_history;
  }

  ValueSource<double> source{ramp(1000)};
  ProbeFilter probe;
};

TEST(TypedBuffers, OutputHistoryStartsAtZeroAndCarriesTheLastSample)
{
  HistoryChain chain(1);
  EXPECT_EQ(chain.block(64), Signal{0.0});
  EXPECT_EQ(chain.block(64), Signal{64.0});
}

TEST(TypedBuffers, HistoryComesFromWhereThePreviousBlockEnded)
{
  struct Case
  {
    int32_t history;
    std::vector<int64_t> sizes;
    Signal last_history;
  };
  // In the third case the blocks hold 1 to 5 and then 1, so the two samples before the last block
  // are 5 and 1: one from each of the earlier blocks.
  const Case cases[] = {
    {1, {512, 100, 100}, {100.0}}, // not sample 512 of the longer first block
    {1, {100, 512}, {100.0}},      // carried into the new, longer buffer
    {2, {5, 1, 3}, {5.0, 1.0}},    // a block shorter than the history reaches back into it
    {2, {5, 0, 3}, {4.0, 5.0}},    // an empty block keeps the history as it was
    {3, {2, 6}, {0.0, 1.0, 2.0}},  // history before the first sample is zero
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << "history " << test.history << ", blocks " << testing::PrintToString(test.sizes));
    HistoryChain chain(test.history);
    Signal history;
    for (int64_t size : test.sizes)
    {
      // Overwritten by each block, so the check below sees the history that the last one began
      // with.
      history = chain.block(size);
    }
    EXPECT_EQ(history, test.last_history);
  }
}

TEST(TypedBuffers, BuffersGrowOnlyForLongerBlocks)
{
  HistoryChain chain(1);
  chain.block(100);
  chain.block(512);
  chain.block(64);
  // The length leaves out the history sample: 512 is the longest block alone, and the 64 that
  // follows does not shrink it.
  EXPECT_EQ(chain.probe.output_lengths, std::vector<int64_t>{512});
}

// Runs two equal chains, one of which reserves room before the block numbered reserve_after. Both
// must show the same history at every block, so moving to a larger buffer may not lose or shift
// the past.
TEST(TypedBuffers, ReservedRoomChangesNoSampleAndIsNeverOutgrown)
{
  struct Case
  {
    int32_t history;
    std::vector<int64_t> sizes;
    size_t reserve_after;
    int64_t reserve;
  };
  const Case cases[] = {
    {1, {100, 50, 512}, 0, 512}, // before the first block
    {1, {100, 512, 64}, 1, 300}, // after a block: its history stays where it was
    {2, {5, 1, 3, 300}, 2, 600}, // a history reaching back past the last block
    {3, {2, 6}, 1, 4},           // history before the first sample still zero
    {1, {64, 64}, 1, 32},        // room already there
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << "history " << test.history << ", blocks " << testing::PrintToString(test.sizes)
                                    << ", reserving " << test.reserve << " after " << test.reserve_after);
    HistoryChain plain(test.history);
    HistoryChain reserved(test.history);
    int64_t longest = 0;
    for (size_t block = 0; block < test.sizes.size(); ++block)
    {
      if (block == test.reserve_after)
      {
        reserved.probe.reserve(test.reserve);
        // A reservation counts like a block of that length. Reserving 300 after a block of 100
        // gives 300, and the block of 512 then still grows it; reserving 32 after 64 changes
        // nothing.
        longest = std::max(longest, test.reserve);
        EXPECT_EQ(reserved.probe.output_lengths, std::vector<int64_t>{longest});
      }
      longest = std::max(longest, test.sizes[block]);
      EXPECT_EQ(reserved.block(test.sizes[block]), plain.block(test.sizes[block]));
      EXPECT_EQ(reserved.probe.output_lengths, std::vector<int64_t>{longest});
    }
  }
}

TEST(TypedBuffers, ReservingReachesUpstreamAndCopiedInputs)
{
  ValueSource<double> source(ramp(8));
  // The reader wants two samples of input history, more than the source keeps, so it needs an
  // input buffer of its own. That buffer has to be reserved along with the output.
  ProbeFilter reader("reader", nullptr, 1, 1, 2, 0);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 0);
  reader.reserve(16);
  EXPECT_EQ(reader.input_lengths, std::vector<int64_t>{16});
  EXPECT_EQ(reader.output_lengths, std::vector<int64_t>{16});

  reader.process_block(8);
  EXPECT_EQ(reader.seen_input_history, (Signal{0.0, 0.0}));
  reader.process_block(3);
  EXPECT_EQ(reader.seen_input_history, (Signal{7.0, 8.0}));
  // A block as long as the reservation fits without growing the buffer.
  reader.process_block(16);
  EXPECT_EQ(reader.input_lengths, std::vector<int64_t>{16});
}

// A first block of no samples must leave the history at zero, so that the next one starts as if
// nothing had been asked.
TEST(TypedBuffers, EmptyRequestBeforeAnyBlockAllocatesNothing)
{
  HistoryChain chain(1);
  chain.block(0);
  EXPECT_EQ(chain.probe.output_lengths, std::vector<int64_t>{0});
  EXPECT_EQ(chain.block(4), Signal{0.0});
}

TEST(TypedBuffers, SettingTheOutputPortCountDropsBuffersAndHistory)
{
  HistoryChain chain(1);
  chain.block(8);
  // The count was 1 already, and setting it again still clears everything. Without that the next
  // block would see 8, the last sample of the one before.
  chain.probe.set_output_port_count(1);
  EXPECT_EQ(chain.probe.output_lengths, std::vector<int64_t>{0});
  EXPECT_EQ(chain.block(8), Signal{0.0});
}

TEST(TypedBuffers, SameTypeSourceWithEnoughHistoryIsReadInPlace)
{
  ValueSource<double> source({0.5, 0.25});
  ProbeFilter reader("reader", nullptr);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 0);

  reader.process_block(2);

  // Equal pointers show that no copy was made, and the input length of 0 that no buffer was set
  // aside for one.
  EXPECT_EQ(reader.input_arrays[0], source.output_array(0));
  EXPECT_EQ(reader.input_lengths, std::vector<int64_t>{0});
}

TEST(TypedBuffers, SourceWithLessHistoryThanTheReaderIsCopied)
{
  ValueSource<double> source(ramp(8));
  ProbeFilter reader("reader", nullptr, 1, 1, 2, 0);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 0);

  reader.process_block(8);
  EXPECT_EQ(reader.seen_input_history, (Signal{0.0, 0.0}));
  EXPECT_NE(reader.input_arrays[0], source.output_array(0));
  EXPECT_EQ(reader.input_arrays[0][7], 8.0);

  reader.process_block(3);
  EXPECT_EQ(reader.seen_input_history, (Signal{7.0, 8.0}));
  reader.process_block(3);
  // The block before was 1, 2, 3, so its end comes back and not the 7 and 8 of the longer first
  // block, which still lie further on in the buffer.
  EXPECT_EQ(reader.seen_input_history, (Signal{2.0, 3.0}));
  EXPECT_EQ(reader.input_lengths, std::vector<int64_t>{8});
}

// Writes 1, 2, 3 ... on port 0 and their negatives on port 1, and, when
// told, passes port 0's array on in place of port 1's.
class PassingFilter : public TypedBaseFilter<double>
{
public:
  // No inputs and two outputs, so it can head a chain.
  PassingFilter() : TypedBaseFilter<double>(0, 2) {}

  bool passing = false;
  using TypedBaseFilter<double>::output_arrays;

protected:
  void process_samples(int64_t size) override
  {
    for (int64_t i = 0; i < size; ++i)
    {
      output_arrays[0][i] = static_cast<double>(i + 1);
      output_arrays[1][i] = -static_cast<double>(i + 1);
    }
    if (passing)
    {
      // Called after both buffers are filled, so a test can tell the array passed on from the
      // port's own, which keeps the negatives.
      pass_on(1, output_arrays[0]);
    }
  }
};

TEST(TypedBuffers, APortPassesAnArrayOnForOneBlockAndKeepsItsOwnBuffer)
{
  PassingFilter source;
  // The first reader wants no history and can use the source's array directly. The second wants
  // one sample of it and has to copy, so it shows whether a copy also follows the array passed on.
  ProbeFilter in_place("in place", nullptr), copying("copying", nullptr, 1, 1, 1, 0);
  set_rates({&source, &in_place, &copying});
  in_place.connect_input(0, source, 1);
  copying.connect_input(0, source, 1);

  source.passing = true;
  in_place.process_block(3);
  copying.process_block(3);
  // Both kinds of reader see the array passed on; the port's own buffer
  // holds what the filter wrote there.
  EXPECT_EQ(source.output_array(1), source.output_array(0));
  EXPECT_EQ(in_place.input_arrays[0], source.output_array(0));
  EXPECT_EQ(Signal(copying.input_arrays[0], copying.input_arrays[0] + 3), (Signal{1.0, 2.0, 3.0}));
  EXPECT_EQ(Signal(source.output_arrays[1], source.output_arrays[1] + 3), (Signal{-1.0, -2.0, -3.0}));

  // The next block shows the port's own buffer again.
  source.passing = false;
  // Nothing undoes the passing by hand: a block that does not call pass_on is enough to bring back
  // the port's own array.
  in_place.process_block(3);
  EXPECT_EQ(source.output_array(1), source.output_arrays[1]);
  EXPECT_EQ(Signal(in_place.input_arrays[0], in_place.input_arrays[0] + 3), (Signal{-1.0, -2.0, -3.0}));
}

// Sends the values through a source of their own type and returns what a reader of doubles finds
// in its input array.
template <typename SourceType>
Signal read_as_double(std::vector<SourceType> values)
{
  // Taken before the move below, which leaves the vector empty.
  const auto size = static_cast<int64_t>(values.size());
  ValueSource<SourceType> source(std::move(values));
  ProbeFilter reader("reader", nullptr);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 0);
  reader.process_block(size);
  return Signal(reader.input_arrays[0], reader.input_arrays[0] + size);
}

// Integers are divided by the size of their lowest value, so int16_t -32768 becomes -1 and 32767
// falls just short of 1. Floating-point samples are neither scaled nor clipped: -2.5 stays -2.5.
TEST(TypedBuffers, SourcesOfEverySampleTypeAreConvertedToDouble)
{
  EXPECT_EQ(read_as_double<int16_t>({-32768, 16384, 32767}), (Signal{-1.0, 0.5, 32767.0 / 32768.0}));
  EXPECT_EQ(read_as_double<int32_t>({1073741824, std::numeric_limits<int32_t>::min()}), (Signal{0.5, -1.0}));
  EXPECT_EQ(read_as_double<int64_t>({std::numeric_limits<int64_t>::min(), int64_t{1} << 62}), (Signal{-1.0, 0.5}));
  EXPECT_EQ(read_as_double<float>({0.1f, -2.5f}), (Signal{static_cast<double>(0.1f), -2.5}));
  EXPECT_EQ(read_as_double<double>({0.1, -2.5}), (Signal{0.1, -2.5}));
}

TEST(TypedBuffers, SourceOfUnknownTypeWritesNothing)
{
  // Its samples are ordinary doubles; only the type code is one that the reader does not know.
  struct Unknown : ValueSource<double>
  {
    Unknown() : ValueSource<double>({5.0, 6.0}) {}
    int32_t sample_type_code() const override { return 9; }
  } source;
  ProbeFilter reader("reader", nullptr);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 0);

  reader.process_block(2);

  // The input buffer is set up for the block all the same and stays at zero, so the reader gets
  // silence and not the source's 5 and 6.
  EXPECT_EQ(reader.input_lengths, std::vector<int64_t>{2});
  EXPECT_EQ(Signal(reader.input_arrays[0], reader.input_arrays[0] + 2), (Signal{0.0, 0.0}));
}

TEST(TypedBuffers, OverflowingBlockSizeFailsAndKeepsTheBuffers)
{
  HistoryChain chain(1);
  chain.block(8);
  // A quarter of the maximum is 2^61 - 1 samples. One history sample more makes 2^61, and at eight
  // bytes each that is 2^64 bytes, which wraps to 0 in a 64-bit size.
  EXPECT_THROW(chain.block(std::numeric_limits<int64_t>::max() / 4), std::bad_alloc);
  EXPECT_EQ(chain.probe.output_lengths, std::vector<int64_t>{8});
  // The history is still the end of the block before the failure.
  EXPECT_EQ(chain.block(8), Signal{8.0});
}

TEST(SampleConversion, OffsetAndStridePickEveryNthSample)
{
  const int16_t interleaved[] = {0, 16384, 0, -16384, 0, 8192};
  double converted[3] = {};
  // Three samples from index 1 in steps of 2: indices 1, 3 and 5, as when one channel is taken out
  // of interleaved stereo. They are scaled by 1/32768 on the way.
  convert_samples(interleaved, converted, 3, 1, 2);
  EXPECT_EQ(Signal(converted, converted + 3), (Signal{0.5, -0.5, 0.25}));

  const double source[] = {1.0, 2.0, 3.0, 4.0};
  double copied[2] = {};
  convert_samples(source, copied, 2, 1, 2);
  EXPECT_EQ(Signal(copied, copied + 2), (Signal{2.0, 4.0}));
}
} // namespace
} // namespace Varo::Testing
