// One rule for the processing set-ups a host may ask for, and every product
// answering by it.
#include "plugin/binding/processing_setup.h"

#include "plugin/platform/module_resources.h"
#include "products/expander/binding/expander_vst3_plugin.h"
#include "products/expander/chain/varo_expander.h"
#include "products/gate/binding/gate_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Varo
{
namespace
{
// Both tests below walk the same rows, so a row added to the table is checked against the rule and
// against each product.
struct SetupCase
{
  const char* name;
  Vst::int32 sample_size;
  double rate;
  Vst::int32 block;
  Vst::tresult expected;
};

constexpr double infinity = std::numeric_limits<double>::infinity();

// The highest rate taken is 8 * 192000 = 1536000, and half a hertz more is refused. A bad rate or
// block gives kInvalidArgument, an unknown sample size kResultFalse; no row combines the two, so
// the table does not settle which answer comes first.
const SetupCase setup_cases[] = {
  {"single precision at 44.1 kHz", Vst::kSample32, 44100, 512, Vst::kResultOk},
  {"double precision at 48 kHz", Vst::kSample64, 48000, 1, Vst::kResultOk},
  {"a fractional rate", Vst::kSample64, 22050.5, 64, Vst::kResultOk},
  {"eight times 192 kHz", Vst::kSample32, 1536000, 4096, Vst::kResultOk},
  {"a longer block than any piece", Vst::kSample32, 48000, 1 << 20, Vst::kResultOk},
  {"past eight times 192 kHz", Vst::kSample32, 1536000.5, 512, Vst::kInvalidArgument},
  {"a rate that fits 32 bits but no interface", Vst::kSample64, 2147483647.0, 512, Vst::kInvalidArgument},
  {"below 1 Hz", Vst::kSample32, 0.99, 512, Vst::kInvalidArgument},
  {"no rate", Vst::kSample32, 0, 512, Vst::kInvalidArgument},
  {"a negative rate", Vst::kSample64, -44100, 512, Vst::kInvalidArgument},
  {"an infinite rate", Vst::kSample64, infinity, 512, Vst::kInvalidArgument},
  {"a rate that is not a number", Vst::kSample64, std::nan(""), 512, Vst::kInvalidArgument},
  {"no samples per block", Vst::kSample32, 48000, 0, Vst::kInvalidArgument},
  {"a negative block", Vst::kSample32, 48000, -1, Vst::kInvalidArgument},
  {"an unknown sample size", 2, 48000, 512, Vst::kResultFalse},
  {"a negative sample size", -1, 48000, 512, Vst::kResultFalse},
};

TEST(ProcessingSetup, OneRuleTellsWhatToTakeWhatToRefuseAndHowLongAPieceIs)
{
  for (const SetupCase& row : setup_cases)
  {
    SCOPED_TRACE(row.name);
    // ProcessSetup takes the block before the rate, the reverse of their order in a row.
    const Vst::ProcessSetup setup{Vst::kRealtime, row.sample_size, row.block, row.rate};
    EXPECT_EQ(CheckSetup(setup), row.expected);
    // A piece length is asked for just where the set-up was accepted.
    if (row.expected == Vst::kResultOk)
    {
      // Blocks are capped, not refused: 4096 stays 4096, while 1 << 20 gives 65536.
      EXPECT_EQ(PieceSize(setup), std::min(row.block, 65536));
    }
  }
}

TEST(ProcessingSetup, EveryProductAnswersByTheRule)
{
  // adopt takes over the reference each new object starts with, so the array is the sole owner.
  const Ptr<Vst::IAudioProcessor> products[] = {
    Ptr<Vst::IAudioProcessor>::adopt(new Vst3Plugin(std::make_unique<VaroExpander>(ModuleResources()))),
    Ptr<Vst::IAudioProcessor>::adopt(new GatePlugin()),
  };
  for (const Ptr<Vst::IAudioProcessor>& product : products)
  {
    // One instance meets all the rows in turn, so the refusals come after set-ups it has already
    // accepted.
    for (const SetupCase& row : setup_cases)
    {
      SCOPED_TRACE(row.name);
      Vst::ProcessSetup setup{Vst::kRealtime, row.sample_size, row.block, row.rate};
      EXPECT_EQ(product->setupProcessing(setup), row.expected);
    }
    // Covers the two known sizes and one value on either side.
    for (Vst::int32 size = -1; size <= 2; ++size)
    {
      EXPECT_EQ(product->canProcessSampleSize(size), IsSampleSize(size) ? Vst::kResultOk : Vst::kResultFalse);
    }
  }
}
} // namespace
} // namespace Varo
