// getParamValueByString with arbitrary UTF-16 text for every kind of
// parameter ID, in a 128-unit buffer as hosts give it: terminated somewhere,
// or not at all within the 128 units. getParamStringByValue comes along for
// the way back.
#include "fuzz_choices.h"
#include "fuzz_input.h"
#include "fuzz_text.h"
#include "invariants.h"

#include "support/bound_expander.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// Marks a result that was not written. It lies outside 0 to 1, so no normalised value can be
// mistaken for it.
constexpr double untouched = -7.25;

// The text up to its first zero, or the whole buffer when it has none. The buffer must hold
// text_units units, and the view is valid only as long as the buffer.
std::u16string_view Visible(const Vst::TChar* text)
{
  return {text, static_cast<std::size_t>(std::find(text, text + text_units, u'\0') - text)};
}

// Counts only the ASCII digits 0 to 9, not those of other scripts.
bool HasDigit(std::u16string_view text)
{
  return std::any_of(text.begin(), text.end(), [](Vst::TChar unit) { return unit >= u'0' && unit <= u'9'; });
}

// Parses one text and checks the answer against the rule for the kind of ID: Bypass, a number, or
// no parameter at all.
void CheckParse(Vst3Plugin& binding, Vst::ParamID id, const Vst::TChar* text)
{
  double normalized = untouched;
  const Vst::tresult result = binding.getParamValueByString(id, const_cast<Vst::TChar*>(text), normalized);
  const std::u16string_view visible = Visible(text);
  Require(result == Vst::kResultOk || result == Vst::kResultFalse, "a text is taken or refused");
  if (result != Vst::kResultOk)
  {
    Require(normalized == untouched, "a refused text leaves the value alone");
  }
  // The pointer is used only together with id < 5, since the cast can turn a large ID into a
  // negative index.
  const Parameter* parameter = binding.Plugin().GetParam(static_cast<int>(id));
  if (id == Vst3Plugin::bypass_id)
  {
    // The match is exact, so "On" or "on " must be refused; units after the terminator do not
    // matter.
    const bool entry = visible == u"off" || visible == u"on";
    Require(result == (entry ? Vst::kResultOk : Vst::kResultFalse), "Bypass takes exactly its two entries");
    Require(!entry || normalized == (visible == u"on" ? 1.0 : 0.0), "Bypass entries are 0 and 1");
  }
  else if (id == Vst3Plugin::preset_id || (id < 5 && parameter != nullptr))
  {
    // Wherever a digit stands, a number can be read from it.
    Require(result == (HasDigit(visible) ? Vst::kResultOk : Vst::kResultFalse),
            "a text is a number when it has a digit");
    // Each condition lets a refused text pass. The preset number need only be finite, while the
    // five parameters must also stay within 0 to 1.
    Require(result != Vst::kResultOk || std::isfinite(normalized), "a number read from text is finite");
    if (id != Vst3Plugin::preset_id)
    {
      Require(result != Vst::kResultOk || (normalized >= 0 && normalized <= 1), "a text gives a normalised value");
    }
  }
  else
  {
    Require(result == Vst::kResultFalse, "an ID that names no parameter takes no text");
  }
}

// The display text of a value reads back as nearly the same value.
void CheckDisplay(Vst3Plugin& binding, Vst::ParamID id, double normalized)
{
  auto text = std::make_unique<Vst::TChar[]>(text_units);
  // The filler shows whether a refusing call wrote anything: the first unit must still be #.
  std::fill(text.get(), text.get() + text_units, u'#');
  const Vst::tresult result = binding.getParamStringByValue(id, normalized, text.get());
  // Testing the ID before the cast keeps large IDs from becoming negative indexes.
  const Parameter* parameter = id < 5 ? binding.Plugin().GetParam(static_cast<int>(id)) : nullptr;
  if (parameter == nullptr)
  {
    Require(result == Vst::kResultFalse && text[0] == u'#', "only the five parameters have display texts");
    return;
  }
  // Comes after the check for a missing parameter, because an unknown ID answers kResultFalse even
  // for NaN.
  if (std::isnan(normalized))
  {
    Require(result == Vst::kInvalidArgument && text[0] == u'#', "NaN has no display text");
    return;
  }
  Require(result == Vst::kResultOk, "the five parameters have display texts");
  const std::u16string_view visible = Visible(text.get());
  Require(visible.size() < 32, "a display text fits its 32-byte buffer");
  // Values outside 0 to 1, infinities included, must have a text, but nothing is asked of reading
  // it back.
  if (!(normalized >= 0 && normalized <= 1))
  {
    return;
  }
  double read_back = untouched;
  Require(binding.getParamValueByString(id, text.get(), read_back) == Vst::kResultOk, "a display text reads back");
  // One unit of the last digit shown: a precision of 2 gives 0.01.
  const double step = std::pow(10.0, -parameter->DisplayPrecision());
  // Compared as plain values, since that is what the text shows; the factor leaves room for
  // floating-point rounding.
  Require(std::abs(parameter->PlainOf(read_back) - parameter->PlainOf(normalized)) <= step * 1.000001,
          "a display text reads back within its last digit");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // These calls change nothing, so one instance serves every input.
  static Testing::BoundExpander expander;
  FuzzInput input(data, size);
  // The order of these draws gives a saved input its meaning; another order would turn the saved
  // inputs into different cases.
  const Vst::ParamID id = ParamIdFrom(input);
  const double normalized = NormalizedFrom(input);
  const auto text = HostTextFrom(input, false);
  CheckParse(expander.binding(), id, text.get());
  CheckDisplay(expander.binding(), id, normalized);
  return 0;
}
