/*
 * Brings up one plug-in instance for a mono channel, restores its state, lays the chosen values
 * over it and then passes blocks through. The controller learns the values during construction,
 * while the processor gets them as changes with the first Process call only. Whether single_input
 * is empty decides the precision for the instance's whole life.
 */
#include "tools/varo_render/expander_instance.h"

#include "tools/hostlib/host_error.h"
#include "tools/hostlib/memory_stream.h"
#include "tools/varo_render/user_error.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Varo
{
namespace
{
// Called from the constructor's initialiser list, so that the instance is initialised before
// `processing` is built on it. That relies on `instance` being declared before `processing`.
PluginInstance& Initialized(PluginInstance& instance)
{
  instance.Initialize();
  if (instance.controller() == nullptr)
  {
    throw HostError("The plug-in has no edit controller to take its settings");
  }
  return instance;
}

std::string Number(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
} // namespace

ExpanderInstance::ExpanderInstance(std::shared_ptr<const Module> module, const ProcessingSetup& setup,
                                   const PluginSettings& settings)
    : instance(std::move(module)), processing(Initialized(instance), setup),
      first_block_changes(MakeObject<ParameterChanges>(static_cast<Vst::int32>(kParameterCount + 1), 1))
{
  if (setup.sample_size == Vst::kSample32)
  {
    single_input.resize(static_cast<std::size_t>(setup.max_samples_per_block));
    single_output.resize(static_cast<std::size_t>(setup.max_samples_per_block));
  }
  ApplySettings(settings);
}

void ExpanderInstance::ApplySettings(const PluginSettings& settings)
{
  Vst::IEditController& controller = *instance.controller();
  // After the set-up, which clears the bypass flag, so that a state's flag holds.
  if (!settings.state.empty())
  {
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(settings.state);
    if (controller.setState(stream.get()) != Vst::kResultOk)
    {
      throw UserError("the plug-in refused the state");
    }
  }
  // An option that was not given is skipped, so the state's value or the default stays in force.
  for (std::size_t index = 0; index < kParameterCount; ++index)
  {
    if (!settings.values[index])
    {
      continue;
    }
    const ParameterOption& parameter = kParameterOptions[index];
    const double plain = *settings.values[index];
    // The ends of the normalized range, 0 and 1, give the limits in plain units, so the plug-in
    // itself defines them.
    const double minimum = controller.normalizedParamToPlain(parameter.id, 0.0);
    const double maximum = controller.normalizedParamToPlain(parameter.id, 1.0);
    // Negated rather than written as two "outside" tests, so that NaN, which fails every
    // comparison, is refused too.
    if (!(plain >= minimum && plain <= maximum))
    {
      throw UserError("--" + std::string(parameter.option) + " " + Number(plain) +
                      " is out of range: " + std::string(parameter.title) + " takes " + Number(minimum) + ".." +
                      Number(maximum) + (parameter.unit.empty() ? "" : " " + std::string(parameter.unit)));
    }
    const double normalized = controller.plainParamToNormalized(parameter.id, plain);
    controller.setParamNormalized(parameter.id, normalized);
    first_block_changes->AddChange(parameter.id, 0, normalized);
  }
  // Only a set bypass is sent; an unset one leaves a restored flag alone.
  if (settings.bypass)
  {
    first_block_changes->AddChange(kBypassId, 0, 1.0);
  }
}

void ExpanderInstance::Process(std::span<const double> input, std::span<double> output)
{
  Vst::IParameterChanges* changes = first_block ? first_block_changes.get() : nullptr;
  // Cleared before the block runs, so the changes are handed over once even if that block fails.
  first_block = false;
  Vst::tresult result = Vst::kResultOk;
  if (single_input.empty())
  {
    result = processing.Process(input, output, changes);
  }
  else
  {
    // The spans cover just this block, which may be shorter than the buffers but must not be
    // longer.
    const std::span<float> single_in(single_input.data(), input.size());
    const std::span<float> single_out(single_output.data(), output.size());
    std::transform(input.begin(), input.end(), single_in.begin(),
                   [](double sample) { return static_cast<float>(sample); });
    result = processing.Process(single_in, single_out, changes);
    // Happens before the result is checked, so `output` is already overwritten when a failed block
    // throws.
    std::copy(single_out.begin(), single_out.end(), output.begin());
  }
  if (result != Vst::kResultOk)
  {
    throw HostError("The plug-in failed to process a block: result " + std::to_string(result));
  }
}

std::vector<std::uint8_t> ExpanderInstance::State() const
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  const Vst::tresult result = instance.controller()->getState(stream.get());
  if (result != Vst::kResultOk)
  {
    throw HostError("The plug-in did not give its state: result " + std::to_string(result));
  }
  return stream->bytes();
}
} // namespace Varo
