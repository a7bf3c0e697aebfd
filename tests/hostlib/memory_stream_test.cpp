/*
 * Checks the in-memory stream through the calls a plug-in makes on it: write, read, seek and tell.
 * Bytes and position are compared after each kind of call, and a log of the calls shows how the
 * data was chunked. StreamFaults, handed over at construction, makes a stream fail on purpose, by
 * a byte limit, by refusing writes or by how it answers a short read.
 */
#include "hostlib/memory_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace
{
using Varo::MemoryStream;
using Varo::StreamCall;
using Varo::StreamFaults;

// Bytes 1, 2, 3 and so on. At the lengths used here none is zero and no two are equal, so a
// shifted or skipped byte shows up in a comparison.
std::vector<std::uint8_t> Counting(std::size_t length)
{
  std::vector<std::uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

TEST(MemoryStream, WhatIsWrittenReadsBackInTheSameChunks)
{
  auto stream = Varo::MakeObject<MemoryStream>();
  auto block = Counting(40);
  std::int32_t flag = 1;
  ASSERT_EQ(stream->write(block.data(), 40, nullptr), Vst::kResultOk);
  ASSERT_EQ(stream->write(&flag, 4, nullptr), Vst::kResultOk);
  Vst::int64 position = 0;
  ASSERT_EQ(stream->tell(&position), Vst::kResultOk);
  EXPECT_EQ(position, 44);
  ASSERT_EQ(stream->bytes().size(), 44u);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), stream->bytes().begin()));

  // Moves the position back to the start and keeps the bytes; without it the reads would begin at
  // 44, the end.
  stream->Rewind();
  std::vector<std::uint8_t> back(40);
  std::int32_t flag_back = 0;
  Vst::int32 read = 0;
  EXPECT_EQ(stream->read(back.data(), 40, &read), Vst::kResultOk);
  EXPECT_EQ(read, 40);
  EXPECT_EQ(stream->read(&flag_back, 4, nullptr), Vst::kResultOk);
  EXPECT_EQ(back, block);
  EXPECT_EQ(flag_back, 1);

  // The log has one entry for each of the two writes and two reads, in call order. The tell and
  // the Rewind in between leave no entry, hence 4.
  const std::vector<StreamCall>& calls = stream->calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, StreamCall::Kind::kWrite);
  EXPECT_EQ(calls[1].requested, 4);
  // The log records whether the caller passed a pointer for the byte count, as the first read did
  // and the second write did not.
  EXPECT_FALSE(calls[1].counter_given);
  EXPECT_EQ(calls[2].kind, StreamCall::Kind::kRead);
  EXPECT_TRUE(calls[2].counter_given);
  EXPECT_EQ(calls[3].moved, 4);
}

TEST(MemoryStream, ShortReadDeliversWhatThereIsAndAnswersAsConfigured)
{
  const struct
  {
    // The short_read_fails setting changes the result code alone. From position 36 of 40 bytes a
    // request for 8 moves 4 either way, answering kResultFalse or kResultOk. A request for nothing
    // on an empty stream is not short and succeeds even with the setting on.
    const char* name;
    std::size_t length;
    Vst::int64 start;
    Vst::int32 request;
    bool short_read_fails;
    Vst::tresult result;
    Vst::int32 moved;
  } cases[] = {
    {"whole read", 44, 0, 44, true, Vst::kResultOk, 44},
    {"short read as failure", 40, 36, 8, true, Vst::kResultFalse, 4},
    {"short read as success", 40, 36, 8, false, Vst::kResultOk, 4},
    {"at the end, failure", 40, 40, 4, true, Vst::kResultFalse, 0},
    {"at the end, success", 40, 40, 4, false, Vst::kResultOk, 0},
    {"past the end", 40, 50, 4, true, Vst::kResultFalse, 0},
    {"nothing asked", 0, 0, 0, true, Vst::kResultOk, 0},
  };
  for (const auto& entry : cases)
  {
    StreamFaults faults;
    faults.short_read_fails = entry.short_read_fails;
    auto stream = Varo::MakeObject<MemoryStream>(Counting(entry.length), faults);
    ASSERT_EQ(stream->seek(entry.start, Vst::kSeekSet, nullptr), Vst::kResultOk);
    // Filled with a value that Counting does not produce at these lengths. The byte right after
    // the delivered ones must still hold it, and 64 leaves room for that check after the longest
    // read, 44.
    std::vector<std::uint8_t> buffer(64, 0xEE);
    Vst::int32 moved = -1;
    EXPECT_EQ(stream->read(buffer.data(), entry.request, &moved), entry.result) << entry.name;
    EXPECT_EQ(moved, entry.moved) << entry.name;
    EXPECT_EQ(buffer[static_cast<std::size_t>(entry.moved)], 0xEE) << entry.name << ": wrote past the bytes read";
    // The position advances by what was delivered, not by what was asked: 36 + 4 = 40. A read that
    // starts past the end, at 50, leaves it at 50.
    EXPECT_EQ(stream->position(), std::max<Vst::int64>(entry.start, 0) + entry.moved) << entry.name;
  }
}

