/*
 * Pins down how the filter graph answers a request. Calling process_block on the last filter pulls
 * samples through its connected inputs, so sources run before their readers, and a source shared
 * by several readers runs once per request. ProbeFilter writes name:size to the log when it
 * computes, which makes order, block size and repeated work visible in one comparison. Other tests
 * cover what happens to links and requests when ports or rates do not fit.
 */
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Varo::Testing
{
namespace
{
using Log = std::vector<std::string>;

TEST(FilterGraph, SourceReadTwiceByOneFilterIsComputedOnce)
{
  Log log;
  // The two numbers after the log are the input and output port counts; without them a probe has
  // one of each.
  ProbeFilter source("source", &log, 0, 1);
  ProbeFilter reader("reader", &log, 2, 1);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 0);
  reader.connect_input(1, source, 0);

  reader.process_block(8);
  reader.process_block(8);

  // The source appears again for the second request: its result is shared within a request, not
  // kept for the next one.
  EXPECT_EQ(log, (Log{"source:8", "reader:8", "source:8", "reader:8"}));
}

TEST(FilterGraph, DiamondComputesSharedSourceOnceBeforeBothReaders)
{
  Log log;
  ProbeFilter shared("shared", &log, 0, 1);
  ProbeFilter left("left", &log);
  ProbeFilter right("right", &log);
  ProbeFilter sink("sink", &log, 2, 1);
  set_rates({&shared, &left, &right, &sink});
  left.connect_input(0, shared, 0);
  right.connect_input(0, shared, 0);
  sink.connect_input(0, left, 0);
  sink.connect_input(1, right, 0);

  // Both left and right need shared, but it must advance by only one block, or they would read
  // different samples.
  sink.process_block(4);

  EXPECT_EQ(log, (Log{"shared:4", "left:4", "right:4", "sink:4"}));
}

TEST(FilterGraph, SourceReachedThroughAnotherReaderComesFirst)
{
  // S reads A and B, and A reads B: B, then A, then S.
  Log log;
  ProbeFilter b("B", &log, 0, 1);
  ProbeFilter a("A", &log);
  ProbeFilter s("S", &log, 2, 1);
  set_rates({&a, &b, &s});
  // B is reached by two paths, and A needs its samples first; running the inputs of S without
  // following A's own input would put A ahead of B.
  s.connect_input(0, a, 0);
  s.connect_input(1, b, 0);
  a.connect_input(0, b, 0);

  s.process_block(3);

  EXPECT_EQ(log, (Log{"B:3", "A:3", "S:3"}));
}

TEST(FilterGraph, RequestOfSizeZeroVisitsEveryFilterInOrder)
{
  Log log;
  ProbeFilter source("source", &log, 0, 1);
  ProbeFilter middle("middle", &log, 1, 1, 0, 1);
  ProbeFilter sink("sink", &log);
  set_rates({&source, &middle, &sink});
  middle.connect_input(0, source, 0);
  sink.connect_input(0, middle, 0);

  // A size of 0 is passed along the chain and not cut short, so the filters are still visited.
  sink.process_block(0);

  EXPECT_EQ(log, (Log{"source:0", "middle:0", "sink:0"}));
  EXPECT_EQ(middle.output_lengths, (std::vector<int64_t>{0}));
}

TEST(FilterGraph, ChainWithoutRatesFailsBeforeComputingAnything)
{
  Log log;
  ProbeFilter source("source", &log, 0, 1);
  ProbeFilter sink("sink", &log);
  sink.connect_input(0, source, 0);

  EXPECT_EQ(message_of<std::runtime_error>([&] { sink.process_block(4); }),
            "Output sampling rate is 0, must be non 0 to compute the needed size for filters processing");
  EXPECT_TRUE(log.empty());
}

TEST(FilterGraph, UnconnectedPortIsReportedAfterThePortsBeforeItWerePulled)
{
  Log log;
  ProbeFilter source("source", &log, 0, 1);
  ProbeFilter sink("sink", &log, 2, 1);
  set_rates({&source, &sink});
  sink.connect_input(0, source, 0);

  // Ports are pulled in order, so the source of port 0 has already run when port 1 turns out to be
  // unconnected; the sink itself does not run.
  EXPECT_EQ(message_of<std::runtime_error>([&] { sink.process_block(4); }), "Input port 1 is not connected");
  EXPECT_EQ(log, (Log{"source:4"}));

  // The failed request leaves nothing stuck: once connected, the next one works.
  sink.connect_input(1, source, 0);
  sink.process_block(4);
  EXPECT_EQ(log, (Log{"source:4", "source:4", "sink:4"}));
}

TEST(FilterGraph, ConnectRejectsMissingPortsAndKeepsTheOldLink)
{
  ValueSource<double> first({1.0});
  ValueSource<double> second({2.0});
  ProbeFilter reader("reader", nullptr, 2, 1);
  set_rates({&first, &second, &reader});
  reader.connect_input(0, first, 0);
  reader.connect_input(1, first, 0);

  struct Case
  {
    int32_t input_port;
    int32_t source_port;
    const char* message;
  };
  // The last case has both ports wrong and expects the output port message: the source's port is
  // checked first.
  for (const Case& bad :
       {Case{5, 0, "Input port doesn't exist for this filter"}, Case{-1, 0, "Input port doesn't exist for this filter"},
        Case{0, 2, "Output port does not exist for this filter"},
        Case{0, -1, "Output port does not exist for this filter"},
        Case{9, 9, "Output port does not exist for this filter"}})
  {
    SCOPED_TRACE(testing::Message() << bad.input_port << " <- " << bad.source_port);
    EXPECT_EQ(message_of<std::runtime_error>([&] { reader.connect_input(bad.input_port, second, bad.source_port); }),
              bad.message);
  }

  // Both ports still read `first`: 1 + 1, not 1 + 2.
  ProbeFilter sink("sink", nullptr);
  set_rates({&sink});
  sink.connect_input(0, reader, 0);
  sink.process_block(1);
  EXPECT_EQ(sink.input_arrays[0][0], 2.0);
}

TEST(FilterGraph, ConnectWithDifferentRatesThrowsButKeepsTheLink)
{
  ValueSource<double> source({0.25});
  ProbeFilter sink("sink", nullptr);
  source.set_input_rate(48000);
  sink.set_input_rate(44100);

  // The link is made although the call throws, so a caller that catches the exception has a
  // connected filter.
  EXPECT_EQ(message_of<std::runtime_error>([&] { sink.connect_input(0, source, 0); }),
            "Input sample rate from this filter must be equal to the output sample rate of the connected filter");

  sink.process_block(1);
  EXPECT_EQ(sink.input_arrays[0][0], 0.25);
}

TEST(FilterGraph, FirstInputRateSetsBothRatesLaterOnlyTheInputRate)
{
  ProbeFilter filter("filter", nullptr);
  filter.set_input_rate(44100);
  EXPECT_EQ(filter.get_input_rate(), 44100);
  EXPECT_EQ(filter.get_output_rate(), 44100);

  filter.set_input_rate(22050);
  EXPECT_EQ(filter.get_input_rate(), 22050);
  EXPECT_EQ(filter.get_output_rate(), 44100);

  filter.set_output_rate(96000);
  EXPECT_EQ(filter.get_output_rate(), 96000);
}

TEST(FilterGraph, RateChangeHookRunsOncePerSetterCall)
{
  struct Counting : ProbeFilter
  {
    Counting() : ProbeFilter("counting", nullptr) {}
    void on_rate_change() override { ++changes; }
    int changes = 0;
  } filter;

  filter.set_input_rate(44100);
  filter.set_output_rate(44100);
  // The first call sets both rates but still runs the hook once: 1 + 1 = 2.
  EXPECT_EQ(filter.changes, 2);
}

TEST(FilterGraph, SourcesAreAskedForProportionallyFewerSamples)
{
  Log log;
  ProbeFilter source("source", &log, 0, 1);
  ProbeFilter upsampler("upsampler", &log);
  source.set_input_rate(22050);
  upsampler.set_input_rate(22050);
  upsampler.set_output_rate(44100);
  upsampler.connect_input(0, source, 0);

  // 7 * 22050 / 44100 = 3.5, and the fraction is dropped, so the source is asked for 3 samples.
  upsampler.process_block(7);

  EXPECT_EQ(log, (Log{"source:3", "upsampler:7"}));
}

TEST(FilterGraph, InputPortCountChangeKeepsOrDropsLinks)
{
  ValueSource<double> source({0.5});
  ProbeFilter reader("reader", nullptr, 2, 1);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 0);
  reader.connect_input(1, source, 0);

  reader.set_input_port_count(3);
  EXPECT_EQ(reader.get_input_port_count(), 3);
  // Naming port 2 shows that the links of ports 0 and 1 outlived the growth, as ports are pulled
  // from 0 up.
  EXPECT_EQ(message_of<std::runtime_error>([&] { reader.process_block(1); }), "Input port 2 is not connected");

  // Shrinking drops the links at the end; port 0 keeps its source and needs no new connection.
  reader.set_input_port_count(1);
  reader.process_block(1);
  EXPECT_EQ(reader.input_arrays.size(), 1u);
  EXPECT_EQ(reader.input_arrays[0][0], 0.5);
}

TEST(FilterGraph, LinkToAnOutputPortThatNoLongerExistsIsNotPulled)
{
  Log log;
  ProbeFilter source("source", &log, 0, 2);
  ProbeFilter reader("reader", &log);
  set_rates({&source, &reader});
  reader.connect_input(0, source, 1);
  // The link to port 1 now points past the source's last port; it counts as unconnected, and the
  // source is not run.
  source.set_output_port_count(1);

  EXPECT_EQ(message_of<std::runtime_error>([&] { reader.process_block(1); }), "Input port 0 is not connected");
  EXPECT_TRUE(log.empty());
}
} // namespace
} // namespace Varo::Testing
