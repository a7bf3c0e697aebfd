/*
 * Decides which processing set-ups a plug-in accepts and how long its pieces of a block are.
 */
#include "plugin/binding/processing_setup.h"

#include "plugin/binding/block_conversion.h"

#include <algorithm>

namespace Varo
{
bool IsSampleSize(Vst::int32 size)
{
  return size == Vst::kSample32 || size == Vst::kSample64;
}

bool IsUsableSampleRate(double rate)
{
  // NaN fails both comparisons and is refused too.
  return rate >= 1.0 && rate <= 1536000.0;
}

Vst::tresult CheckSetup(const Vst::ProcessSetup& setup)
{
  if (!IsSampleSize(setup.symbolicSampleSize))
  {
    return Vst::kResultFalse;
  }
  if (!IsUsableSampleRate(setup.sampleRate) || setup.maxSamplesPerBlock <= 0)
  {
    return Vst::kInvalidArgument;
  }
  return Vst::kResultOk;
}

Vst::int32 PieceSize(const Vst::ProcessSetup& setup)
{
  // An announced 512 stays 512; 1000000 becomes 65536. The result is positive only for a set-up
  // CheckSetup accepts.
  return std::min(setup.maxSamplesPerBlock, largest_block_piece);
}
} // namespace Varo
