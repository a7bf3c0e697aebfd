#include "plugin/binding/product_plugin.h"

#include "plugin/abi/abi_text.h"
#include "plugin/binding/normalized_value.h"
#include "plugin/binding/parameter_record.h"
#include "plugin/binding/stream_bytes.h"

namespace Varo
{
namespace
{
constexpr std::size_t text_capacity = 128;
} // namespace

ProductPlugin::ProductPlugin(const ProductDescriptor& product, ProductProcessor& processor)
  : ProductComponent(product, processor), controller_values(table.ControlCount())
{
  for (const ProductParameter& control : table.Controls())
  {
    controller_values[control.id] = control.normalized(control.default_value);
  }
  for (const ProductParameter& row : table.Rows())
  {
    parameter_list.push_back(ParameterRecord(row));
  }
}

ProductPlugin::~ProductPlugin() = default;

Vst::tresult ProductPlugin::initialize(Vst::FUnknown* context)
{
  if (initialized)
  {
    return Vst::kResultFalse;
  }
  initialized = true;
  host_context = Ptr<Vst::FUnknown>::share(context);
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::terminate()
{
  host_context.reset();
  host.Reset();
  initialized = false;
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::SetComponentState(Vst::IBStream* state)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  std::vector<double> restored = table.Defaults();
  if (!product.state.read(StreamSource(*state), restored))
  {
    return Vst::kResultFalse;
  }
  Vst::int32 flags = 0;
  {
    std::lock_guard lock(restore_lock);
    const std::int64_t latency_before = LatencySamples();
    RestoreValues(restored);
    for (const ProductParameter& control : table.Controls())
    {
      const double normalized = control.normalized(restored[control.id]);
      if (controller_values[control.id].exchange(normalized) != normalized)
      {
        flags |= Vst::kParamValuesChanged;
      }
    }
    if (LatencySamples() != latency_before)
    {
      flags |= Vst::kLatencyChanged;
    }
  }
  // Outside the lock: the host reads the values again in this call.
  host.Restart(flags);
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::SetControllerState(Vst::IBStream* state)
{
  return state != nullptr ? Vst::kResultOk : Vst::kInvalidArgument;
}

Vst::tresult ProductPlugin::GetControllerState(Vst::IBStream* state)
{
  return state != nullptr ? Vst::kResultOk : Vst::kInvalidArgument;
}

Vst::tresult ProductPlugin::getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text)
{
  const ProductParameter* parameter = table.Find(id);
  if (parameter == nullptr || text == nullptr)
  {
    return Vst::kResultFalse;
  }
  WidenText(parameter->format(parameter->plain(normalized)), text, text_capacity);
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalized)
{
  if (text == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  const ProductParameter* parameter = table.Find(id);
  if (parameter == nullptr)
  {
    return Vst::kResultFalse;
  }
  const std::optional<double> plain = parameter->parse(NarrowText(text, text_capacity));
  if (!plain)
  {
    return Vst::kResultFalse;
  }
  normalized = parameter->normalized(*plain);
  return Vst::kResultOk;
}

Vst::ParamValue ProductPlugin::normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized)
{
  const ProductParameter* parameter = table.Find(id);
  return parameter != nullptr ? parameter->plain(normalized) : normalized;
}

Vst::ParamValue ProductPlugin::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain)
{
  const ProductParameter* parameter = table.Find(id);
  return parameter != nullptr ? parameter->normalized(plain) : plain;
}

Vst::ParamValue ProductPlugin::getParamNormalized(Vst::ParamID id)
{
  if (table.IsControl(id))
  {
    return controller_values[id].load(std::memory_order_relaxed);
  }
  if (const std::optional<std::size_t> meter = table.MeterIndex(id))
  {
    return MeterValue(*meter);
  }
  return 0;
}

Vst::tresult ProductPlugin::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
  const ProductParameter* parameter = table.Find(id);
  const std::optional<double> normalized = NormalizedFromHost(value);
  if (parameter == nullptr || !normalized)
  {
    return Vst::kResultFalse;
  }
  if (const std::optional<std::size_t> meter = table.MeterIndex(id))
  {
    // The host hands the meters the processor reported back to the controller.
    HoldMeterValue(*meter, *normalized);
    return Vst::kResultOk;
  }
  // Only stored: the processor follows when the host sends the change with a block.
  controller_values[id].store(*normalized, std::memory_order_relaxed);
  if (product.latency && id == product.latency->parameter)
  {
    // The latency follows the controller at once, so that the host reads the
    // new one when it restarts the component, before any block carries it.
    const std::int64_t before = LatencySamples();
    SetLatencyValue(parameter->plain(*normalized));
    host.Restart(LatencySamples() != before ? Vst::kLatencyChanged : 0);
  }
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::setComponentHandler(Vst::IComponentHandler* handler)
{
  host.Set(handler);
  return Vst::kResultOk;
}

Vst::IPlugView* ProductPlugin::createView(Vst::FIDString)
{
  return nullptr;
}
} // namespace Varo
