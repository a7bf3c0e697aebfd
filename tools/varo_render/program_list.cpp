/*
 * Reads a controller's factory programs and maps a program's name to the parameter value that
 * selects it. ReadFactoryPrograms takes the flagged parameter, then the root unit's program list,
 * then the names; where a step finds nothing it records why in `missing`, which turns pickable()
 * off. Find gives an index into those names, and SelectingValue turns it into a normalised value.
 */
#include "tools/varo_render/program_list.h"

#include "hostlib/wide_text.h"
#include "plugin/abi/iunit_info.h"
#include "plugin/abi/ptr.h"
#include "tools/varo_render/text_case.h"

#include <algorithm>

namespace Varo
{
std::optional<std::size_t> FactoryPrograms::Find(std::string_view name) const
{
  const auto found =
    std::find_if(names.begin(), names.end(), [&](const std::string& program) { return SameWord(program, name); });
  return found != names.end() ? std::optional(static_cast<std::size_t>(found - names.begin())) : std::nullopt;
}

Vst::ParamValue FactoryPrograms::SelectingValue(std::size_t index) const
{
  // Spreads the programs evenly from 0 to 1: five of them sit at 0, 0.25, 0.5, 0.75 and 1. A
  // single program gets 0, which avoids dividing by zero.
  return names.size() > 1 ? static_cast<double>(index) / static_cast<double>(names.size() - 1) : 0.0;
}

FactoryPrograms ReadFactoryPrograms(Vst::IEditController& controller, const ParameterList& parameters)
{
  FactoryPrograms programs;
  const auto flagged = std::find_if(parameters.all().begin(), parameters.all().end(),
                                    [](const ParameterDescription& parameter) { return parameter.program_change(); });
  if (flagged != parameters.all().end())
  {
    programs.parameter = *flagged;
  }
  const Ptr<Vst::IUnitInfo> units = Ptr<Vst::IEditController>::share(&controller).query<Vst::IUnitInfo>();
  if (!units)
  {
    programs.missing = "its controller has no units (IUnitInfo) to list programs in";
    return programs;
  }
  Vst::ProgramListID named = Vst::kNoProgramListId;
  for (Vst::int32 index = 0; index < units->getUnitCount(); ++index)
  {
    Vst::UnitInfo unit{};
    if (units->getUnitInfo(index, unit) == Vst::kResultOk && unit.id == Vst::kRootUnitId)
    {
      named = unit.programListId;
    }
  }
  std::optional<Vst::ProgramListInfo> list;
  // Takes the list the root unit names, or the one at index 0 when it names none. If the root
  // names an ID that no list has, nothing is taken.
  for (Vst::int32 index = 0; index < units->getProgramListCount() && !list; ++index)
  {
    Vst::ProgramListInfo info{};
    if (units->getProgramListInfo(index, info) == Vst::kResultOk &&
        (info.id == named || (named == Vst::kNoProgramListId && index == 0)))
    {
      list = info;
    }
  }
  if (!list || list->programCount <= 0)
  {
    programs.missing = "its controller lists no program list";
    return programs;
  }
  programs.list_name = Utf8Text(list->name);
  for (Vst::int32 index = 0; index < list->programCount; ++index)
  {
    Vst::String128 name{};
    // A name that cannot be read still takes its place as an empty string, because SelectingValue
    // depends on each program's index and on the total count.
    programs.names.push_back(units->getProgramName(list->id, index, name) == Vst::kResultOk ? Utf8Text(name)
                                                                                            : std::string());
  }
  // Checked last, so the names are already filled in and PresetListing can show them although none
  // can be selected.
  if (!programs.parameter)
  {
    programs.missing = "it flags no parameter as the program change that selects one";
  }
  return programs;
}
} // namespace Varo
