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
// The one program list, the root unit's.
constexpr Vst::ProgramListID factory_programs = 1;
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
  if (program_row)
  {
    Vst::ParameterInfo program = ParameterRecord(*program_row);
    program.flags |= Vst::kIsProgramChange;
    parameter_list.push_back(program);
    program_value = program.defaultNormalizedValue;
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
  const ProductParameter* parameter = Parameter(id);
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
  const ProductParameter* parameter = Parameter(id);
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
  const ProductParameter* parameter = Parameter(id);
  return parameter != nullptr ? parameter->plain(normalized) : normalized;
}

Vst::ParamValue ProductPlugin::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain)
{
  const ProductParameter* parameter = Parameter(id);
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
  return IsProgram(id) ? program_value.load(std::memory_order_relaxed) : 0;
}

Vst::tresult ProductPlugin::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
  const ProductParameter* parameter = Parameter(id);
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
  if (IsProgram(id))
  {
    SelectProgram(*normalized);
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

void ProductPlugin::SelectProgram(double normalized)
{
  const auto index = static_cast<std::size_t>(program_row->plain(normalized));
  // Kept as given, as every list's value is; the program is its nearest.
  program_value.store(normalized, std::memory_order_relaxed);
  const std::span<const double> preset = product.programs->Values(index);
  std::vector<double> settings(preset.begin(), preset.end());
  for (const ProductParameter& control : table.Controls())
  {
    if (control.momentary)
    {
      settings[control.id] = control.default_value;
    }
  }
  Vst::int32 flags = Vst::kParamValuesChanged;
  {
    std::lock_guard lock(restore_lock);
    const bool applied = TakeProgramEcho(index);
    if (!applied && index == chosen_program)
    {
      // The program it holds, sent again (a host setting every value after
      // a load, say): the values since, restored or edited, stay.
      return;
    }
    chosen_program = index;
    if (applied)
    {
      // The audio thread may have moved on from the program since (an edit
      // of its own): its values are the ones in force, and the host hands
      // back the momentary controls' itself.
      CopyValues(settings);
    }
    else
    {
      RestoreValues(settings);
      RequestProgram(index);
    }
    for (const ProductParameter& control : table.Controls())
    {
      if (!(applied && control.momentary))
      {
        // A momentary control shows what the program starts.
        controller_values[control.id] =
          control.normalized(control.momentary ? preset[control.id] : settings[control.id]);
      }
    }
    // The audio thread may have moved the latency already: what counts is
    // the one the host last read.
    if (LatencySamples() != LatencyRead())
    {
      flags |= Vst::kLatencyChanged;
    }
  }
  // Outside the lock: the host reads the values again in this call.
  host.Restart(flags);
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

Vst::int32 ProductPlugin::getUnitCount()
{
  return 1;
}

Vst::tresult ProductPlugin::getUnitInfo(Vst::int32 index, Vst::UnitInfo& info)
{
  if (index != 0)
  {
    return Vst::kResultFalse;
  }
  info = Vst::UnitInfo{};
  info.id = Vst::kRootUnitId;
  info.parentUnitId = Vst::kNoParentUnitId;
  WidenText("Root", info.name);
  info.programListId = program_row ? factory_programs : Vst::kNoProgramListId;
  return Vst::kResultOk;
}

Vst::int32 ProductPlugin::getProgramListCount()
{
  return program_row ? 1 : 0;
}

Vst::tresult ProductPlugin::getProgramListInfo(Vst::int32 index, Vst::ProgramListInfo& info)
{
  if (index != 0 || !program_row)
  {
    return Vst::kResultFalse;
  }
  info = Vst::ProgramListInfo{};
  info.id = factory_programs;
  WidenText(product.programs->list_name, info.name);
  info.programCount = static_cast<Vst::int32>(product.programs->Count());
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::getProgramName(Vst::ProgramListID list, Vst::int32 index, Vst::String128 name)
{
  if (list != factory_programs || !program_row || index < 0 ||
      static_cast<std::size_t>(index) >= product.programs->Count() || name == nullptr)
  {
    return Vst::kResultFalse;
  }
  WidenText(product.programs->names[static_cast<std::size_t>(index)], name, text_capacity);
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::getProgramInfo(Vst::ProgramListID, Vst::int32, const Vst::char8*, Vst::String128)
{
  // A program has no attribute beyond its name.
  return Vst::kResultFalse;
}

Vst::tresult ProductPlugin::hasProgramPitchNames(Vst::ProgramListID, Vst::int32)
{
  return Vst::kResultFalse;
}

Vst::tresult ProductPlugin::getProgramPitchName(Vst::ProgramListID, Vst::int32, Vst::int16, Vst::String128)
{
  return Vst::kResultFalse;
}

Vst::UnitID ProductPlugin::getSelectedUnit()
{
  return Vst::kRootUnitId;
}

Vst::tresult ProductPlugin::selectUnit(Vst::UnitID unit)
{
  return unit == Vst::kRootUnitId ? Vst::kResultOk : Vst::kResultFalse;
}

Vst::tresult ProductPlugin::getUnitByBus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 bus,
                                         Vst::int32 channel, Vst::UnitID& unit)
{
  if (bus < 0 || bus >= getBusCount(type, direction) || channel < 0)
  {
    return Vst::kResultFalse;
  }
  unit = Vst::kRootUnitId;
  return Vst::kResultOk;
}

Vst::tresult ProductPlugin::setUnitProgramData(Vst::int32, Vst::int32, Vst::IBStream*)
{
  // A program is the bank's values, not data a host hands over.
  return Vst::kNotImplemented;
}
} // namespace Varo
