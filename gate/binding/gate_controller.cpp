/*
 * Answers the host's questions about parameters and keeps the controller's copy of their values.
 * Conversions between normalised, plain and text form are left to the GateParameter found by id. A
 * value set here goes into controller_values or meter_values and doesn't touch the chain.
 * Lookahead has one further effect: it moves the reported latency and may ask the host for a
 * restart.
 */
#include "gate/binding/gate_plugin.h"

#include "host/normalized_value.h"
#include "host/vst3/text.h"

namespace Varo
{
namespace
{
// Bounds both the text written into the host's String128, which holds 128 characters, and the text
// read from the pointer the host passes in.
constexpr std::size_t text_capacity = 128;
} // namespace

Vst::int32 GatePlugin::getParameterCount()
{
  return static_cast<Vst::int32>(parameter_list.size());
}

Vst::tresult GatePlugin::getParameterInfo(Vst::int32 index, Vst::ParameterInfo& info)
{
  // The index is a position in parameter_list, not a parameter id; the id is inside the record
  // that is handed out.
  if (index < 0 || index >= getParameterCount())
  {
    return Vst::kResultFalse;
  }
  info = parameter_list[static_cast<std::size_t>(index)];
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text)
{
  const GateParameter* parameter = FindGateParameter(id);
  if (parameter == nullptr || text == nullptr)
  {
    return Vst::kResultFalse;
  }
  WidenText(parameter->format(parameter->plain(normalized)), text, text_capacity);
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalized)
{
  if (text == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  const GateParameter* parameter = FindGateParameter(id);
  if (parameter == nullptr)
  {
    return Vst::kResultFalse;
  }
  // Text that can't be parsed gives no value, and the host's normalized is then left as it was.
  const std::optional<double> plain = parameter->parse(NarrowText(text, text_capacity));
  if (!plain)
  {
    return Vst::kResultFalse;
  }
  normalized = parameter->normalized(*plain);
  return Vst::kResultOk;
}

Vst::ParamValue GatePlugin::normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized)
{
  const GateParameter* parameter = FindGateParameter(id);
  // There is no result code to return here, so an unknown id gives the value back unconverted.
  return parameter != nullptr ? parameter->plain(normalized) : normalized;
}

Vst::ParamValue GatePlugin::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain)
{
  const GateParameter* parameter = FindGateParameter(id);
  return parameter != nullptr ? parameter->normalized(plain) : plain;
}

Vst::ParamValue GatePlugin::getParamNormalized(Vst::ParamID id)
{
  // Control ids double as array indices, so this test is also the bounds check. ParamID is
  // unsigned, so no negative id can slip under it.
  if (id < static_cast<Vst::ParamID>(gate_control_count))
  {
    return controller_values[id].load(std::memory_order_relaxed);
  }
  if (const std::optional<std::size_t> meter = GateMeterIndex(id))
  {
    return meter_values[*meter].load(std::memory_order_relaxed);
  }
  return 0;
}

Vst::tresult GatePlugin::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
  const GateParameter* parameter = FindGateParameter(id);
  const std::optional<double> normalized = NormalizedFromHost(value);
  // Both are checked before anything is stored: an unknown id or a value NormalizedFromHost
  // refuses changes nothing.
  if (parameter == nullptr || !normalized)
  {
    return Vst::kResultFalse;
  }
  // A meter's id is no index into controller_values, so meters have to leave here before the store
  // further down.
  if (const std::optional<std::size_t> meter = GateMeterIndex(id))
  {
    // The host hands the meters the processor reported back to the controller.
    meter_values[*meter].store(*normalized, std::memory_order_relaxed);
    return Vst::kResultOk;
  }
  // Only stored: the processor follows when the host sends the change with a block.
  controller_values[id].store(*normalized, std::memory_order_relaxed);
  if (id == gate_lookahead)
  {
    // The latency follows the controller at once, so that the host reads the
    // new one when it restarts the component, before any block carries it.
    const Vst::uint32 before = getLatencySamples();
    // getLatencySamples works from this value, so it must be stored before the comparison. A move
    // that leaves the whole number of samples the same asks for no restart.
    latency_lookahead_ms = parameter->plain(*normalized);
    if (getLatencySamples() != before && component_handler)
    {
      component_handler->restartComponent(Vst::kLatencyChanged);
    }
  }
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::setComponentHandler(Vst::IComponentHandler* handler)
{
  // Being given the same handler again leaves the held pointer alone.
  if (handler != component_handler.get())
  {
    component_handler = Ptr<Vst::IComponentHandler>::share(handler);
  }
  return Vst::kResultOk;
}

Vst::IPlugView* GatePlugin::createView(Vst::FIDString name)
{
  return editor_link.CreateView(name);
}
} // namespace Varo
