/*
 * Narrows the general audio processing to one input and one output channel. Both public overloads
 * lead to one template, which checks the lengths, wraps each block in a one-entry channel list and
 * passes it on with the parameter changes.
 */
#include "hostlib/mono_processing.h"

#include "hostlib/host_error.h"

#include <limits>

namespace Varo
{
MonoProcessing::MonoProcessing(PluginInstance& instance, const ProcessingSetup& setup)
  : processing(instance, setup, BusPlan::Main(1))
{
}

template <typename Sample>
Vst::tresult MonoProcessing::ProcessBlock(std::span<const Sample> input, std::span<Sample> output,
                                          Vst::IParameterChanges* changes)
{
  if (input.size() != output.size())
  {
    throw HostError("Input and output blocks of different lengths");
  }
  // Guards the cast to a 32-bit count below: a block of 2147483648 samples would otherwise turn
  // into a negative length.
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<Vst::int32>::max()))
  {
    throw HostError("A block longer than the announced maximum");
  }
  // The channel lists sit on the stack and last until Process returns, which spares the audio path
  // an allocation.
  const Sample* const inputs[] = {input.data()};
  Sample* const outputs[] = {output.data()};
  return processing.Process(static_cast<Vst::int32>(input.size()), std::span<const Sample* const>(inputs),
                            std::span<Sample* const>(outputs), changes);
}

Vst::tresult MonoProcessing::Process(std::span<const float> input, std::span<float> output,
                                     Vst::IParameterChanges* changes)
{
  return ProcessBlock(input, output, changes);
}

Vst::tresult MonoProcessing::Process(std::span<const double> input, std::span<double> output,
                                     Vst::IParameterChanges* changes)
{
  return ProcessBlock(input, output, changes);
}
} // namespace Varo
