#pragma once

#include "plugin/abi/iedit_controller.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// One parameter as the controller describes it, its texts in UTF-8.
struct ParameterDescription
{
  Vst::ParamID id = 0;
  std::string title;
  std::string short_title;
  std::string units;
  // 0 for a continuous parameter, else the number of steps between its ends.
  Vst::int32 step_count = 0;
  Vst::ParamValue default_normalized = 0;
  Vst::int32 flags = 0;

  bool automatable() const { return (flags & Vst::kCanAutomate) != 0; }
  // A meter: the plug-in reports it, the host does not set it.
  bool read_only() const { return (flags & Vst::kIsReadOnly) != 0; }
  bool list() const { return (flags & Vst::kIsList) != 0; }
  bool hidden() const { return (flags & Vst::kIsHidden) != 0; }
  bool program_change() const { return (flags & Vst::kIsProgramChange) != 0; }
  bool bypass() const { return (flags & Vst::kIsBypass) != 0; }
  // What a person sets: neither a meter, nor hidden, nor a program change.
  bool setting() const { return !read_only() && !hidden() && !program_change(); }
};

// The parameters of an edit controller in its own order, read once with
// getParameterCount and getParameterInfo.
class ParameterList
{
public:
  // Throws HostError when the controller refuses an index it counts.
  explicit ParameterList(Vst::IEditController& controller);

  const std::vector<ParameterDescription>& all() const { return parameters; }

  // By title or short title, ignoring the case of ASCII letters, or by the
  // ID in decimal; none when nothing matches.
  const ParameterDescription* Find(std::string_view name) const;
  const ParameterDescription* FindId(Vst::ParamID id) const;
  // The parameter flagged as the plug-in's bypass, if any.
  const ParameterDescription* Bypass() const;

private:
  std::vector<ParameterDescription> parameters;
};

// The controller's text for a normalised value, or none when it gives none.
std::optional<std::string> ValueText(Vst::IEditController& controller, Vst::ParamID id, Vst::ParamValue normalized);

// The normalised value the controller reads from `text`, or none when it
// refuses the text or answers a value outside 0..1.
std::optional<Vst::ParamValue> ParseValueText(Vst::IEditController& controller, Vst::ParamID id, std::string_view text);
} // namespace Varo
