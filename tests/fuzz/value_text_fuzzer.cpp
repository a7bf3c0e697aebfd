// getParamValueByString with arbitrary UTF-16 text for every kind of
// parameter ID, in a 128-unit buffer as hosts give it: terminated somewhere,
// or not at all within the 128 units. getParamStringByValue comes along for
// the way back. The product's model holds the rules of its texts.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/fuzzed_module.h"
#include "fuzz/promise.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// Marks a result that was not written. It lies outside 0 to 1, so no normalised value can be
// mistaken for it.
constexpr double untouched = -7.25;

std::u16string_view Visible(const Vst::TChar* text)
{
  return {text, static_cast<std::size_t>(std::find(text, text + text_units, u'\0') - text)};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // These calls change nothing, so one instance serves every input.
  static const std::unique_ptr<FuzzedModule> module = MakeFuzzedModule();
  Vst::IEditController& controller = module->controller();
  FuzzInput input(data, size);
  const Vst::ParamID id = module->ParamIdFrom(input);
  const double normalized = module->NormalizedFrom(input);
  const bool mostly_printable = input.Bool();
  const auto text = HostTextFrom(input, mostly_printable);

  double parsed = untouched;
  const Vst::tresult result = controller.getParamValueByString(id, text.get(), parsed);
  Require(result == Vst::kResultOk || result == Vst::kResultFalse, "a text is taken or refused");
  Require(result == Vst::kResultOk || parsed == untouched, "a refused text leaves the value alone");
  module->Parsed(id, Visible(text.get()), result, parsed);

  auto display = std::make_unique<Vst::TChar[]>(text_units);
  std::fill(display.get(), display.get() + text_units, u'#');
  const Vst::tresult shown = controller.getParamStringByValue(id, normalized, display.get());
  Require(shown == Vst::kResultOk || display[0] == u'#', "a refused display text leaves the buffer alone");
  Require(shown != Vst::kResultOk || Visible(display.get()).size() < 32, "a display text fits its 32-byte buffer");
  module->Displayed(id, normalized, shown, display.get());
  return 0;
}
