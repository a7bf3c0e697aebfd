#include "products/expander/blackbox/expander_fixture.h"

#include "products/expander/chain/expander_chain.h"
#include "support/guarded_array.h"
#include "support/mono_block.h"

#include <algorithm>

namespace Varo::Testing
{
namespace
{
constexpr size_t frames = 512;

// One block whose arrays end where the host's memory ends: a plug-in that
// reads or writes one element too far faults.
template <typename Sample>
struct GuardedBlock : MonoBlock<Sample, GuardedArray<Sample>>
{
  GuardedBlock() : MonoBlock<Sample, GuardedArray<Sample>>(frames) {}
};

class SampleSizeTest : public ExpanderTest
{
protected:
  void SetUpProcessing(Vst::int32 sample_size)
  {
    Vst::SpeakerArrangement mono = Vst::kMono;
    ASSERT_EQ(processor().setBusArrangements(&mono, 1, &mono, 1), Vst::kResultOk);
    Vst::ProcessSetup setup{Vst::kRealtime, sample_size, static_cast<Vst::int32>(frames), 44100};
    ASSERT_EQ(processor().setupProcessing(setup), Vst::kResultOk);
    ASSERT_EQ(component().activateBus(Vst::kAudio, Vst::kOutput, 0, 1), Vst::kResultOk);
  }

  // The chain's output for the block's input, in the block's own sample type.
  template <typename Sample>
  static std::vector<Sample> Expected(const GuardedBlock<Sample>& block)
  {
    const std::vector<double> input(block.input.samples().begin(), block.input.samples().end());
    std::vector<double> output(input.size());
    ExpanderChain chain;
    chain.apply({});
    chain.process(input.data(), output.data(), static_cast<int64_t>(output.size()));
    return std::vector<Sample>(output.begin(), output.end());
  }

  template <typename Sample>
  static std::vector<Sample> Output(const GuardedBlock<Sample>& block)
  {
    return std::vector<Sample>(block.output.samples().begin(), block.output.samples().end());
  }

  template <typename Sample>
  static void FillWithBursts(GuardedBlock<Sample>& block)
  {
    const std::vector<double> input = Bursts(frames, 44100);
    std::copy(input.begin(), input.end(), block.input.data());
  }

  // A block of bursts in `Sample` comes out as the chain computes it.
  template <typename Sample>
  void ExpectTheChainsOutput()
  {
    GuardedBlock<Sample> block;
    FillWithBursts(block);
    ASSERT_EQ(processor().process(block.data), Vst::kResultOk);
    EXPECT_EQ(Output(block), Expected(block));
  }
};

// A block is read and written in the sample size it announces, whatever the
// set-up said: the arrays the host hands over are of that type and no longer.
TEST_F(SampleSizeTest, SinglePrecisionBlockAfterADoublePrecisionSetUp)
{
  SetUpProcessing(Vst::kSample64);
  ExpectTheChainsOutput<float>();
}

TEST_F(SampleSizeTest, DoublePrecisionBlockAfterASinglePrecisionSetUp)
{
  SetUpProcessing(Vst::kSample32);
  ExpectTheChainsOutput<double>();
}

TEST_F(SampleSizeTest, BypassedBlocksAreCopiedInTheirOwnSize)
{
  SetUpProcessing(Vst::kSample64);
  GuardedBlock<float> block;
  FillWithBursts(block);
  Ptr<ParameterChanges> bypass = MakeObject<ParameterChanges>(1, 1);
  bypass->AddChange(bypass_id, 0, 1.0);
  block.data.inputParameterChanges = bypass.get();
  ASSERT_EQ(processor().process(block.data), Vst::kResultOk);
  EXPECT_EQ(Output(block), std::vector<float>(block.input.samples().begin(), block.input.samples().end()));
}
} // namespace
} // namespace Varo::Testing
