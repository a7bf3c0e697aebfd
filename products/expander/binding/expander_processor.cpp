/*
 * Runs one mono ExpanderChain from the framework's calls. prepare has to come first, because it
 * builds the chain that set and process use.
 */
#include "products/expander/binding/expander_processor.h"

#include "products/expander/parameters/expander_product_parameters.h"

#include <algorithm>

namespace Varo
{
void ExpanderProcessor::prepare(const ProcessorSetup& setup)
{
  settings.sample_rate = setup.sample_rate;
  max_frames = setup.max_frames;
  Build();
}

void ExpanderProcessor::reset()
{
  Build();
}

void ExpanderProcessor::Build()
{
  // The new chain knows nothing of the stored settings, so they are applied again below.
  chain = std::make_unique<ExpanderChain>();
  chain->reserve(max_frames);
  chain->apply(settings);
}

void ExpanderProcessor::set(std::span<const double> values)
{
  // The positions must match the order of the product's parameters.
  settings.attack = values[0];
  settings.release = values[1];
  settings.threshold = values[2];
  settings.slope = values[3];
  settings.softness = values[4];
  bypass = values[expander_bypass] > 0.5;
  chain->apply(settings);
}

void ExpanderProcessor::process(const ProcessorBuses& buses, std::int32_t frames)
{
  if (bypass)
  {
    std::copy_n(buses.inputs[0][0], frames, buses.outputs[0][0]);
    return;
  }
  chain->process(buses.inputs[0][0], buses.outputs[0][0], frames);
}
} // namespace Varo
