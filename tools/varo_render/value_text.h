#pragma once

#include "hostlib/parameter_list.h"

#include <string>

namespace Varo
{
// A value as the plug-in shows it, with the parameter's unit after a number:
// "-40.0 dB", but "Off" and "-inf" as they are.
// Where the plug-in gives no text: Off and On for a toggle (a list of two), else the plain
// value. A unit of "-" means none.
std::string ShownValue(Vst::IEditController& controller, const ParameterDescription& parameter,
                       Vst::ParamValue normalized);

// The same without the unit.
std::string ShownValueWithoutUnit(Vst::IEditController& controller, const ParameterDescription& parameter,
                                  Vst::ParamValue normalized);

// The unit to show after a value, or empty.
std::string ShownUnit(const ParameterDescription& parameter);

// A number in the shortest form printf's %g gives.
std::string NumberText(double value);

// A level in dB to a tenth, with its unit: "-40.0 dB".
std::string DecibelText(double db, const char* unit = "dB");

// A sample peak as a level, "-3.2 dBFS", or "silent" where there is none.
std::string PeakText(double peak);
} // namespace Varo
