/*
 * Answers the host's controller and unit calls: the parameter list, conversion between normalized
 * values, plain values and text, and the descriptions of one root unit and the preset list. Ids
 * below the plug-in's parameter count are parameter indexes and reach their Parameter through
 * ParameterOf, while the bypass and preset ids have checks of their own. Normalized values from
 * the host go through NormalizedFromHost before use.
 */
#include "products/expander/binding/expander_vst3_plugin.h"

#include "base/text/number_text.h"
#include "plugin/abi/abi_text.h"
#include "plugin/binding/normalized_value.h"
#include "plugin/binding/parameter_record.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Varo
{
namespace
{
constexpr Vst::int32 text_capacity = 128;
} // namespace

// An id is its parameter's index, and the comparison is unsigned, so a huge id cannot slip through
// as a negative int. Any id outside the range gives null, which the callers check for.
Parameter* Vst3Plugin::ParameterOf(Vst::ParamID id)
{
  return id < static_cast<Vst::ParamID>(plugin->ParameterCount()) ? plugin->GetParam(static_cast<int>(id)) : nullptr;
}

// Preset and Bypass come first, so the parameter with index 0 is the third entry of the list; its
// id is still 0, which is what ParameterOf looks up.
void Vst3Plugin::CreateParameterList()
{
  // Every short title is empty.
  parameter_list.clear();
  parameter_list.push_back(
    ParameterRecord(preset_id, "Preset", "", "", plugin->PresetCount(), 0.0, Vst::kIsProgramChange));
  parameter_list.push_back(
    ParameterRecord(bypass_id, "Bypass", "", "", 1, 0.0, Vst::kCanAutomate | Vst::kIsList | Vst::kIsBypass));
  for (int index = 0; index < plugin->ParameterCount(); ++index)
  {
    const Parameter& parameter = *plugin->GetParam(index);
    // A step count of 0 makes the parameter continuous, and the default goes in normalized, as VST
    // 3 wants it.
    parameter_list.push_back(ParameterRecord(static_cast<Vst::ParamID>(index), parameter.Name(), "", parameter.Label(),
                                             0, parameter.NormalizedFromPlain(parameter.Default()),
                                             parameter.Automatable() ? Vst::kCanAutomate : 0));
  }
}

Vst::tresult Vst3Plugin::getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text)
{
  const Parameter* parameter = ParameterOf(id);
  if (parameter == nullptr || text == nullptr)
  {
    return Vst::kResultFalse;
  }
  const std::optional<double> value = NormalizedFromHost(normalized);
  if (!value)
  {
    return Vst::kInvalidArgument;
  }
  char display[Parameter::text_size];
  // The text is for the value passed in, not the one stored, so a host can show a value it has not
  // set.
  parameter->FormatValue(parameter->PlainOf(*value), display);
  WidenText(display, text, text_capacity);
  return Vst::kResultOk;
}

// The first number in the text, read from its first character on, then from
// its second, and so on; a decimal comma counts as a point. Infinities and
// NaN are skipped: no host value may become one.
bool Vst3Plugin::ParseNumber(const Vst::TChar* text, double& number) const
{
  const std::string narrow = WithDecimalPoint(NarrowText(text, text_capacity));
  // With "at 3,5 dB" the starts at 'a' and 't' fail, and the third skips the space and reads 3.5.
  // A minus sign is met before its digits, so it is not lost.
  for (size_t start = 0; start < narrow.size(); ++start)
  {
    // Skipping spaces, as a C number scan would.
    size_t first = start;
    while (first < narrow.size() && std::isspace(static_cast<unsigned char>(narrow[first])))
    {
      ++first;
    }
    if (const std::optional<NumberRead> read = ReadNumber(std::string_view(narrow).substr(first)))
    {
      number = read->value;
      return true;
    }
  }
  return false;
}

Vst::tresult Vst3Plugin::getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalized)
{
  if (text == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  if (id == bypass_id)
  {
    const std::string word = NarrowText(text, text_capacity);
    // The words must match exactly: "On" or "1" is refused, and normalized is left as it was.
    if (word != "off" && word != "on")
    {
      return Vst::kResultFalse;
    }
    normalized = word == "on" ? 1.0 : 0.0;
    return Vst::kResultOk;
  }
  double number = 0;
  if (id == preset_id)
  {
    if (!ParseNumber(text, number))
    {
      return Vst::kResultFalse;
    }
    normalized = number;
    return Vst::kResultOk;
  }
  const Parameter* parameter = ParameterOf(id);
  if (parameter == nullptr || !ParseNumber(text, number))
  {
    return Vst::kResultFalse;
  }
  // Clamped before the conversion, so a typed number outside the parameter's range ends up at the
  // nearest limit.
  normalized = parameter->NormalizedFromPlain(parameter->Clamp(number));
  return Vst::kResultOk;
}

Vst::ParamValue Vst3Plugin::normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized)
{
  const Parameter* parameter = ParameterOf(id);
  if (parameter == nullptr && id != bypass_id && id != preset_id)
  {
    return normalized;
  }
  // NaN comes back as it came.
  const double value = NormalizedFromHost(normalized).value_or(normalized);
  if (id == bypass_id)
  {
    // Makes a switch of the range: 0.4 gives trunc(0.8) = 0, 0.5 gives 1, and 1.0 gives 2, which
    // min brings back to 1.
    return std::min(std::trunc(2 * value), 1.0);
  }
  return parameter != nullptr ? parameter->PlainOf(value) : value;
}

