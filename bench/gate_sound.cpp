// How VaroGate sounds on generated programme material: speech over noise,
// drums with cymbal bleed, music ducked and gated by a voice key, wandering
// and steady noise. Prints each figure beside its target; the material and
// the measures are the sound tests' (tests/support/gate_material.h and
// gate_figures.h). Run it from the build folder, for example:
//   cmake --build build --target varo_gate_sound && build/bench/varo_gate_sound
#include "support/gate_figures.h"
#include "support/gate_material.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Varo;
using namespace Varo::Testing;

// main() writes its stretches of speech as seconds times 48000 and names 48 kHz in its first line,
// so both must follow a change here.
constexpr double rate = 48000;

// `format` must hold exactly one conversion for a double. Infinities become words: Duck() starts
// its minimum at infinity, and the dB of a zero difference in Passes() is minus infinity. Text
// beyond 63 characters is cut off.
std::string Format(const char* format, double value)
{
  if (std::isinf(value))
  {
    return value > 0 ? "never" : "-inf";
  }
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Counted by Row() over all sections and printed at the end of main().
int misses = 0;

void Section(const char* title)
{
  std::printf("\n%s\n", title);
}

// `meets` is empty for a figure shown for information.
void Row(const std::string& figure, const std::string& measured, const std::string& target, int meets)
{
  // Negative gives no verdict and is not counted, zero is a miss, anything else is ok. Callers
  // pass a comparison, which arrives as 0 or 1; one with a NaN figure on either side of <= or >=
  // is false and so counts as a miss.
  const char* verdict = meets < 0 ? "" : meets ? "ok" : "MISSES";
  misses += meets == 0 ? 1 : 0;
  std::printf("  %-72s %22s  %-18s %s\n", figure.c_str(), measured.c_str(), target.c_str(), verdict);
}

// Negative, to stay apart from the 0 and 1 that a comparison gives.
constexpr int info = -1;

// Judges the worst phrase for each key: the slowest way down and the soonest way back. The means
// are there for information. The settings in the title are text only; editing them does not change
// what is measured.
void Duck(const KeyedMusicMaterial& keyed)
{
  Section("Duck: music under a voice key (Attack 10 ms, Hold 200, Release 300, Range -15, Threshold -35)");
  for (const auto& [name, key] : {std::pair{"key on a -100 dBFS floor", &keyed.key_on_floor},
                                  std::pair{"key of digital silence between phrases", &keyed.key_silent_gaps}})
  {
    const DuckFigures figures = MeasureDuck(keyed, *key);
    // Start values that any phrase replaces. With no phrases they stay and print as 0.0 ms and
    // "never"; the phrase count in the heading row tells that case apart.
    double slowest_down = 0, soonest_back = std::numeric_limits<double>::infinity();
    for (double down : figures.down_ms)
    {
      slowest_down = std::max(slowest_down, down);
    }
    for (double back : figures.back_after_hold_ms)
    {
      soonest_back = std::min(soonest_back, back);
    }
    const std::string phrases = " (" + std::to_string(figures.down_ms.size()) + " phrases)";
    Row(std::string(name) + phrases, "", "", info);
    Row("  onset to 12 dB down, slowest", Format("%.1f ms", slowest_down), "<= 60 ms", slowest_down <= 60);
    Row("  onset to 12 dB down, mean", Format("%.1f ms", Mean(figures.down_ms)), "", info);
    Row("  end of Hold to back within 1 dB, soonest", Format("%.1f ms", soonest_back), ">= 150 ms",
        soonest_back >= 150);
    Row("  end of Hold to back within 1 dB, mean", Format("%.1f ms", Mean(figures.back_after_hold_ms)), "", info);
    Row("  defaults: fastest gain rise", Format("%.2f dB/ms", figures.fastest_rise_db_per_ms), "<= 6 dB/ms",
        figures.fastest_rise_db_per_ms <= 6);
  }
}

// Reductions are negative, so the target is an upper limit: -40 dB is ok, -30 dB misses. Only the
// settled figures are judged, since the whole silences also take in the time the gate needs to
// hold and release.
void KeyedGate(const KeyedMusicMaterial& keyed)
{
  Section("Keyed gate: music gated by a voice key (defaults); reduction where the key is digital silence");
  const KeyedGateFigures figures = MeasureKeyedGate(keyed);
  Row("key of digital silence, whole silences", Format("%.1f dB", figures.silent_key_db), "", info);
  Row("key of digital silence, from Hold + 2 Release on", Format("%.1f dB", figures.silent_key_settled_db), "<= -35 dB",
      figures.silent_key_settled_db <= -35);
  Row("key on a -100 dBFS floor, whole silences", Format("%.1f dB", figures.floored_key_db), "", info);
  Row("key on a -100 dBFS floor, from Hold + 2 Release on", Format("%.1f dB", figures.floored_key_settled_db),
      "<= -35 dB", figures.floored_key_settled_db <= -35);
}

void Wandering()
{
  Section("Noise wandering 8 dB either side of the closing level (Hysteresis 6, Hold 50), 30 s");
  const WanderingFigures figures = MeasureWandering(30, 21);
  Row("state changes (meter 103, per block)", std::to_string(figures.state_changes), "", info);
  Row("openings from Closed", std::to_string(figures.openings), "", info);
  Row("blocks saying Open", std::to_string(figures.open_blocks), "", info);
  Row("dips of the gain over 6 dB while Open", std::to_string(figures.dips_while_open), "0",
      figures.dips_while_open == 0);
  // The share is a fraction and is multiplied by 100 for display only: 0.012 prints as 1.20 % and
  // misses the limit of 0.01.
  Row("Open blocks ending over 3 dB down", Format("%.2f %%", 100 * figures.open_reduced_share), "<= 1 %",
      figures.open_reduced_share <= 0.01);
}

void Transients(const DrumMaterial& drums)
{
  // With hits at -20 dB and bleed at -40 dB this gives -30, 10 dB from either.
  const double threshold = 0.5 * (drums.bleed_db + drums.hits_db);
  // The joined string is a temporary that lives until the end of this statement, long enough for
  // Section() to print it.
  Section(("Drums, bleed 20 dB under the hits, Threshold " + Format("%.1f", threshold) +
           " (midway), energy kept at each hit's start")
            .c_str());
  for (double lookahead : {0.0, 5.0})
  {
    // Fresh settings on each pass, so the two runs differ in lookahead alone and face the same
    // targets.
    GateSettings settings;
    settings.threshold_db = threshold;
    settings.lookahead_ms = lookahead;
    const TransientFigures figures = MeasureTransients(drums, settings);
    const std::string name = "Lookahead " + Format("%.0f ms", lookahead) + ", ";
    Row(name + "first 1 ms, worst", Format("%.2f dB", figures.worst_1_ms_db), ">= -12 dB",
        figures.worst_1_ms_db >= -12);
    Row(name + "first 1 ms, mean", Format("%.2f dB", figures.mean_1_ms_db), "", info);
    Row(name + "first 5 ms, worst", Format("%.2f dB", figures.worst_5_ms_db), ">= -1.5 dB",
        figures.worst_5_ms_db >= -1.5);
    Row(name + "first 5 ms, mean", Format("%.2f dB", figures.mean_5_ms_db), "", info);
  }
  // Independent of the drums and of the threshold above: the call takes neither.
  for (double frequency : {100.0, 1000.0})
  {
    const ToneFigures tone = MeasureToneBelowThreshold(frequency, 1, 3);
    Row("steady " + Format("%.0f Hz", frequency) + " tone 1 dB under the threshold: blocks not Closed",
        std::to_string(tone.blocks_not_closed), "0", tone.blocks_not_closed == 0);
    Row("  its highest gain", Format("%.1f dB", tone.highest_gain_db), "", info);
  }
}

// The three starts are those of the stretches whose share of speech main() prints, so an outcome
// can be read against how much speech Learn began on. The later rows are measured and judged even
// when the outcome is not "set".
void Learn(const SpeechMaterial& speech)
{
  Section("Learn on speech over -50 dBFS pink noise, then the speech gated with what it set");
  for (double start : {0.0, 5.0, 12.0})
  {
    const SpeechLearnFigures figures = MeasureSpeechLearn(speech, start);
    const std::string name = "from " + Format("%.0f s", start) + ": ";
    Row(name + "outcome (after " + Format("%.2f s", figures.learn.seconds_heard) + ")",
        LearnOutcomeName(figures.learn.result.outcome), "set", figures.learn.result.outcome == LearnOutcome::set);
    Row(name + "threshold (floor " + Format("%.1f", figures.learn.result.floor_db) + ")",
        Format("%.1f dB", figures.threshold_db), "", info);
    Row(name + "audible speech frames cut over 6 dB", Format("%.2f %%", 100 * figures.audible_cut_share), "<= 1 %",
        figures.audible_cut_share <= 0.01);
    Row(name + "pause frames, all", Format("%.1f dB", figures.pause_reduction_db), "", info);
    Row(name + "pause frames, from Hold + 2 Release on", Format("%.1f dB", figures.settled_pause_reduction_db),
        "<= -15 dB", figures.settled_pause_reduction_db <= -15);
  }
}

// Makes its own drums, one set per gap, instead of taking those main() built. The second half
// turns the goal round: on material without a pause, Learn passes by reporting that it found no
// quiet passage.
void LearnDrums()
{
  Section("Learn on drums with bleed, then the drums gated with what it set");
  for (double gap : {15.0, 25.0})
  {
    const DrumMaterial drums = DrumsWithBleed({.bleed_below_hits_db = gap});
    const DrumLearnFigures figures = MeasureDrumLearn(drums);
    const std::string name = "bleed " + Format("%.0f dB", gap) + " under: ";
    Row(name + "outcome", LearnOutcomeName(figures.learn.result.outcome), "set",
        figures.learn.result.outcome == LearnOutcome::set);
    Row(name + "threshold (bleed " + Format("%.1f", drums.bleed_db) + ", hits " + Format("%.1f", drums.hits_db) + ")",
        Format("%.1f dB", figures.threshold_db), "", info);
    Row(name + "bleed-only blocks saying Open", Format("%.1f %%", 100 * figures.bleed_open_share), "<= 10 %",
        figures.bleed_open_share <= 0.1);
    // All hits must keep their start: 49 of 50 is a miss.
    Row(name + "hits whose first 5 ms keep within 3 dB",
        std::to_string(figures.transients.hits_kept) + " of " + std::to_string(figures.transients.hits), "all",
        figures.transients.hits_kept == figures.transients.hits);
  }
  Section("Learn on material with no quiet passage");
  for (const auto& [name, signal] : {std::pair{"music bed, 20 s", MusicBed(rate, 20, -20, 3)},
                                     std::pair{"pink noise, 20 s", SteadyNoise(rate, 20, -30, 4, true)}})
  {
    const LearnRun run = LearnFrom(GateSettings{}, signal, 0, rate);
    Row(std::string(name) + ": outcome (after " + Format("%.2f s", run.seconds_heard) + ")",
        LearnOutcomeName(run.result.outcome), "no quiet passage", run.result.outcome == LearnOutcome::no_quiet_passage);
  }
}

void Passes()
{
  Section("Timing and transparency");
  // 5 ms is 240 samples at 48 kHz, so a lookahead delay on only one of the two paths would show up
  // here as a lag of that size.
  const int64_t lag = ListenLagSamples(rate, 5);
  Row("SC listen, Lookahead 5 ms: key at the output less the main signal", std::to_string(lag) + " samples", "0",
      lag == 0);
  for (int channels : {1, 2})
  {
    // Must be exactly zero, with no tolerance: a difference of 1e-6 prints as -120.0 dB and
    // misses. Zero itself has a logarithm of minus infinity, which Format() prints as "-inf".
    const double difference = SettledDifference(channels);
    Row(std::string(channels == 1 ? "mono" : "stereo") + " open settled gate: largest |output - input|",
        Format("%.3g", difference) + " (" + Format("%.1f dB", 20 * std::log10(difference)) + ")", "0 (-inf dB)",
        difference == 0);
  }
}
} // namespace

