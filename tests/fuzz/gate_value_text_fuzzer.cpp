// VaroGate's getParamValueByString with arbitrary UTF-16 text for every kind
// of parameter ID, in a 128-unit buffer as hosts give it: terminated
// somewhere, or not at all. getParamStringByValue comes along for the way
// back: every display text reads back as itself.
#include "fuzz_input.h"
#include "fuzz_text.h"
#include "gate_fuzz_choices.h"
#include "promise.h"

#include "gate/gate_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// Lies outside 0 to 1, so it cannot be mistaken for a value the plug-in wrote.
constexpr double untouched = -7.25;

// Works only for IDs that name a parameter. The string ends at the first zero in the buffer, which
// starts out all zeros.
std::u16string Display(GatePlugin& gate, Vst::ParamID id, double normalized)
{
  Vst::String128 text{};
  Require(gate.getParamStringByValue(id, normalized, text) == Vst::kResultOk, "every parameter has display texts");
  return std::u16string(text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // These calls change nothing, so one instance serves every input.
  static Ptr<GatePlugin> gate = MakeGate();
  FuzzInput input(data, size);
  const Vst::ParamID id = GateParamIdFrom(input);
  const double normalized = GateNormalizedFrom(input);
  // Drawn last, since it takes as many of the remaining bytes as the buffer holds.
  const auto text = HostTextFrom(input, true);
  const GateParameter* parameter = FindGateParameter(id);

  double parsed = untouched;
  // The value goes in marked as untouched, so that a write by a call that then refuses the text
  // shows up below.
  const Vst::tresult result = gate->getParamValueByString(id, text.get(), parsed);
  Require(result == Vst::kResultOk || result == Vst::kResultFalse, "a text is taken or refused");
  if (result != Vst::kResultOk)
  {
    Require(parsed == untouched, "a refused text leaves the value alone");
  }
  else
  {
    Require(parameter != nullptr, "an ID that names no parameter takes no text");
    Require(parsed >= 0 && parsed <= 1, "a text gives a normalised value");
  }

  if (parameter == nullptr)
  {
    // Without a parameter there is no text to read back, so the refusal is all that is left to
    // check.
    Vst::String128 display{};
    Require(gate->getParamStringByValue(id, normalized, display) == Vst::kResultFalse,
            "an ID that names no parameter has no display text");
    return 0;
  }
  const std::u16string shown = Display(*gate, id, normalized);
  // The limit also keeps the copy below well within the 128 units of `wide`, whose remaining zeros
  // end the text.
  Require(!shown.empty() && shown.size() < 32, "a display text is short and not empty");
  Vst::String128 wide{};
  std::copy(shown.begin(), shown.end(), wide);
  double read_back = untouched;
  Require(gate->getParamValueByString(id, wide, read_back) == Vst::kResultOk, "a display text reads back");
  // Texts are compared, not values: `normalized` may be NaN or out of range, and a short text need
  // not carry every digit, so read_back can differ from it.
  Require(Display(*gate, id, read_back) == shown, "a display text reads back as itself");
  if (result == Vst::kResultOk)
  {
    const std::u16string parsed_text = Display(*gate, id, parsed);
    std::copy(parsed_text.begin(), parsed_text.end(), wide);
    // `wide` still holds the earlier text, so the end must be set by hand: "-6" copied over
    // "-12.5" would otherwise read "-62.5".
    wide[parsed_text.size()] = 0;
    // The left side has to run first, since it fills the read_back that the right side displays.
    Require(gate->getParamValueByString(id, wide, read_back) == Vst::kResultOk && Display(*gate, id, read_back) == parsed_text,
            "the text of a parsed value reads back as itself");
  }
  return 0;
}
