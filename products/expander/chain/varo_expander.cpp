/*
 * Ties five parameters to the coefficients of a one-channel filter chain. The constructor defines
 * the parameters, saves them as the only preset and then sets the rate. Slope and softness share a
 * gain table that is costly to build, so an editor edit prepares it in PrepareParam under a
 * separate lock, and ApplyParam offers it to the gain curve under the plug-in mutex.
 */
#include "products/expander/chain/varo_expander.h"

#include "products/expander/editor/editor_layout.h"
#include "products/expander/parameters/parameter_table.h"

#include "products/expander/chain/expander_coefficients.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Varo
{
// Checks the count only. The rows must also follow the order of ParameterIndex, since the
// constructor pairs them by position.
static_assert(expander_parameters.size() == VaroExpander::parameter_count);

VaroExpander::VaroExpander(const ResourceLookup& resources)
  : PluginBase("1-1", parameter_count, 1, 0), editor_resources(resources)
{
  for (int index = 0; index < parameter_count; ++index)
  {
    const ParameterDefinition& definition = expander_parameters[static_cast<size_t>(index)];
    GetParam(index)->Define(definition.name, definition.default_value, definition.minimum, definition.maximum,
                            definition.step, definition.label, definition.shape);
  }

  StoreDefaultPreset();

  ApplySampleRate();
}

VaroExpander::~VaroExpander() = default;

std::unique_ptr<Editor> VaroExpander::BuildEditor()
{
  return BuildExpanderEditor(*this, ImageCache::Shared(), editor_resources);
}

void VaroExpander::ApplySampleRate()
{
  std::lock_guard lock(Mutex());
  const double fs = SampleRate();
  chain.set_rate(static_cast<int32_t>(fs));
  // Only the detector memory and the two smoothing weights depend on the rate; threshold, slope
  // and softness need no update here.
  chain.power_detector.set_memory(detector_memory(fs));
  chain.smoother.set_attack(smoothing_weight(GetParam(attack)->Value(), fs));
  chain.smoother.set_release(smoothing_weight(GetParam(release)->Value(), fs));
}

void VaroExpander::ApplyBlockSize(int32_t frames)
{
  std::lock_guard lock(Mutex());
  chain.reserve(frames);
}

void VaroExpander::ApplyParam(int index)
{
  std::lock_guard lock(Mutex());
  const Parameter* parameter = GetParam(index);
  if (parameter == nullptr)
  {
    return;
  }
  const double value = parameter->Value();
  // The audio thread never waits for a table being built: it then builds
  // its own.
  std::unique_lock spare(spare_mutex, std::try_to_lock);
  switch (index)
  {
  case attack: chain.smoother.set_attack(smoothing_weight(value, SampleRate())); break;
  case release: chain.smoother.set_release(smoothing_weight(value, SampleRate())); break;
  case threshold: chain.gain_curve.set_threshold(threshold_factor(value)); break;
  // `spare` is true only if the lock was obtained, so the table is never touched while
  // PrepareParam fills it.
  case slope: spare ? chain.gain_curve.set_slope(value, spare_table) : chain.gain_curve.set_slope(value); break;
  case softness:
    spare ? chain.gain_curve.set_softness(softness_factor(value), spare_table)
          : chain.gain_curve.set_softness(softness_factor(value));
    break;
  default: break;
  }
}

void VaroExpander::PrepareParam(int index, double plain)
{
  if (index != slope && index != softness)
  {
    return;
  }
  // The other setting as it stands; should it change before the edit is
  // applied, the table does not match and is not used.
  const double new_slope = index == slope ? plain : GetParam(slope)->Value();
  // Converted just as in ApplyParam, so both arrive at the same number and the table can match: a
  // plain -2 becomes 0.01.
  const double new_softness = softness_factor(index == softness ? plain : GetParam(softness)->Value());
  // ApplyParam only tries this lock while holding the plug-in mutex, so the two locks cannot
  // deadlock.
  std::lock_guard lock(spare_mutex);
  try
  {
    spare_table.build(new_slope, new_softness);
  }
  catch (const std::out_of_range&)
  {
    // ApplyParam meets the same value and answers for it.
  }
}

void VaroExpander::ProcessAudio(const double* const* inputs, double** outputs, int32_t frames)
{
  // The layout is one channel in and one out, so only index 0 is read.
  chain.process(inputs[0], outputs[0], frames);
}
} // namespace Varo
