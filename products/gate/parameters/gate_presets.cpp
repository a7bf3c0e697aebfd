/*
 * Holds the factory presets as a constant table and turns a chosen one into control values. Each
 * preset names only the settings in which it differs, and the others come from GateSettings' own
 * defaults, so changing a default there also changes the presets that leave it out. A caller gets
 * the bank from GatePresets or a single preset by name from FindGatePreset, then passes the preset
 * to GatePresetValues. That function goes through ValuesFrom, so presets share the units and list
 * positions of the parameter table.
 */
#include "products/gate/parameters/gate_presets.h"

#include "base/text/ascii_case.h"

#include <algorithm>
#include <string>

namespace Varo
{
namespace
{
using Detector = GateSettings::Detector;
using Mode = GateSettings::Mode;
// The lowest Range, -100 dB, at which a closed gate mutes completely instead of turning the signal
// down.
constexpr double mute = GateSettings::range_floor_db;

// What each preset leaves out stays at the product's default. Drums look
// ahead a little so that the first transient passes whole at a fast attack,
// and key on the band of their own drum, 24 dB/oct, to keep the other drums
// out of the decision.
constexpr GatePreset bank[] = {
  {"Vocal",
   "Lowers spill between sung lines by 15 dB and lets breaths and tails fade slowly",
   true,
   {.threshold_db = -45,
    .hysteresis_db = 4,
    .ratio = 10,
    .knee_db = 6,
    .range_db = -15,
    .attack_ms = 1,
    .hold_ms = 80,
    .release_ms = 400,
    .reactivity_ms = 10,
    .sidechain_highpass_hz = 80}},
  {"Podcast voice",
   "Turns room noise down between phrases; the 150 ms hold rides over gaps within a sentence",
   true,
   {.threshold_db = -50,
    .hysteresis_db = 6,
    .ratio = 100,
    .knee_db = 6,
    .range_db = -25,
    .attack_ms = 2,
    .hold_ms = 150,
    .release_ms = 250,
    .reactivity_ms = 20,
    .sidechain_highpass_hz = 100}},
  {"Voice-over duck",
   "Pulls the music 12 dB down while the voice on the Sidechain input speaks",
   false,
   {.threshold_db = -40,
    .hysteresis_db = 6,
    .ratio = 100,
    .knee_db = 6,
    .range_db = -12,
    .attack_ms = 20,
    .hold_ms = 300,
    .release_ms = 500,
    .reactivity_ms = 20,
    .external_sidechain = true,
    .sidechain_highpass_hz = 100,
    .mode = Mode::duck}},
  {"Kick",
   "Opens on the kick's thump only; snare and cymbal bleed stay out of the key",
   true,
   {.threshold_db = -30,
    .hysteresis_db = 6,
    .ratio = 100,
    .knee_db = 0,
    .range_db = -40,
    .attack_ms = 0.05,
    .hold_ms = 40,
    .release_ms = 80,
    .lookahead_ms = 2,
    .detector = Detector::peak,
    .reactivity_ms = 1,
    .sidechain_highpass_hz = 30,
    .sidechain_lowpass_hz = 150,
    .sidechain_slope_24 = true}},
  {"Snare",
   "Opens on the snare's body and crack, not on kick or hi-hat bleed; 30 dB down between hits",
   true,
   {.threshold_db = -30,
    .hysteresis_db = 6,
    .ratio = 100,
    .knee_db = 0,
    .range_db = -30,
    .attack_ms = 0.1,
    .hold_ms = 30,
    .release_ms = 120,
    .lookahead_ms = 2,
    .detector = Detector::peak,
    .reactivity_ms = 1,
    .sidechain_highpass_hz = 150,
    .sidechain_lowpass_hz = 6000,
    .sidechain_slope_24 = true}},
  {"Toms",
   "Opens on the tom's fundamental and holds its ring; cymbals and snare stay out of the key",
   true,
   {.threshold_db = -35,
    .hysteresis_db = 6,
    .ratio = 100,
    .knee_db = 0,
    .range_db = -40,
    .attack_ms = 0.1,
    .hold_ms = 100,
    .release_ms = 250,
    .lookahead_ms = 2,
    .detector = Detector::peak,
    .reactivity_ms = 1,
    .sidechain_highpass_hz = 60,
    .sidechain_lowpass_hz = 800,
    .sidechain_slope_24 = true}},
  // The key's high-pass keeps the kick out; its low-pass keeps the hat's
  // sizzle, which a snare or tom mic hears loudly, from opening the gate.
  {"Hi-hat bleed",
   "For a snare or tom mic: the hi-hat and kick it hears do not open it",
   true,
   {.threshold_db = -30,
    .hysteresis_db = 8,
    .ratio = 100,
    .knee_db = 0,
    .range_db = -30,
    .attack_ms = 0.1,
    .hold_ms = 50,
    .release_ms = 100,
    .lookahead_ms = 1.5,
    .detector = Detector::peak,
    .reactivity_ms = 1,
    .sidechain_highpass_hz = 120,
    .sidechain_lowpass_hz = 4000,
    .sidechain_slope_24 = true}},
  {"Guitar amp hiss",
   "Takes the amp's hiss down 30 dB between notes and lets sustained chords ring out",
   true,
   {.threshold_db = -55,
    .hysteresis_db = 4,
    .ratio = 100,
    .knee_db = 6,
    .range_db = -30,
    .attack_ms = 1,
    .hold_ms = 80,
    .release_ms = 200,
    .reactivity_ms = 10,
    .sidechain_lowpass_hz = 5000}},
  {"Bass DI",
   "Quiets hum and string noise between notes; slow enough not to chop low notes",
   true,
   {.threshold_db = -50,
    .hysteresis_db = 5,
    .ratio = 100,
    .knee_db = 6,
    .range_db = -40,
    .attack_ms = 2,
    .hold_ms = 100,
    .release_ms = 150,
    .reactivity_ms = 25,
    .sidechain_lowpass_hz = 2000}},
  {"Room mics",
   "A 3:1 expander that tucks the room's wash down between hits and never mutes it",
   true,
   {.threshold_db = -40,
    .hysteresis_db = 3,
    .ratio = 3,
    .knee_db = 12,
    .range_db = -20,
    .attack_ms = 5,
    .hold_ms = 50,
    .release_ms = 250,
    .reactivity_ms = 20}},
  {"Tight gate",
   "Silence between hits: a hard gate down to -inf with a short hold and release",
   true,
   {.threshold_db = -35,
    .hysteresis_db = 6,
    .ratio = 100,
    .knee_db = 0,
    .range_db = mute,
    .attack_ms = 0.1,
    .hold_ms = 20,
    .release_ms = 40,
    .lookahead_ms = 1,
    .detector = Detector::peak,
    .reactivity_ms = 1}},
  {"Learn", "The house settings; the threshold comes from what the track plays once it loads", true, {}},
};
} // namespace

// The span looks straight into the constant bank, so it and pointers to its presets stay valid for
// the whole run of the program. Its order is the order of the rows above, and moving a row changes
// the index of those after it.
std::span<const GatePreset> GatePresets()
{
  return bank;
}

// Searches the bank from the top and returns the first match, so two names that differ only in
// case would hide the later preset. The whole name must match: "KICK" finds "Kick", but "Kic"
// finds nothing.
const GatePreset* FindGatePreset(std::string_view name)
{
  // Lowercased once, before the search; each preset's name is lowercased in turn for the
  // comparison.
  const std::string wanted = AsciiLowercase(std::string(name));
  const auto found =
    std::find_if(std::begin(bank), std::end(bank),
                 [&](const GatePreset& preset) { return AsciiLowercase(std::string(preset.name)) == wanted; });
  // For an array, the iterator is a plain pointer, so a hit can be returned as it is. It points
  // into the bank and is not the caller's to delete.
  return found == std::end(bank) ? nullptr : found;
}

// Gives a complete set of control values, not just those the preset names, so loading one leaves
// nothing over from the settings before it. For "Vocal", the threshold is -45 and Learn is 1,
// while the detector, which the preset leaves out, is 1 for RMS.
GateControlValues GatePresetValues(const GatePreset& preset)
{
  GateControlValues values = ValuesFrom(preset.settings);
  // Must come after ValuesFrom, which sets Learn to 0. "Voice-over duck" keeps that 0 and its
  // threshold of -40; the "Learn" preset gives the default values with only this one changed to 1.
  values[gate_learn] = preset.learn ? 1 : 0;
  return values;
}
} // namespace Varo
