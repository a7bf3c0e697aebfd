// The audio thread's side of the contract: the output does not depend on how
// a host splits the signal into blocks, refused blocks change nothing, and
// nothing is allocated or waited for from the first block on.
#include "contract/module_contract.h"

#include "support/block_splits.h"
#include "support/guarded_array.h"
#include "support/mono_block.h"
#include "support/real_time_checks.h"
#include "support/test_signals.h"

#include <xmmintrin.h>

namespace Varo::Testing
{
namespace
{
using ProcessingContract = ModuleContract;

constexpr double rate = 44100;

// One array per channel.
using Channels = std::vector<std::vector<double>>;

// Renders the same signal once for each split and compares the outputs, so anything a module works
// out per block instead of per sample shows up.
TEST_P(ProcessingContract, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const int channels = module().main_channels;
  Channels input;
  for (int channel = 0; channel < channels; ++channel)
  {
    input.push_back(Bursts(20000, rate, 7 + static_cast<unsigned>(channel)));
  }
  const auto render = [&](const BlockSizes& sizes)
  {
    // Each split starts from a new instance; otherwise the state left by one rendering would
    // colour the next.
    PluginInstance fresh(ModuleOf(contract()));
    fresh.Initialize();
    // The maximum block is the whole signal, 20000 samples, so every split fits the set-up, even a
    // single block.
    AudioProcessing processing(fresh, {rate, 20000, Vst::kSample64}, BusPlan::Main(channels));
    Channels output(input.size(), std::vector<double>(input[0].size()));
    ForEachBlock(input[0].size(), sizes,
                 [&](std::size_t done, std::size_t size)
                 {
                   std::vector<const double*> in;
                   std::vector<double*> out;
                   for (std::size_t channel = 0; channel < input.size(); ++channel)
                   {
                     // Both pointers move on by the samples already done, so the blocks together
                     // fill the output without a gap.
                     in.push_back(input[channel].data() + done);
                     out.push_back(output[channel].data() + done);
                   }
                   EXPECT_EQ(processing.Process(static_cast<Vst::int32>(size), in, out), Vst::kResultOk);
                 });
    return output;
  };
  ExpectTheSameForEverySplit(render, {20000});
}

// One block whose arrays end where the host's memory ends: a plug-in that
// reads or writes one element too far faults.
template <typename Sample>
struct GuardedBlock : MonoBlock<Sample, GuardedArray<Sample>>
{
  explicit GuardedBlock(std::size_t frames) : MonoBlock<Sample, GuardedArray<Sample>>(frames) {}
};

// A block a module must refuse, changing nothing: neither the host's output
// nor a setting the block carries.
struct RefusedBlock
{
  const char* name;
  Vst::int32 set_up_size;
  Vst::int32 block_size;
  Vst::int32 samples;
  Vst::int32 symbolic_size;
};

// Sends one block that must be refused, then checks the answer and the output. The caller checks
// the settings, because it holds the controller and the saved state.
template <typename Sample>
void ExpectRefusedUntouched(Vst::IAudioProcessor& processor, const RefusedBlock& test, Vst::ParamID id)
{
  // Sized by `block_size` and not by `samples`, which may be negative and would become a huge
  // number when converted.
  GuardedBlock<Sample> block(static_cast<std::size_t>(test.block_size));
  std::fill_n(block.input.data(), test.block_size, Sample(0.5));
  // -3 differs from the input's 0.5 and from silence, so copying, clearing or processing would
  // each be noticed.
  std::fill_n(block.output.data(), test.block_size, Sample(-3));
  block.data.numSamples = test.samples;
  block.data.symbolicSampleSize = test.symbolic_size;
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(1, 1);
  // The block carries a change to 0.9 at its first sample; a module that reads automation before
  // it checks the block would take it.
  changes->AddChange(id, 0, 0.9);
  block.data.inputParameterChanges = changes.get();
  EXPECT_EQ(processor.process(block.data), Vst::kInvalidArgument);
  EXPECT_EQ(std::vector<Sample>(block.output.samples().begin(), block.output.samples().end()),
            std::vector<Sample>(static_cast<std::size_t>(test.block_size), Sample(-3)));
}

TEST_P(ProcessingContract, RefusedBlocksLeaveTheOutputAndTheSettingsAlone)
{
  // 32-bit samples are size 0 and 64-bit samples size 1, so 2 and -1 are the nearest values that
  // name no size.
  const RefusedBlock cases[] = {
    {"a negative sample count", Vst::kSample64, 128, -5, Vst::kSample64},
    {"an unknown sample size", Vst::kSample64, 512, 512, 2},
    {"a negative sample size", Vst::kSample64, 512, 512, -1},
  };
  const Vst::ParamID id = module().automated[1];
  for (const RefusedBlock& test : cases)
  {
    SCOPED_TRACE(test.name);
    PluginInstance fresh(ModuleOf(contract()));
    fresh.Initialize();
    AudioProcessing processing(fresh, {rate, 512, test.set_up_size}, BusPlan::Main(1));
    // Chooses the half by the same rule as State, which cannot be used here because it reads the
    // fixture's instance and not this fresh one.
    const std::vector<std::uint8_t> before =
      module().state_side == StateSide::controller ? SavedBytes(*fresh.controller()) : SavedBytes(*fresh.component());
    if (test.symbolic_size == Vst::kSample64)
    {
      ExpectRefusedUntouched<double>(*fresh.processor(), test, id);
    }
    else
    {
      // Blocks of unknown size hold floats. 512 of them take 2048 bytes, so a module that took
      // them for doubles would run into the guard.
      ExpectRefusedUntouched<float>(*fresh.processor(), test, id);
    }
    EXPECT_NE(fresh.controller()->getParamNormalized(id), 0.9);
    // The next block, which the module takes, shows no setting changed.
    std::vector<double> silence(64, 0.0);
    // Input and output are the same array, so this block is also processed in place.
    const double* in = silence.data();
    double* out = silence.data();
    EXPECT_EQ(processing.Process(64, {&in, 1}, {&out, 1}), Vst::kResultOk);
    EXPECT_EQ(module().state_side == StateSide::controller ? SavedBytes(*fresh.controller())
                                                           : SavedBytes(*fresh.component()),
              before);
  }
}

// From the very first block after the set-up, with the automation each
// module's row gives.
TEST_P(ProcessingContract, NothingIsAllocatedAndNothingWaitedForFromTheFirstBlock)
{
  // The check sees only allocations made through this program's allocator, so it would pass there
  // without showing anything.
  if (Vst::kComIdLayout)
  {
    GTEST_SKIP() << "the Windows module has its own allocator, out of this program's sight";
  }
  const RealTimeRun& run = contract().real_time;
  AudioProcessing processing(instance, {run.sample_rate, run.max_block, run.sample_size}, run.plan);
  // Lists, buffers and pointer tables are all made before the measured part, so that building them
  // is not counted against the plug-in.
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(32, 8);
  Ptr<ParameterChanges> reported = MakeObject<ParameterChanges>(32, 8);
  const std::vector<float> signal = run.signal(static_cast<std::size_t>(run.max_block));
  std::vector<std::vector<float>> buffers(processing.input_channels(), signal);
  std::vector<const float*> inputs;
  for (const std::vector<float>& buffer : buffers)
  {
    inputs.push_back(buffer.data());
  }
  // In place: the main outputs are the main inputs' arrays.
  std::vector<float*> outputs;
  for (std::size_t channel = 0; channel < processing.output_channels(); ++channel)
  {
    // Requires that a plan has no more output channels than input channels. The buffers are not
    // refilled, so each block takes in what the one before wrote.
    outputs.push_back(buffers[channel].data());
  }
  ExpectNoAllocationOrWait(
    [&]
    {
      for (int block = 0; block < run.blocks; ++block)
      {
        // Emptied for every block, or the changes of earlier blocks would be sent again.
        changes->Clear();
        reported->Clear();
        run.automate(*changes, block);
        // Growing blocks hold 1, 2, 3 samples and so on; with a maximum of 512, block 511 is the
        // first of full size.
        const Vst::int32 frames = run.growing_blocks ? std::min(block + 1, run.max_block) : run.max_block;
        processing.Process(frames, inputs, outputs, changes.get(), run.output_changes ? reported.get() : nullptr);
      }
    });
}

TEST_P(ProcessingContract, LeavesTheHostsFloatingPointStateAsItWas)
{
  AudioProcessing processing(instance, {rate, 64, Vst::kSample64}, BusPlan::Main(1));
  std::vector<double> block = Bursts(64, rate);
  const double* in = block.data();
  double* out = block.data();
  const unsigned host_state = _mm_getcsr();
  constexpr unsigned flush_to_zero = 0x8000, denormals_are_zero = 0x0040;
  // The first state has both modes off; the second turns flush-to-zero on and leaves the other
  // mode as the host had it. A module that merely sets or clears the modes on its way out fails
  // one of them.
  for (unsigned state : {host_state & ~(flush_to_zero | denormals_are_zero), host_state | flush_to_zero})
  {
    _mm_setcsr(state);
    processing.Process(64, {&in, 1}, {&out, 1});
    // Compares the whole register, so the exception flags raised by the arithmetic have to be put
    // back as well.
    EXPECT_EQ(_mm_getcsr(), state);
  }
  // The register belongs to the thread, so later tests would otherwise run in the last mode tried.
  _mm_setcsr(host_state);
}

INSTANTIATE_TEST_SUITE_P(Modules, ProcessingContract, testing::ValuesIn(EveryModule()), ModuleName);
} // namespace
} // namespace Varo::Testing