// Builds each material once and lends it to the sections by const reference, so Duck() and
// KeyedGate() work on the same music and keys. The sections depend on one another only through
// `misses`, which has to be printed after the last of them. The exit code is 0 even with misses,
// so a script must read the printed count.
int main()
{
  const SpeechMaterial speech = SpeechOverNoise();
  const DrumMaterial drums = DrumsWithBleed();
  const KeyedMusicMaterial keyed = KeyedMusic();
  std::printf("VaroGate on generated material at 48 kHz, blocks of %lld (a negative dB figure is a reduction)\n",
              static_cast<long long>(host_block));
  std::printf("Speech %.0f s: speech frames %.0f %% in 0-3 s, %.0f %% in 5-9 s, %.0f %% in 12-15 s, %.0f %% overall\n",
              static_cast<double>(speech.signal.size()) / rate, 100 * speech.SpeechShare(0, 3 * 48000),
              100 * speech.SpeechShare(5 * 48000, 9 * 48000), 100 * speech.SpeechShare(12 * 48000, 15 * 48000),
              100 * speech.SpeechShare(0, speech.signal.size()));
  std::printf("Drums %.0f s: %zu hits, hits %.1f dB, bleed %.1f dB RMS\n",
              static_cast<double>(drums.signal.size()) / rate, drums.hits.size(), drums.hits_db, drums.bleed_db);
  std::printf("Keyed music %.0f s: %zu key phrases\n", static_cast<double>(keyed.music.size()) / rate,
              keyed.phrases.size());
  // The widths repeat those in Row(); change them together or the headings leave their columns.
  std::printf("  %-72s %22s  %-18s %s\n", "figure", "measured", "target", "");

  Duck(keyed);
  KeyedGate(keyed);
  Wandering();
  Transients(drums);
  Learn(speech);
  LearnDrums();
  Passes();
  std::printf("\n%d figures miss their targets\n", misses);
  return 0;
}
