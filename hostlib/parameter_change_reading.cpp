/*
 * Reads back the changes recorded for one parameter by walking the queues and copying out their
 * points, with the last value taken from that same list.
 */
#include "hostlib/parameter_change_reading.h"

namespace Varo
{
std::vector<std::pair<Vst::int32, Vst::ParamValue>> ChangePoints(Vst::IParameterChanges& changes, Vst::ParamID id)
{
  std::vector<std::pair<Vst::int32, Vst::ParamValue>> points;
  for (Vst::int32 index = 0; index < changes.getParameterCount(); ++index)
  {
    Vst::IParamValueQueue* queue = changes.getParameterData(index);
    // The walk goes on after a match, so if several queues carry the same ID their points are
    // joined in queue order.
    if (queue == nullptr || queue->getParameterId() != id)
    {
      continue;
    }
    for (Vst::int32 point = 0; point < queue->getPointCount(); ++point)
    {
      Vst::int32 offset = 0;
      Vst::ParamValue value = 0;
      if (queue->getPoint(point, offset, value) == Vst::kResultOk)
      {
        points.emplace_back(offset, value);
      }
    }
  }
  return points;
}

std::optional<Vst::ParamValue> LastChange(Vst::IParameterChanges& changes, Vst::ParamID id)
{
  const auto points = ChangePoints(changes, id);
  if (points.empty())
  {
    return std::nullopt;
  }
  // Last means last in the list, not the highest offset: points (0, 0.2) and (64, 0.7) give 0.7.
  return points.back().second;
}
} // namespace Varo