TEST(MemoryStream, FailsEveryByteAfterTheLimitReadsAndWritesTogether)
{
  StreamFaults faults;
  faults.fail_after_bytes = 10;
  auto stream = Varo::MakeObject<MemoryStream>(std::vector<std::uint8_t>{}, faults);
  auto bytes = Counting(16);
  Vst::int32 moved = -1;
  EXPECT_EQ(stream->write(bytes.data(), 8, &moved), Vst::kResultOk);
  EXPECT_EQ(moved, 8);
  // The first write used 8 of the 10 bytes allowed, so 2 of these 4 are still stored and counted
  // although the call fails. The next write finds the limit used up and moves nothing.
  EXPECT_EQ(stream->write(bytes.data() + 8, 4, &moved), Vst::kResultFalse);
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(stream->write(bytes.data(), 1, &moved), Vst::kResultFalse);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(stream->bytes(), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10));

  // Data is there, but the limit counts reads too.
  stream->Rewind();
  std::uint8_t buffer[4] = {};
  EXPECT_EQ(stream->read(buffer, 4, &moved), Vst::kResultFalse);
  EXPECT_EQ(moved, 0);
}

TEST(MemoryStream, LimitReachedExactlyByARequestStillSucceeds)
{
  StreamFaults faults;
  faults.fail_after_bytes = 40;
  auto stream = Varo::MakeObject<MemoryStream>(Counting(44), faults);
  std::uint8_t buffer[44] = {};
  // The request for 40 bytes uses up the limit of 40 and still succeeds. The stream has 4 more
  // bytes, but the next read fails.
  EXPECT_EQ(stream->read(buffer, 40, nullptr), Vst::kResultOk);
  EXPECT_EQ(stream->read(buffer + 40, 4, nullptr), Vst::kResultFalse);
  // The stream's byte here is 41, so a zero shows that the failed read did not touch the buffer.
  EXPECT_EQ(buffer[40], 0);
}

TEST(MemoryStream, RefusedWritesStoreNothing)
{
  StreamFaults faults;
  faults.refuse_writes = true;
  auto stream = Varo::MakeObject<MemoryStream>(std::vector<std::uint8_t>{}, faults);
  double value = 10.0;
  Vst::int32 moved = -1;
  EXPECT_EQ(stream->write(&value, 8, &moved), Vst::kResultFalse);
  EXPECT_EQ(moved, 0);
  EXPECT_TRUE(stream->bytes().empty());
  EXPECT_EQ(stream->position(), 0);
}

TEST(MemoryStream, SeekMovesFromEachOriginAndRefusesBeforeTheStart)
{
  const struct
  {
    // Each case starts from position 20 in 44 bytes. Two back from there is 18 and four back from
    // the end is 40. Seeking past the end to 100 is allowed, but 20 - 21 = -1 is refused, as is
    // the unknown mode 3, and a refusal leaves the position at 20.
    Vst::int64 pos;
    Vst::int32 mode;
    Vst::tresult result;
    Vst::int64 position;
  } cases[] = {
    {5, Vst::kSeekSet, Vst::kResultOk, 5},
    {-2, Vst::kSeekCurrent, Vst::kResultOk, 18},
    {-4, Vst::kSeekEnd, Vst::kResultOk, 40},
    {0, Vst::kSeekEnd, Vst::kResultOk, 44},
    {100, Vst::kSeekSet, Vst::kResultOk, 100},
    {-1, Vst::kSeekSet, Vst::kInvalidArgument, 20},
    {-21, Vst::kSeekCurrent, Vst::kInvalidArgument, 20},
    {0, 3, Vst::kInvalidArgument, 20},
  };
  for (const auto& entry : cases)
  {
    auto stream = Varo::MakeObject<MemoryStream>(Counting(44));
    ASSERT_EQ(stream->seek(20, Vst::kSeekSet, nullptr), Vst::kResultOk);
    Vst::int64 result = -1;
    EXPECT_EQ(stream->seek(entry.pos, entry.mode, &result), entry.result) << entry.pos << " " << entry.mode;
    EXPECT_EQ(stream->position(), entry.position) << entry.pos << " " << entry.mode;
    // What a refused seek writes to its result is left open here.
    if (entry.result == Vst::kResultOk)
    {
      EXPECT_EQ(result, entry.position);
    }
  }
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros)
{
  auto stream = Varo::MakeObject<MemoryStream>(Counting(2));
  std::uint8_t byte = 0xAB;
  // Two past the end of 2 bytes is position 4, so offsets 2 and 3 become the zeros and the new
  // byte lands at offset 4.
  ASSERT_EQ(stream->seek(2, Vst::kSeekEnd, nullptr), Vst::kResultOk);
  ASSERT_EQ(stream->write(&byte, 1, nullptr), Vst::kResultOk);
  EXPECT_EQ(stream->bytes(), (std::vector<std::uint8_t>{1, 2, 0, 0, 0xAB}));
}

TEST(MemoryStream, RejectsBadArguments)
{
  auto stream = Varo::MakeObject<MemoryStream>(Counting(4));
  std::uint8_t buffer[4] = {};
  Vst::int32 moved = -1;
  EXPECT_EQ(stream->read(buffer, -1, &moved), Vst::kInvalidArgument);
  // Started at -1, so the count is set to zero even when the arguments are refused.
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(stream->read(nullptr, 4, nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(stream->write(nullptr, 4, nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(stream->tell(nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(stream->position(), 0);
}
} // namespace
