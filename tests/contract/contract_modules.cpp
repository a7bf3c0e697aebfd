/*
 * Holds what the contract tests expect of each module, as data: bus arrangements, parameters,
 * values and texts to set, states to load, and a plan for a long real-time run. One function
 * builds each module's record, and ContractModules keeps them for the life of the process. The
 * shared tests read their expectations from these records, so a deliberate change in a module's
 * behaviour must be matched here. The last two functions give a module its name in test output.
 */
#include "contract/contract_modules.h"

#include "support/gate_state_bytes.h"
#include "support/state_bytes.h"
#include "support/test_signals.h"

#include <cmath>
#include <limits>

namespace Varo::Testing
{
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

ContractModule Expander()
{
  using namespace Vst;
  // A reference, because the contract below stores this description's address, which must outlive
  // the function.
  const ModuleDescription& module = DescriptionOf("VaroExpander");
  const std::vector<std::uint8_t> defaults = StateBytes({10, 10, 0, 2, -2}, 0);
  // With plain_defaults false, the parameters' defaults are normalised, so Threshold's reads 1.0,
  // where the gate's record gives plain values such as -40. The rows of values depend on their
  // order: the NaN row expects 0.25, which the row before it set.
  ContractModule contract{
    .module = &module,
    // One speaker in and out, on one input bus.
    .arrangements = {{{kMono}, {kMono}, kResultOk},
                     {{kSpeakerL}, {kSpeakerL}, kResultOk},
                     {{kSpeakerR}, {kMono}, kResultOk},
                     {{kStereo}, {kMono}, kResultFalse},
                     {{kMono}, {kStereo}, kResultFalse},
                     {{kMono, kMono}, {kMono}, kResultFalse},
                     {{0}, {kMono}, kResultFalse},
                     {{}, {kMono}, kResultFalse},
                     {{kMono}, {}, kResultFalse}},
    .parameters = {{0x70727374, "Preset", "", 1, 0.0, kIsProgramChange},
                   {module.bypass, "Bypass", "", 1, 0.0, kCanAutomate | kIsList | kIsBypass},
                   {0, "Attack", "ms", 0, 0.301511, kCanAutomate},
                   {1, "Release", "ms", 0, 0.301511, kCanAutomate},
                   {2, "Threshold", "dB", 0, 1.0, kCanAutomate},
                   {3, "Slope", "-", 0, 0.100504, kCanAutomate},
                   {4, "Softness", "-", 0, 0.707107, kCanAutomate}},
    .plain_defaults = false,
    .empty_short_titles = true,
    .set_processing = kNotImplemented,
    .values = {{0, -0.5, kResultOk, 0.0},
               {0, 1.5, kResultOk, 1.0},
               {0, -1e300, kResultOk, 0.0},
               {0, 0.25, kResultOk, 0.25},
               {0, nan, kInvalidArgument, 0.25}},
    .refused_texts = {{0, "no digits here"}, {0, ""}, {module.bypass, "On"}, {9, "1"}},
    .edited_state = StateBytes({20.0, 30.0, -6.0, 4.0, -1.0}, 1),
    .refused_states = {},
    .real_time = {
      .plan = BusPlan::Main(1),
      .sample_rate = 44100,
      .max_block = 256,
      .blocks = 5000,
      .growing_blocks = true,
      .output_changes = false,
      .sample_size = kSample32,
      .signal = [](std::size_t frames) { return std::vector<float>(frames, 0.25f); },
      .automate =
        [](ParameterChanges& changes, int block)
      {
        // The periods 100, 37 and 53 share no factor, so the three values together repeat only
        // after 100 * 37 * 53 = 196100 blocks, far beyond the 5000 of this run. Each value stays
        // below 1: the first climbs from 0 to 0.99.
        changes.AddChange(0, 0, (block % 100) / 100.0);
        changes.AddChange(1, 0, (block % 37) / 37.0);
        changes.AddChange(2, 0, (block % 53) / 53.0);
      },
    },
  };
  // The defaults' state cut short anywhere.
  for (std::size_t length : {std::size_t{0}, std::size_t{16}, std::size_t{40}, std::size_t{43}})
  {
    // The expected result is kResultOk although the state is cut short, unlike the gate's cut
    // states, which expect kResultFalse. The lengths must not exceed the size of defaults, or the
    // iterators would run past its end.
    contract.refused_states.push_back(
      {"cut short", std::vector<std::uint8_t>(defaults.begin(), defaults.begin() + static_cast<long>(length)),
       kResultOk});
  }
  return contract;
}

// Builds the gate's record. Among its values, 3 is clamped to 1, NaN leaves parameter 2 at the 1
// it already had, and ID 50, absent from the parameter list, is refused and reads 0.
ContractModule Gate()
{
  using namespace Vst;
  constexpr SpeakerArrangement left = kSpeakerL;
  // Six speaker bits, more than the gate serves. The expected suggestion is stereo for such a bus
  // and mono for a single speaker or none. The main output follows the main input, while the
  // sidechain may differ from both.
  constexpr SpeakerArrangement surround = 0x3F;
  constexpr SpeakerArrangement none = 0;
  constexpr int32 automate = kCanAutomate, list = kIsList, meter = kIsReadOnly;
  // The IDs hosts store automation by.
  constexpr ParamID threshold = 0, lookahead = 8, sidechain = 11, highpass = 12, mix = 16, learn = 18, bypass = 19,
                    program = 200;
  const std::vector<std::uint8_t> whole = GateStateOf({{0, -70}, {2, 3}});
  // Byte 8 is the lowest byte of the count, after four bytes of magic and four of version. Setting
  // it to 3 announces three pairs where one follows, so the reader runs out of data at the second.
  std::vector<std::uint8_t> overcounted = GateStateOf({{0, -70}});
  overcounted[8] = 3;
  return {
    .module = &DescriptionOf("VaroGate"),
    // Main in, sidechain, main out: mono and stereo, the nearest suggested
    // for the rest.
    .arrangements = {{{kStereo, kStereo}, {kStereo}, kResultOk, {kStereo, kStereo}, {kStereo}},
                     {{kMono, kMono}, {kMono}, kResultOk, {kMono, kMono}, {kMono}},
                     {{kMono, kStereo}, {kMono}, kResultOk, {kMono, kStereo}, {kMono}},
                     {{kStereo, kMono}, {kStereo}, kResultOk, {kStereo, kMono}, {kStereo}},
                     {{kMono, kMono}, {kStereo}, kResultFalse, {kMono, kMono}, {kMono}},
                     {{kStereo, kStereo}, {kMono}, kResultFalse, {kStereo, kStereo}, {kStereo}},
                     {{surround, kMono}, {surround}, kResultFalse, {kStereo, kMono}, {kStereo}},
                     {{left, left}, {left}, kResultFalse, {kMono, kMono}, {kMono}},
                     {{kStereo, surround}, {kStereo}, kResultFalse, {kStereo, kStereo}, {kStereo}},
                     {{none, none}, {none}, kResultFalse, {kMono, kMono}, {kMono}},
                     {{}, {kMono}, kResultFalse},
                     {{kStereo, kStereo}, {kStereo, kStereo}, kResultFalse}},
    // With each default's plain value.
    .parameters = {{0, "Threshold", "dB", 0, -40, automate},
                   {1, "Hysteresis", "dB", 0, 3, automate},
                   {2, "Ratio", ":1", 0, 100, automate},
                   {3, "Knee", "dB", 0, 6, automate},
                   {4, "Range", "dB", 0, -40, automate},
                   {5, "Attack", "ms", 0, 0.5, automate},
                   {6, "Hold", "ms", 0, 50, automate},
                   {7, "Release", "ms", 0, 150, automate},
                   {8, "Lookahead", "ms", 0, 0, 0},
                   {9, "Detector", "", 1, 1, automate | list},
                   {10, "Reactivity", "ms", 0, 10, automate},
                   {11, "Sidechain", "", 1, 0, automate | list},
                   {12, "SC high-pass", "Hz", 0, 10, automate},
                   {13, "SC low-pass", "Hz", 0, 20000, automate},
                   {14, "SC listen", "", 1, 0, automate | list},
                   {15, "Stereo link", "%", 0, 100, automate},
                   {16, "Mix", "%", 0, 100, automate},
                   {17, "Output", "dB", 0, 0, automate},
                   {18, "Learn", "", 1, 0, list},
                   {19, "Bypass", "", 1, 0, automate | list | kIsBypass},
                   {20, "Mode", "", 1, 0, automate | list},
                   {21, "SC slope", "", 1, 0, automate | list},
                   {100, "Gain reduction", "dB", 0, 0, meter},
                   {101, "Input level", "dB", 0, -100, meter},
                   {102, "Output level", "dB", 0, -100, meter},
                   {103, "Gate", "", 2, 0, meter | list},
                   {104, "Sidechain signal", "", 1, 0, meter | list},
                   {105, "Learn result", "", 2, 0, meter | list},
                   {200, "Program", "", 11, 0, automate | list | kIsProgramChange}},
    .plain_defaults = true,
    .empty_short_titles = false,
    .set_processing = kResultOk,
    .values = {{0, 0.25, kResultOk, 0.25}, {1, 3, kResultOk, 1}, {2, nan, kResultFalse, 1}, {50, 0.5, kResultFalse, 0}},
    .refused_texts = {{0, "loud"}, {0, ""}, {0, "inf"}, {9, "Average"}, {19, "maybe"}, {22, "1"}, {4, "nan dB"}},
    .edited_state = GateStateOf({{0, -20}}),
    .refused_states = {{"another magic", GateStateOf({{0, -70}}, 1, "VExp"), kResultFalse},
                       {"empty", {}, kResultFalse},
                       {"cut in the header", {'V', 'G', 'a', 't', 1, 0}, kResultFalse},
                       {"cut in the last pair", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1),
                        kResultFalse},
                       {"more pairs announced than held", overcounted, kResultFalse}},
    .real_time = {
      .plan = BusPlan::Main(2, 2, true),
      .sample_rate = 48000,
      .max_block = 512,
      .blocks = 2000,
      .growing_blocks = false,
      .output_changes = true,
      .sample_size = kSample32,
      .signal =
        [](std::size_t frames)
      {
        // The noise is made in doubles and narrowed to float, as the run uses 32-bit samples.
        const std::vector<double> noise = PinkNoise(frames, -30, 5);
        return std::vector<float>(noise.begin(), noise.end());
      },
      .automate =
        [](ParameterChanges& changes, int block)
      {
        // The second argument moves the change through the block: block % 512 reaches at most 511,
        // just inside max_block, and the fixed positions below stay under 512 too. The IDs are
        // constexpr, so the lambda can name them without a capture.
        changes.AddChange(threshold, block % 512, (block % 100) / 100.0);
        changes.AddChange(mix, 17, (block % 37) / 37.0);
        changes.AddChange(highpass, 100, (block % 53) / 53.0);
        changes.AddChange(sidechain, 0, block % 2);
        // Off for 100 blocks, then on for 100, so the run crosses the switch many times in both
        // directions.
        changes.AddChange(bypass, 400, block % 200 < 100 ? 0 : 1);
        // On for one block in 300 and off again in the next: seven times in 2000 blocks.
        changes.AddChange(learn, 3, block % 300 == 0 ? 1 : 0);
        // Changes once, halfway through the run, although the parameter is listed without the
        // automation flag.
        changes.AddChange(lookahead, 0, block < 1000 ? 0 : 0.1);
        // True at blocks 75, 225, 375 and so on, 13 times in 2000 blocks. There block / 150 counts
        // 0 to 12, so the 12 programs come up in order and the first once more. Dividing by 11
        // spreads their indices over 0 to 1.
        if (block % 150 == 75)
        {
          // Every program in turn, Learn and all.
          changes.AddChange(program, 200, (block / 150 % 12) / 11.0);
        }
      },
    },
  };
}
} // namespace

const std::vector<ContractModule>& ContractModules()
{
  // Built on the first call and kept until the process ends, so pointers to its elements stay
  // valid for the tests that take them as parameters.
  static const std::vector<ContractModule> modules = {Expander(), Gate()};
  return modules;
}

// GoogleTest appends this to the test's name, so a module's name may hold only letters, digits and
// underscores.
std::string ModuleName(const testing::TestParamInfo<const ContractModule*>& info)
{
  return info.param->module->name;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in ContractModule's
// namespace. Without it a failing test would show the parameter as a bare address.
void PrintTo(const ContractModule* contract, std::ostream* out)
{
  *out << contract->module->name;
}
} // namespace Varo::Testing