// Ids without a Parameter get their value back unchanged; for bypass the plain 0 and 1 are already
// its normalized values.
Vst::ParamValue Vst3Plugin::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain)
{
  const Parameter* parameter = ParameterOf(id);
  return parameter != nullptr ? parameter->NormalizedFromPlain(plain) : plain;
}

Vst::ParamValue Vst3Plugin::getParamNormalized(Vst::ParamID id)
{
  if (id == bypass_id)
  {
    return bypass ? 1.0 : 0.0;
  }
  const Parameter* parameter = ParameterOf(id);
  return parameter != nullptr ? parameter->NormalizedFromPlain() : 0.0;
}

Vst::tresult Vst3Plugin::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
  Parameter* parameter = ParameterOf(id);
  if (parameter == nullptr)
  {
    return Vst::kResultFalse;
  }
  const std::optional<double> normalized = NormalizedFromHost(value);
  if (!normalized)
  {
    return Vst::kInvalidArgument;
  }
  // Only stored: the filters follow when the host sends the change with a block.
  parameter->PlainFromNormalized(*normalized);
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::setComponentHandler(Vst::IComponentHandler* handler)
{
  if (handler == host.Handler().get())
  {
    return Vst::kResultOk;
  }
  // A preset restore on the audio thread may be reporting to the handler.
  std::lock_guard lock(plugin->Mutex());
  host.Set(handler);
  // Queried from the handler just set, so it has to follow Set; otherwise it would belong to the
  // previous handler.
  component_handler2 = host.Handler().query<Vst::IComponentHandler2>();
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::setKnobMode(Vst::KnobMode)
{
  return Vst::kResultOk;
}

// False for the check as well as for the real call, so a host can tell that there is no help to
// open.
Vst::tresult Vst3Plugin::openHelp(Vst::TBool)
{
  return Vst::kResultFalse;
}

Vst::tresult Vst3Plugin::openAboutBox(Vst::TBool)
{
  return Vst::kResultFalse;
}

Vst::int32 Vst3Plugin::getUnitCount()
{
  return 1;
}

Vst::tresult Vst3Plugin::getUnitInfo(Vst::int32 index, Vst::UnitInfo& info)
{
  if (index != 0)
  {
    return Vst::kResultFalse;
  }
  // Cleared first, so no field keeps what the host's struct held before.
  info = Vst::UnitInfo{};
  info.id = Vst::kRootUnitId;
  info.parentUnitId = Vst::kNoParentUnitId;
  WidenText("Root Unit", info.name);
  info.programListId = Vst::kNoProgramListId;
  return Vst::kResultOk;
}

Vst::int32 Vst3Plugin::getProgramListCount()
{
  return 0;
}

Vst::tresult Vst3Plugin::getProgramListInfo(Vst::int32 index, Vst::ProgramListInfo& info)
{
  if (index != 0)
  {
    return Vst::kResultFalse;
  }
  info = Vst::ProgramListInfo{};
  // The list goes by the id of the preset parameter, which is how VST 3 ties the two together;
  // getProgramName accepts this id alone.
  info.id = static_cast<Vst::ProgramListID>(preset_id);
  WidenText("Factory Presets", info.name);
  info.programCount = plugin->PresetCount();
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::getProgramName(Vst::ProgramListID list, Vst::int32 index, Vst::String128 name)
{
  if (list != static_cast<Vst::ProgramListID>(preset_id) || name == nullptr)
  {
    return Vst::kResultFalse;
  }
  // An index without a name still succeeds, with an empty text.
  const char* preset_name = plugin->PresetName(index);
  WidenText(preset_name != nullptr ? preset_name : "", name, text_capacity);
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::getProgramInfo(Vst::ProgramListID, Vst::int32, const Vst::char8*, Vst::String128)
{
  return Vst::kNotImplemented;
}

Vst::tresult Vst3Plugin::hasProgramPitchNames(Vst::ProgramListID, Vst::int32)
{
  return Vst::kNotImplemented;
}

Vst::tresult Vst3Plugin::getProgramPitchName(Vst::ProgramListID, Vst::int32, Vst::int16, Vst::String128)
{
  return Vst::kNotImplemented;
}

Vst::UnitID Vst3Plugin::getSelectedUnit()
{
  return Vst::kRootUnitId;
}

Vst::tresult Vst3Plugin::selectUnit(Vst::UnitID)
{
  return Vst::kNotImplemented;
}

Vst::tresult Vst3Plugin::getUnitByBus(Vst::MediaType, Vst::BusDirection, Vst::int32, Vst::int32, Vst::UnitID&)
{
  return Vst::kNotImplemented;
}

Vst::tresult Vst3Plugin::setUnitProgramData(Vst::int32, Vst::int32, Vst::IBStream*)
{
  return Vst::kNotImplemented;
}
} // namespace Varo
