/*
 * Exercises the adapters that carry samples between plain arrays and the filter graph.
 * InPointerFilter plays an array out through its output ports and OutPointerFilter writes its
 * input ports into one, each in a planar or an interleaved layout. Both keep their position from
 * one block to the next, so the tests repeat process_block, or ask for more than the array holds,
 * to see what happens at its end.
 */
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

namespace Varo::Testing
{
namespace
{
// Reads both output ports of an input adapter through one two-port probe.
struct InputReader
{
  explicit InputReader(InPointerFilter<double>& adapter)
  {
    // A filter without a sampling rate throws when asked for a block, so both get one before the
    // first pull.
    set_rates({&adapter, &reader});
    reader.connect_input(0, adapter, 0);
    reader.connect_input(1, adapter, 1);
  }

  std::vector<Signal> block(int64_t size)
  {
    reader.process_block(size);
    return {Signal(reader.input_arrays[0], reader.input_arrays[0] + size),
            Signal(reader.input_arrays[1], reader.input_arrays[1] + size)};
  }

  ProbeFilter reader{"reader", nullptr, 2, 1};
};

TEST(ArrayAdapters, InputDeliversTheArrayThenZerosInBothLayouts)
{
  const double planar[] = {10, 11, 12, 13, 20, 21, 22, 23};
  const double interleaved[] = {10, 20, 11, 21, 12, 22, 13, 23};
  // The two sizes are rows, then columns: planar has 2 channel rows of 4 samples, interleaved 4
  // frame rows of 2 channels.
  InPointerFilter<double> planar_adapter(planar, 2, 4, false);
  InPointerFilter<double> interleaved_adapter(interleaved, 4, 2, true);

  for (InPointerFilter<double>* adapter : {&planar_adapter, &interleaved_adapter})
  {
    EXPECT_EQ(adapter->get_output_port_count(), 2);
    EXPECT_EQ(adapter->get_input_port_count(), 0);
    InputReader reader(*adapter);
    EXPECT_EQ(reader.block(3), (std::vector<Signal>{{10, 11, 12}, {20, 21, 22}}));
    // Three of the four samples are used up, so one is left and zeros fill the rest of the block.
    EXPECT_EQ(reader.block(3), (std::vector<Signal>{{13, 0, 0}, {23, 0, 0}}));
    EXPECT_EQ(reader.block(3), (std::vector<Signal>{{0, 0, 0}, {0, 0, 0}}));
  }
}

TEST(ArrayAdapters, AttachRewindsToTheNewArray)
{
  const double first[] = {1, 2};
  const double second[] = {7, 8, 9};
  InPointerFilter<double> adapter(first, 1, 2, false);
  ProbeFilter reader("reader", nullptr);
  set_rates({&adapter, &reader});
  reader.connect_input(0, adapter, 0);
  // Asking for 4 samples runs past the end of the 2-sample array, so 7 and 8 can only appear below
  // if attach rewinds.
  reader.process_block(4);

  adapter.attach(second, 3);
  reader.process_block(2);

  EXPECT_EQ(Signal(reader.input_arrays[0], reader.input_arrays[0] + 2), (Signal{7, 8}));
}

TEST(ArrayAdapters, InputWithoutArrayDeliversZeros)
{
  InPointerFilter<double> adapter(nullptr, 1, 0, false);
  ProbeFilter reader("reader", nullptr);
  set_rates({&adapter, &reader});
  reader.connect_input(0, adapter, 0);
  reader.process_block(5);
  EXPECT_EQ(Signal(reader.input_arrays[0], reader.input_arrays[0] + 5), Signal(5, 0.0));
}

TEST(ArrayAdapters, InterleavedLayoutTakesItsChannelsFromTheRowLength)
{
  InPointerFilter<double> input(nullptr, 7, 2, true);
  OutPointerFilter<double> output(nullptr, 7, 2, true);
  EXPECT_EQ(input.get_output_port_count(), 2);
  EXPECT_EQ(output.get_input_port_count(), 2);
}

TEST(ArrayAdapters, OutputStopsAtTheEndOfItsArray)
{
  ValueSource<double> source({1, 2, 3, 4, 5});
  ValueSource<double> other({6, 7, 8, 9, 10});
  // The extra element lies past the 2 rows of 3 and must keep its -1; samples 4, 5, 9 and 10 are
  // dropped.
  double planar[2 * 3 + 1];
  std::fill(std::begin(planar), std::end(planar), -1.0);
  OutPointerFilter<double> sink(planar, 2, 3, false);
  set_rates({&source, &other, &sink});
  sink.connect_input(0, source, 0);
  sink.connect_input(1, other, 0);

  sink.process_block(5);
  EXPECT_EQ(Signal(std::begin(planar), std::end(planar)), (Signal{1, 2, 3, 6, 7, 8, -1}));

  // Without a new attach there is no room left.
  std::fill(std::begin(planar), std::end(planar), -1.0);
  sink.process_block(5);
  EXPECT_EQ(Signal(std::begin(planar), std::end(planar)), Signal(7, -1.0));
}

TEST(ArrayAdapters, InterleavedOutputWritesFrameByFrame)
{
  ValueSource<double> left({1, 2, 3});
  ValueSource<double> right({4, 5, 6});
  double interleaved[5];
  std::fill(std::begin(interleaved), std::end(interleaved), -1.0);
  OutPointerFilter<double> sink(interleaved, 2, 2, true);
  set_rates({&left, &right, &sink});
  sink.connect_input(0, left, 0);
  sink.connect_input(1, right, 0);

  // Three frames are asked for but there is room for 2: 1, 4 and 2, 5 are stored, while 3 and 6
  // are dropped.
  sink.process_block(3);

  EXPECT_EQ(Signal(std::begin(interleaved), std::end(interleaved)), (Signal{1, 4, 2, 5, -1}));
}

TEST(ArrayAdapters, ChainFromInputToOutputCopiesTheSamples)
{
  const Signal input = {0.5, -0.25, 1.0, 0.0, 3.0};
  ProbeFilter pass("pass", nullptr);
  EXPECT_EQ(run_filter(pass, input, {2}), input);
}
} // namespace
} // namespace Varo::Testing
