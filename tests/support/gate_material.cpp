/*
 * Builds the test audio from a seed, each kind with its ground truth: speech over noise, drums
 * under cymbal bleed, music with a sidechain key, noise of wandering level, and steady noise and
 * tones. The layered generators make each part on its own track, scale it to its level and only
 * then sum, so masks, spans and frame levels are read from the clean parts and not guessed from
 * the mix. The helpers draw from the caller's Random by reference, so an added, removed or moved
 * draw changes all the material drawn after it. Levels are in dB of RMS unless a peak is named,
 * and -200 stands for no signal.
 */
#include "support/gate_material.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace Varo::Testing
{
namespace
{
constexpr double two_pi = 2 * std::numbers::pi;

// Uses 20 dB per factor of ten, as for amplitudes and not powers: -20 gives 0.1 and -6 gives about
// 0.5.
double Amplitude(double decibels)
{
  return std::pow(10.0, decibels / 20);
}

// Rounds to the nearest sample, so 0.06 s at 48 kHz is 2880. The time must not be negative, since
// the result is unsigned.
size_t Samples(double seconds, double sample_rate)
{
  return static_cast<size_t>(std::llround(seconds * sample_rate));
}

// The standard library's distributions differ between libraries; these are
// written out so that a seed gives the same material everywhere.
class Random
{
public:
  explicit Random(unsigned seed) : engine(seed) {}

  // In (0, 1).
  double Uniform() { return (static_cast<double>(engine()) + 0.5) / 4294967296.0; }
  double Between(double low, double high) { return low + (high - low) * Uniform(); }
  bool Chance(double probability) { return Uniform() < probability; }
  // An index from 0 to count - 1: with 6, a draw of 0.5 gives 3. The count must be at least 1, as
  // there is no valid index below 0.
  size_t Below(size_t count)
  {
    return std::min(count - 1, static_cast<size_t>(Uniform() * static_cast<double>(count)));
  }
  // Box-Muller: two uniform draws make two independent values of mean 0 and variance 1. The second
  // is kept for the next call, so the engine moves on only at every other call.
  double Gaussian()
  {
    if (has_spare)
    {
      has_spare = false;
      return spare;
    }
    // Uniform() is never 0, so the logarithm is finite; its smallest value, 0.5 / 2^32, bounds the
    // radius at about 6.8.
    const double radius = std::sqrt(-2 * std::log(Uniform()));
    const double angle = two_pi * Uniform();
    spare = radius * std::sin(angle);
    has_spare = true;
    return radius * std::cos(angle);
  }

private:
  // Yields whole 32-bit numbers, which is the range that Uniform's divisor of 2^32 assumes.
  std::mt19937 engine;
  double spare = 0;
  bool has_spare = false;
};

// Measures the power only where the mask is true (everywhere if it is null), but applies the gain
// to the whole signal. Speech thus gets its level over its syllables, without its pauses pulling
// the figure down. A mask must be at least as long as the signal.
void ScaleToRms(Signal& signal, const Mask* where, double level_db)
{
  double power = 0;
  size_t count = 0;
  for (size_t i = 0; i < signal.size(); ++i)
  {
    if (!where || (*where)[i])
    {
      power += signal[i] * signal[i];
      ++count;
    }
  }
  // Nothing to measure, or pure silence: the signal stays as it is, where the division below would
  // give an infinite or undefined gain.
  if (count == 0 || power == 0)
  {
    return;
  }
  // An RMS of 0.5 brought to -20 dB takes a gain of 0.1 / 0.5 = 0.2.
  const double gain = Amplitude(level_db) / std::sqrt(power / static_cast<double>(count));
  for (double& sample : signal)
  {
    sample *= gain;
  }
}

// White Gaussian noise, or the same through a bank of one-pole low-passes a
// factor of four apart whose weights fall as 1/sqrt(cutoff): about -3 dB per
// octave from 40 Hz up, with a ripple of a dB or so.
Signal NoiseOf(size_t length, double sample_rate, bool pink, Random& random)
{
  Signal noise(length);
  // White noise comes back with an RMS of about 1, which the cymbals' wash relies on. The pink sum
  // below has no set level, so its users scale it.
  if (!pink)
  {
    for (double& sample : noise)
    {
      sample = random.Gaussian();
    }
    return noise;
  }
  constexpr std::array<double, 5> cutoffs = {40, 160, 640, 2560, 10240};
  std::array<double, 5> coefficients{};
  std::array<double, 5> weights{};
  std::array<double, 5> states{};
  for (size_t k = 0; k < cutoffs.size(); ++k)
  {
    // The one-pole step for a cutoff: 40 Hz at 48 kHz gives about 0.0052, so the state moves by
    // that share of its distance to the input at each sample.
    coefficients[k] = 1 - std::exp(-two_pi * cutoffs[k] / sample_rate);
    // Going up a factor of four in cutoff, two octaves, halves the weight: 6 dB less over two
    // octaves, hence the 3 dB per octave.
    weights[k] = 1 / std::sqrt(cutoffs[k]);
  }
  // The unfiltered noise stands in for a sixth low-pass at 40960 Hz, so the slope carries on above
  // the last cutoff.
  const double white_weight = 1 / std::sqrt(4 * cutoffs.back());
  // Settles the low-passes so that the start is as steady as the rest.
  const size_t settle = Samples(0.25, sample_rate);
  // The 40 Hz low-pass has a time constant of about 4 ms, so a quarter of a second is ample. These
  // extra samples use up draws but are not written out.
  for (size_t i = 0; i < settle + length; ++i)
  {
    const double white = random.Gaussian();
    double sum = white_weight * white;
    for (size_t k = 0; k < cutoffs.size(); ++k)
    {
      states[k] += coefficients[k] * (white - states[k]);
      sum += weights[k] * states[k];
    }
    if (i >= settle)
    {
      noise[i - settle] = sum;
    }
  }
  return noise;
}

// A raised-cosine rise from 0 to 1 over `length` samples.
double Rise(size_t position, size_t length)
{
  // Also covers a length of 0, which would otherwise divide by zero: the rise is then complete at
  // once.
  if (position >= length)
  {
    return 1;
  }
  return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(position) / static_cast<double>(length));
}

// Voiced syllables: a fundamental that glides, its harmonics shaped by three
// formant resonances of a vowel and a falling tilt, and sometimes an unvoiced
// onset of high noise, under an envelope that rises and falls smoothly.
class Voice
{
public:
  // The base pitch is drawn once, so all syllables of one Voice sound like the same speaker. The
  // Random is held by reference and must outlive the Voice.
  Voice(double sample_rate, Random& random)
    : sample_rate(sample_rate), random(random), base_f0(random.Between(100, 170))
  {
  }

  // Adds one syllable to `out` from `begin` on. It does not check the bounds, so the caller must
  // make sure that begin + length fits, as SpeakWord does.
  void Syllable(Signal& out, size_t begin, size_t length, double amplitude, double pitch)
  {
    struct Vowel
    {
      double f1, f2, f3;
    };
    // Formant frequencies of open, front, back and middle vowels.
    constexpr std::array<Vowel, 6> vowels = {
      {{750, 1200, 2500}, {300, 2300, 3000}, {320, 850, 2400}, {500, 1800, 2500}, {500, 900, 2500}, {650, 1700, 2600}}};
    const Vowel& vowel = vowels[random.Below(vowels.size())];
    const double f0_start = base_f0 * pitch * random.Between(0.9, 1.15);
    const double f0_end = f0_start * random.Between(0.85, 1.1);
    const double f0_mean = 0.5 * (f0_start + f0_end);
    // Keeps harmonics under 5 kHz even at the higher end of the glide, so 125 Hz gives 40. The cap
    // of 60 keeps the index within the 61 weights, of which number 0 is unused.
    const size_t harmonics = std::min<size_t>(60, static_cast<size_t>(5000 / std::max(f0_start, f0_end)));
    std::array<double, 61> weights{};
    for (size_t k = 1; k <= harmonics; ++k)
    {
      const double f = f0_mean * static_cast<double>(k);
      auto resonance = [f](double centre, double width)
      {
        const double x = (f - centre) / width;
        return 1 / (1 + x * x);
      };
      // Each resonance is 1 at its centre and falls to a half one width away, so the first formant
      // is the strongest and narrowest.
      const double shape = resonance(vowel.f1, 90) + 0.6 * resonance(vowel.f2, 130) + 0.3 * resonance(vowel.f3, 200);
      // The 0.08 keeps some energy between the formants, and the divisor halves the weight at 400
      // Hz. The weights are worked out once, at the mean pitch, and hold for the whole glide.
      weights[k] = (0.08 + shape) / (1 + f / 400);
    }

    // An unvoiced onset takes the first part of the syllable.
    size_t voiced_begin = 0;
    // A burst lasts at most 45 ms, so asking for about 120 ms leaves most of the syllable to the
    // voice and keeps the burst inside it.
    if (random.Chance(0.4) && length > 120 * static_cast<size_t>(sample_rate / 1000))
    {
      const size_t burst = static_cast<size_t>(random.Between(0.015, 0.045) * sample_rate);
      double low = 0;
      const double coefficient = 1 - std::exp(-two_pi * 3000 / sample_rate);
      for (size_t i = 0; i < burst; ++i)
      {
        const double white = random.Gaussian();
        low += coefficient * (white - low);
        const double fall = std::exp(-4.0 * static_cast<double>(i) / static_cast<double>(burst));
        const double envelope = Rise(i, burst / 6) * fall;
        // Taking the low-pass away from its own input leaves the part above about 3 kHz.
        out[begin + i] += 0.35 * amplitude * envelope * (white - low);
      }
      // The voice enters while the last third of the burst is still dying away, so there is no
      // gap: after a 30 ms burst it starts at 20 ms.
      voiced_begin = burst * 2 / 3;
    }

    const size_t voiced = length - voiced_begin;
    const size_t attack = static_cast<size_t>(random.Between(0.012, 0.035) * sample_rate);
    const size_t release = static_cast<size_t>(random.Between(0.03, 0.08) * sample_rate);
    // A third and a half of the voiced part together stay under its whole length, so in a short
    // syllable the rise is over before the fall begins.
    const size_t attack_length = std::min(attack, voiced / 3);
    const size_t release_length = std::min(release, voiced / 2);
    double phase = random.Between(0, two_pi);
    for (size_t i = 0; i < voiced; ++i)
    {
      const double x = static_cast<double>(i) / static_cast<double>(voiced);
      const double f0 = f0_start + (f0_end - f0_start) * x;
      // The phase is summed step by step because the pitch glides; working it out from the current
      // pitch times the elapsed time would bend the pitch. Wrapping keeps it small and precise.
      phase += two_pi * f0 / sample_rate;
      if (phase > two_pi)
      {
        phase -= two_pi;
      }
      // sin(k phase) by the Chebyshev recurrence, one sine and cosine a sample.
      const double s1 = std::sin(phase);
      const double twice_cos = 2 * std::cos(phase);
      // The recurrence starts from sin(0) = 0 and sin(phase), so at k = 2 it gives 2 cos(phase)
      // sin(phase) = sin(2 phase).
      double previous = 0;
      double current = s1;
      double sum = weights[1] * s1;
      for (size_t k = 2; k <= harmonics; ++k)
      {
        const double next = twice_cos * current - previous;
        previous = current;
        current = next;
        sum += weights[k] * next;
      }
      // The last sample has voiced - 1 - i = 0, so the syllable ends at exactly 0 without a click.
      // The last factor swells from 0.85 at the edges to 1 in the middle.
      const double envelope =
        Rise(i, attack_length) * Rise(voiced - 1 - i, release_length) * (0.85 + 0.15 * std::sin(std::numbers::pi * x));
      out[begin + voiced_begin + i] += amplitude * envelope * sum;
    }
  }

private:
  double sample_rate;
  Random& random;
  double base_f0;
};

// Adds one word of `count` syllables at `start`; returns where it ends.
size_t SpeakWord(Voice& voice, Random& random, Signal& out, size_t start, size_t count, double sample_rate,
                 double word_level_db, double pitch, std::vector<Span>& syllables, double shortest, double longest)
{
  size_t at = start;
  for (size_t s = 0; s < count; ++s)
  {
    const size_t length = static_cast<size_t>(random.Between(shortest, longest) * sample_rate);
    if (at + length > out.size())
    {
      // Drops the rest of the word rather than cutting a syllable short. The returned position may
      // then still lie before the end; the callers' loops finish because they add a pause after
      // every word or phrase.
      break;
    }
    // Syllables vary by 3 dB either way and the last is 2 dB softer: a word at 0 dB with a draw of
    // +1 ends at -1 dB.
    const double level = word_level_db + random.Between(-3, 3) - (s + 1 == count ? 2 : 0);
    // Each further syllable loses 4 % of the word's pitch: 1, 0.96, 0.92.
    voice.Syllable(out, at, length, Amplitude(level), pitch * (1 - 0.04 * static_cast<double>(s)));
    syllables.push_back({at, at + length});
    at += length;
    // Syllables of a word run together or leave a short break.
    if (s + 1 < count)
    {
      at += static_cast<size_t>(random.Between(0, 0.02) * sample_rate);
    }
  }
  return at;
}

// Spans are half-open and cut to the length, so one reaching past the end is harmless. Overlapping
// spans simply merge in the mask.
Mask SpansMask(const std::vector<Span>& spans, size_t length)
{
  Mask mask(length, false);
  for (const Span& span : spans)
  {
    std::fill(mask.begin() + static_cast<std::ptrdiff_t>(std::min(span.begin, length)),
              mask.begin() + static_cast<std::ptrdiff_t>(std::min(span.end, length)), true);
  }
  return mask;
}

// Groups of spans whose gaps are shorter than `join` samples.
std::vector<Span> Joined(const std::vector<Span>& spans, size_t join)
{
  // Only the last group is looked at, so the spans must come in order of their beginnings.
  std::vector<Span> joined;
  for (const Span& span : spans)
  {
    // With a join of 12000, a group ending at 10000 takes in a span that begins at 22000, while
    // one at 22001 starts a new group.
    if (!joined.empty() && span.begin <= joined.back().end + join)
    {
      // The maximum keeps the group's end where a span lies wholly within it.
      joined.back().end = std::max(joined.back().end, span.end);
    }
    else
    {
      joined.push_back(span);
    }
  }
  return joined;
}

// Covers whole frames only: samples after the last full frame get no level.
std::vector<double> FrameLevels(const Signal& signal, double sample_rate)
{
  const size_t frame = MaterialFrameLength(sample_rate);
  std::vector<double> levels(MaterialFrameCount(signal.size(), sample_rate));
  for (size_t f = 0; f < levels.size(); ++f)
  {
    levels[f] = RmsDb(signal, f * frame, (f + 1) * frame);
  }
  return levels;
}

// A partial whose phase turns by multiplying a unit phasor, renormalised now
// and then: a sine per sample without calling sin.
struct Partial
{
  // (re, im) is the cosine and sine of the current phase, and (step_re, step_im) the turn made at
  // each sample.
  double re = 1, im = 0, step_re = 1, step_im = 0, amplitude = 0;

  Partial(double frequency, double sample_rate, double phase, double amplitude)
    : re(std::cos(phase)), im(std::sin(phase)), step_re(std::cos(two_pi * frequency / sample_rate)),
      step_im(std::sin(two_pi * frequency / sample_rate)), amplitude(amplitude)
  {
  }

  // Reads the value before turning, so the first call gives amplitude x sin(phase) for the
  // starting phase.
  double Next()
  {
    const double value = amplitude * im;
    // The new real part is held aside because the line for `im` still needs the old one.
    const double new_re = re * step_re - im * step_im;
    im = re * step_im + im * step_re;
    re = new_re;
    return value;
  }

  // Rounding slowly changes the phasor's length, and the partial's level with it. Dividing by the
  // length restores 1 and leaves the phase alone; the users do this every 1024 samples.
  void Renormalise()
  {
    const double norm = std::sqrt(re * re + im * im);
    re /= norm;
    im /= norm;
  }
};
} // namespace

size_t MaterialFrameLength(double sample_rate)
{
  return static_cast<size_t>(std::llround(material_frame_ms * sample_rate / 1000));
}

size_t MaterialFrameCount(size_t samples, double sample_rate)
{
  return samples / MaterialFrameLength(sample_rate);
}

// Without the check, silence would give minus infinity. The -200 is a mark for no power and not a
// lower limit: powers under 1e-20 come out below it.
double DecibelsFromPower(double power)
{
  return power > 0 ? 10 * std::log10(power) : -200;
}

double RmsDb(const Signal& signal, size_t begin, size_t end)
{
  // A range running past the signal is averaged over the part that exists; if nothing is left, the
  // result is -200.
  end = std::min(end, signal.size());
  if (end <= begin)
  {
    return -200;
  }
  double power = 0;
  for (size_t i = begin; i < end; ++i)
  {
    power += signal[i] * signal[i];
  }
  return DecibelsFromPower(power / static_cast<double>(end - begin));
}

// Compares the clean speech with the clean noise frame by frame. With a margin of 10, speech over
// a -50 dB noise frame must reach -40 dB to count.
Mask SpeechMaterial::AudibleFrames(double margin_db) const
{
  Mask audible(frame_is_speech.size());
  for (size_t f = 0; f < audible.size(); ++f)
  {
    audible[f] = frame_is_speech[f] && frame_speech_db[f] >= frame_noise_db[f] + margin_db;
  }
  return audible;
}

double SpeechMaterial::SpeechShare(size_t begin, size_t end) const
{
  const size_t frame = MaterialFrameLength(sample_rate);
  size_t speech_frames = 0, frames = 0;
  // Both ends round down to a frame: with frames of 480 samples, 500 to 1500 covers frames 1 and
  // 2, so a frame cut by `begin` counts and one cut by `end` does not.
  for (size_t f = begin / frame; f < std::min(frame_is_speech.size(), end / frame); ++f)
  {
    speech_frames += frame_is_speech[f] ? 1 : 0;
    ++frames;
  }
  return frames ? static_cast<double>(speech_frames) / static_cast<double>(frames) : 0;
}

// Lays out the words, scales them, and then makes the noise and the truth. The noise is drawn
// last, so changing its colour or level leaves the words of a given seed untouched.
SpeechMaterial SpeechOverNoise(const SpeechOptions& options)
{
  const double rate = options.sample_rate;
  SpeechMaterial material;
  material.sample_rate = rate;
  const size_t length = Samples(options.seconds, rate);
  Random random(options.seed);
  material.speech.assign(length, 0);

  using Density = SpeechMaterial::Density;
  // Each entry is a start in seconds and holds until the next; the last holds to the end. An 8 s
  // signal gets dense to 3, ordinary to 5 and sparse to 8, and the later entries are left out.
  constexpr std::array<std::pair<double, Density>, 6> layout = {{{0, Density::dense},
                                                                 {3, Density::ordinary},
                                                                 {5, Density::sparse},
                                                                 {9, Density::ordinary},
                                                                 {12, Density::dense},
                                                                 {15, Density::ordinary}}};
  for (size_t s = 0; s < layout.size(); ++s)
  {
    const size_t begin = Samples(layout[s].first, rate);
    const size_t end = s + 1 < layout.size() ? Samples(layout[s + 1].first, rate) : length;
    if (begin < length)
    {
      material.stretches.push_back({{begin, std::min(end, length)}, layout[s].second});
    }
  }
  // The stretches are in order and leave no gaps, so the first whose end lies past the position is
  // the one that holds it.
  auto density_at = [&](size_t position)
  {
    for (const auto& stretch : material.stretches)
    {
      if (position < stretch.span.end)
      {
        return stretch.density;
      }
    }
    return Density::ordinary;
  };

  Voice voice(rate, random);
  // A short lead-in of noise alone.
  size_t at = Samples(0.06, rate);
  size_t words_in_phrase = 0, phrase_words = 4;
  double phrase_level = 0;
  while (at < length)
  {
    const Density density = density_at(at);
    if (words_in_phrase == 0)
    {
      // Three to six words share a phrase level. Only an ordinary pause ends a phrase, so the
      // level and the word count carry on through dense and sparse stretches.
      phrase_words = 3 + random.Below(4);
      phrase_level = random.Between(-3, 2);
    }
    const size_t count = density == Density::dense    ? 2 + random.Below(2)
                         : density == Density::sparse ? 1 + random.Below(2)
                                                      : 1 + random.Below(4);
    // The pitch sinks over the phrase: with four words the factors are 1.05, 1.025, 1 and 0.975.
    const double pitch = 1.05 - 0.1 * static_cast<double>(words_in_phrase) / static_cast<double>(phrase_words);
    at = SpeakWord(voice, random, material.speech, at, count, rate, phrase_level + random.Between(-2, 2), pitch,
                   material.syllables, density == Density::dense ? 0.1 : 0.08, density == Density::dense ? 0.26 : 0.3);
    ++words_in_phrase;
    double pause = 0;
    if (density == Density::dense)
    {
      pause = random.Between(0.07, 0.18);
    }
    else if (density == Density::sparse)
    {
      pause = random.Between(0.4, 0.6);
    }
    else if (words_in_phrase >= phrase_words)
    {
      pause = random.Between(0.3, 0.6);
      words_in_phrase = 0;
    }
    else
    {
      pause = random.Between(0.05, 0.2);
    }
    // This step is what ends the loop near the end of the signal, where SpeakWord may add nothing.
    at += Samples(pause, rate);
  }

  material.speech_mask = SpansMask(material.syllables, length);
  // The level is that of the syllables alone, so the noise's distance from the speech does not
  // depend on how long the pauses are.
  ScaleToRms(material.speech, &material.speech_mask, options.speech_db);
  material.noise = NoiseOf(length, rate, options.pink_noise, random);
  ScaleToRms(material.noise, nullptr, options.noise_db);
  material.signal.resize(length);
  for (size_t i = 0; i < length; ++i)
  {
    material.signal[i] = material.speech[i] + material.noise[i];
  }
  // A quarter of a second lies between the pauses: those inside a phrase and in dense stretches
  // are at most 0.2 s and join, while those at phrase ends and in sparse stretches are at least
  // 0.3 s and split.
  material.phrases = Joined(material.syllables, Samples(0.25, rate));

  const size_t frame = MaterialFrameLength(rate);
  const size_t frames = MaterialFrameCount(length, rate);
  material.frame_is_speech.assign(frames, false);
  // A single sample inside a syllable makes its frame speech, so the frames left over are wholly
  // pause.
  for (size_t f = 0; f < frames; ++f)
  {
    for (size_t i = f * frame; i < (f + 1) * frame; ++i)
    {
      if (material.speech_mask[i])
      {
        material.frame_is_speech[f] = true;
        break;
      }
    }
  }
  material.frame_speech_db = FrameLevels(material.speech, rate);
  material.frame_noise_db = FrameLevels(material.noise, rate);
  return material;
}

// The order matters: the hits are scaled to their peak, their level then sets that of the bleed,
// and the bleed's level decides where each hit ends. The signal must be long enough for at least
// one hit, since the hits' peak and number are divisors.
DrumMaterial DrumsWithBleed(const DrumOptions& options)
{
  using Drum = DrumMaterial::Drum;
  const double rate = options.sample_rate;
  const size_t length = Samples(options.seconds, rate);
  Random random(options.seed);
  DrumMaterial material;
  material.sample_rate = rate;
  material.hits_only.assign(length, 0);
  material.bleed.assign(length, 0);

  // Each component of a hit: a decaying partial (with a pitch drop) or a
  // decaying noise burst. The envelopes are kept to find each hit's end.
  struct Component
  {
    // The decay is a time constant: after decay_s seconds the component is at 37 % of its
    // amplitude.
    double amplitude, decay_s;
  };
  struct Placed
  {
    size_t onset;
    Drum drum;
    std::vector<Component> components;
  };
  std::vector<Placed> placed;

  // A beat lasts 60 / tempo seconds and an eighth half of that: at 120 bpm, 0.25 s, with bars of
  // eight eighths lasting 2 s.
  const double eighth = 30 / options.tempo_bpm;
  const double peak = Amplitude(options.hit_peak_db);
  const double tom_pitches[] = {140, 115, 95, 80};
  auto hit_at = [&](double seconds, Drum drum, double velocity_db, double tom_pitch)
  {
    const double jitter = random.Between(-0.004, 0.004);
    const auto onset = static_cast<size_t>(std::max(0.0, (seconds + jitter) * rate));
    // The bars are counted generously, so hits of the last one may fall past the end; they are
    // dropped before they reach `placed`.
    if (onset >= length)
    {
      return;
    }
    const double level = peak * Amplitude(velocity_db);
    Placed hit{onset, drum, {}};
    double phase = 0;
    double low = 0;
    const double high_coefficient = 1 - std::exp(-two_pi * 1500 / rate);
    // The slowest decay is 0.2 s, so at 1.2 s a hit has fallen by six time constants, about 52 dB.
    const size_t longest = std::min(length - onset, Samples(1.2, rate));
    double body_amplitude = 0, body_decay = 0, noise_amplitude = 0, noise_decay = 0, start_f = 0, end_f = 0, drop_s = 0;
    switch (drum)
    {
    case Drum::kick:
      body_amplitude = level;
      body_decay = random.Between(0.07, 0.1);
      noise_amplitude = 0.5 * level;
      // So short a decay makes the kick's noise a click on its onset rather than a sound of its
      // own.
      noise_decay = 0.0015;
      start_f = 150;
      end_f = 48;
      drop_s = 0.025;
      break;
    case Drum::snare:
      body_amplitude = 0.55 * level;
      body_decay = 0.05;
      // The snare is the one drum whose noise is both louder and longer than its body.
      noise_amplitude = 0.75 * level;
      noise_decay = random.Between(0.07, 0.1);
      start_f = 240;
      end_f = 185;
      drop_s = 0.01;
      break;
    case Drum::tom:
      body_amplitude = 0.85 * level;
      body_decay = random.Between(0.14, 0.2);
      noise_amplitude = 0.2 * level;
      noise_decay = 0.01;
      // A tom starts 35 % sharp and sinks to its pitch: one of 140 Hz begins at 189 Hz.
      start_f = tom_pitch * 1.35;
      end_f = tom_pitch;
      drop_s = 0.04;
      break;
    }
    hit.components = {{body_amplitude, body_decay}, {noise_amplitude, noise_decay}};
    for (size_t i = 0; i < longest; ++i)
    {
      const double t = static_cast<double>(i) / rate;
      // The kick runs from 150 towards 48 Hz; after its drop time of 25 ms it is at 48 + 102 x
      // 0.37, about 86 Hz.
      const double frequency = end_f + (start_f - end_f) * std::exp(-t / drop_s);
      // A cosine starts the body at full level: the onset is one sample.
      const double body = body_amplitude * std::exp(-t / body_decay) * std::cos(phase);
      phase += two_pi * frequency / rate;
      const double white = random.Gaussian();
      low += high_coefficient * (white - low);
      const double high = drum == Drum::snare ? white - low : white;
      const double rattle = noise_amplitude * std::exp(-t / noise_decay) * high;
      material.hits_only[onset + i] += body + rattle;
    }
    placed.push_back(std::move(hit));
  };

  // One more than the whole bars, so that a part bar at the end is filled too.
  const size_t bars = static_cast<size_t>(options.seconds / (8 * eighth)) + 1;
  for (size_t bar = 0; bar < bars; ++bar)
  {
    // The 50 ms shift keeps the jitter from reaching below 0. The cymbals have no such shift, so
    // bleed sounds before the first hit and their strokes lead the drums by about that much.
    const double start = 0.05 + static_cast<double>(bar) * 8 * eighth;
    hit_at(start, Drum::kick, random.Between(-2, 0), 0);
    hit_at(start + 4 * eighth, Drum::kick, random.Between(-3, 0), 0);
    if (random.Chance(0.5))
    {
      hit_at(start + (random.Chance(0.5) ? 3 : 5) * eighth, Drum::kick, random.Between(-5, -2), 0);
    }
    hit_at(start + 2 * eighth, Drum::snare, random.Between(-3, -1), 0);
    if (bar % 4 == 3)
    {
      // A fill of sixteenth-note toms across the last beat.
      for (size_t t = 0; t < 4; ++t)
      {
        hit_at(start + (6 + 0.5 * static_cast<double>(t)) * eighth, Drum::tom, random.Between(-4, -1), tom_pitches[t]);
      }
    }
    else
    {
      hit_at(start + 6 * eighth, Drum::snare, random.Between(-3, -1), 0);
    }
  }
  // A bar's hits are placed drum by drum, with the kick on the fifth eighth before the snare on
  // the third. Sorting puts the published hits in order of time.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.onset < b.onset; });

  double hits_peak = 0;
  for (double sample : material.hits_only)
  {
    hits_peak = std::max(hits_peak, std::abs(sample));
  }
  // Noise and overlapping hits push the sum off the nominal peak. One gain for the whole track
  // puts its highest sample exactly on the wanted peak and keeps the differences between hits.
  const double hits_scale = peak / hits_peak;
  for (double& sample : material.hits_only)
  {
    sample *= hits_scale;
  }

  // Cymbals: a crash at every bar, a ride on the beats and a hi-hat on the
  // eighths (open now and then), over a quiet wash, so that the bleed never
  // stops. Each is one stream of high-passed noise, with metallic partials for
  // the crash and ride, under an envelope that each stroke lifts and that
  // decays at that stroke's rate (a closing hi-hat chokes an open one).
  struct Stroke
  {
    size_t onset;
    double amplitude, decay_s;
  };
  struct Cymbal
  {
    double highpass_hz;
    size_t partials;
    std::vector<Stroke> strokes;
  };
  std::array<Cymbal, 3> cymbals = {{{3000, 5, {}}, {4000, 4, {}}, {6000, 0, {}}}};
  for (size_t bar = 0; bar < bars; ++bar)
  {
    const double start = static_cast<double>(bar) * 8 * eighth;
    cymbals[0].strokes.push_back({Samples(start, rate), 1.0, random.Between(1.3, 1.8)});
    for (size_t e = 0; e < 8; ++e)
    {
      const size_t onset = Samples(start + static_cast<double>(e) * eighth + random.Between(0, 0.006), rate);
      if (e % 2 == 0)
      {
        cymbals[1].strokes.push_back({onset, random.Between(0.3, 0.4), 0.6});
      }
      // Only the eighths between beats can open, one in five on average; an open stroke rings for
      // at least 0.3 s against at most 0.09 s for a closed one.
      const bool open = e % 2 == 1 && random.Chance(0.2);
      cymbals[2].strokes.push_back(
        {onset, random.Between(0.4, 0.6), open ? random.Between(0.3, 0.45) : random.Between(0.03, 0.09)});
    }
  }
  for (Cymbal& cymbal : cymbals)
  {
    const double coefficient = 1 - std::exp(-two_pi * cymbal.highpass_hz / rate);
    double low1 = 0, low2 = 0, envelope = 0, fall = 0;
    std::vector<Partial> metal;
    for (size_t p = 0; p < cymbal.partials; ++p)
    {
      metal.emplace_back(random.Between(3000, 8000), rate, random.Between(0, two_pi), 0.15);
    }
    size_t next = 0;
    for (size_t i = 0; i < length; ++i)
    {
      // Strokes are taken in the order stored, so they must be sorted by onset. A stroke adds to
      // what still rings, and its decay then governs the old sound as well as the new.
      while (next < cymbal.strokes.size() && cymbal.strokes[next].onset <= i)
      {
        envelope += cymbal.strokes[next].amplitude;
        // The decay as a factor per sample: after decay_s x rate samples the envelope has fallen
        // to 37 %.
        fall = std::exp(-1 / (cymbal.strokes[next].decay_s * rate));
        ++next;
      }
      const double white = random.Gaussian();
      low1 += coefficient * (white - low1);
      // The second low-pass follows the output of the first high-pass, so taking both away gives
      // two high-passes in series and a steeper cut.
      low2 += coefficient * ((white - low1) - low2);
      double sample = (white - low1) - low2;
      for (Partial& partial : metal)
      {
        sample += partial.Next();
        if ((i & 1023) == 0)
        {
          partial.Renormalise();
        }
      }
      material.bleed[i] += envelope * sample;
      envelope *= fall;
    }
  }
  Signal wash = NoiseOf(length, rate, false, random);
  double wash_low = 0;
  const double wash_coefficient = 1 - std::exp(-two_pi * 4000 / rate);
  for (size_t i = 0; i < length; ++i)
  {
    wash_low += wash_coefficient * (wash[i] - wash_low);
    material.bleed[i] += 0.08 * (wash[i] - wash_low);
  }

  const size_t first_50_ms = Samples(0.05, rate);
  double hits_power = 0;
  for (const Placed& hit : placed)
  {
    // RmsDb is turned back into power so that the hits are averaged as powers; an average of
    // decibels would give loud hits too little weight.
    hits_power += std::pow(10.0, RmsDb(material.hits_only, hit.onset, hit.onset + first_50_ms) / 10);
  }
  material.hits_db = DecibelsFromPower(hits_power / static_cast<double>(placed.size()));
  // Hits at -12 dB with a distance of 20 put the bleed at -32 dB.
  material.bleed_db = material.hits_db - options.bleed_below_hits_db;
  ScaleToRms(material.bleed, nullptr, material.bleed_db);

  material.signal.resize(length);
  for (size_t i = 0; i < length; ++i)
  {
    material.signal[i] = material.hits_only[i] + material.bleed[i];
  }

  // A hit sounds until its envelope (taken as a sine's: RMS = amplitude /
  // sqrt 2) falls under the bleed's RMS.
  const double bleed_rms = Amplitude(material.bleed_db);
  std::vector<Span> sounding;
  for (const Placed& hit : placed)
  {
    size_t end = hit.onset;
    // Steps of 48 samples, 1 ms at 48 kHz, are fine enough for an end and save working out the
    // exponentials at each sample.
    for (size_t i = 0; hit.onset + i < length; i += 48)
    {
      const double t = static_cast<double>(i) / rate;
      double envelope = 0;
      for (const Component& component : hit.components)
      {
        // The components were stored before the track was scaled, so hits_scale has to be applied
        // here to compare them with the bleed.
        envelope += hits_scale * component.amplitude * std::exp(-t / component.decay_s);
      }
      // Set before the test, so the end is the first step at which the hit is under the bleed, or
      // the last step of the signal if it never gets there.
      end = hit.onset + i;
      if (envelope / std::numbers::sqrt2 < bleed_rms)
      {
        break;
      }
    }
    material.hits.push_back({hit.onset, hit.drum, end});
    sounding.push_back({hit.onset, end});
  }
  material.bleed_only = SpansMask(sounding, length);
  // The mask held the sounding hits; turned over, it is true only where no hit stands above the
  // bleed.
  material.bleed_only.flip();
  return material;
}

Signal MusicBed(double sample_rate, double seconds, double level_db, unsigned seed)
{
  const size_t length = Samples(seconds, sample_rate);
  Random random(seed);
  Signal music(length, 0);
  // Triads and sevenths of a few common progressions, as semitones above A2.
  const std::vector<std::vector<int>> chords = {{3, 7, 10, 15},   {0, 3, 7, 12},  {8, 12, 15, 20},
                                                {10, 14, 17, 22}, {5, 8, 12, 15}, {7, 10, 14, 19}};
  const double fade = 0.5;
  double start = 0;
  size_t chord = random.Below(chords.size());
  while (start < seconds)
  {
    const double duration = random.Between(2, 4);
    const size_t begin = Samples(std::max(0.0, start - fade), sample_rate);
    const size_t end = std::min(length, Samples(start + duration + fade, sample_rate));
    // A chord begins half a second before its start and its predecessor ends half a second after
    // it, so the two overlap for a full second, the length of both fades.
    const size_t fade_length = Samples(fade, sample_rate) * 2;
    std::vector<Partial> partials;
    for (int note : chords[chord])
    {
      // Twelve semitones double the 110 Hz of A2. The detuning of up to 0.2 % keeps the notes from
      // locking into exact ratios.
      const double fundamental = 110 * std::pow(2.0, note / 12.0) * random.Between(0.998, 1.002);
      for (int k = 1; k <= 8; ++k)
      {
        partials.emplace_back(fundamental * k, sample_rate, random.Between(0, two_pi),
                              random.Between(0.7, 1.0) / std::pow(static_cast<double>(k), 1.3));
      }
    }
    for (size_t i = begin; i < end; ++i)
    {
      double sum = 0;
      for (Partial& partial : partials)
      {
        sum += partial.Next();
      }
      if (((i - begin) & 1023) == 0)
      {
        for (Partial& partial : partials)
        {
          partial.Renormalise();
        }
      }
      // Neighbouring chords cross-fade at equal power: no pause, no bump.
      const double in = std::sin(0.5 * std::numbers::pi * Rise(i - begin, fade_length));
      const double out = std::sin(0.5 * std::numbers::pi * Rise(end - 1 - i, fade_length));
      // The first chord is not faded in, and a later one whose end was cut to the signal's is not
      // faded out. Within an overlap the two raised cosines add up to 1, so the squares of the two
      // gains do as well.
      music[i] += sum * (begin == 0 ? out : in * (end == length ? 1 : out));
    }
    start += duration;
    // The step is 1 to 5 places round the six chords, so the same chord never follows itself.
    chord = (chord + 1 + random.Below(chords.size() - 1)) % chords.size();
  }
  // A slow swell of about 3 dB either way.
  const double period1 = random.Between(5, 8), period2 = random.Between(11, 17);
  const double phase1 = random.Between(0, two_pi), phase2 = random.Between(0, two_pi);
  for (size_t i = 0; i < length; ++i)
  {
    const double t = static_cast<double>(i) / sample_rate;
    music[i] *= Amplitude(2 * std::sin(two_pi * t / period1 + phase1) + 1 * std::sin(two_pi * t / period2 + phase2));
  }
  // Scaled after the swell, so the level asked for is the average over loud and soft passages.
  ScaleToRms(music, nullptr, level_db);
  return music;
}

// One music bed and two keys. The keys hold the same phrases and differ only in what lies between
// and beneath them, so differences in a gate's behaviour come from the floor alone.
KeyedMusicMaterial KeyedMusic(const KeyedMusicOptions& options)
{
  const double rate = options.sample_rate;
  const size_t length = Samples(options.seconds, rate);
  KeyedMusicMaterial material;
  material.sample_rate = rate;
  material.music = MusicBed(rate, options.seconds, options.music_db, options.seed);

  // The offset gives the key other draws than MusicBed, which starts from the plain seed.
  Random random(options.seed + 1000);
  Voice voice(rate, random);
  Signal speech(length, 0);
  std::vector<Span> syllables;
  size_t at = Samples(0.6, rate);
  while (at < length)
  {
    const size_t phrase_begin = syllables.size();
    const size_t words = 2 + random.Below(4);
    const double level = random.Between(-2, 2);
    for (size_t w = 0; w < words && at < length; ++w)
    {
      at = SpeakWord(voice, random, speech, at, 1 + random.Below(3), rate, level + random.Between(-2, 2),
                     1.05 - 0.03 * static_cast<double>(w), syllables, 0.09, 0.28);
      if (w + 1 < words)
      {
        at += Samples(random.Between(0.05, 0.18), rate);
      }
    }
    // Near the end every syllable may have been dropped; without this check an empty phrase would
    // read past the syllables.
    if (syllables.size() > phrase_begin)
    {
      material.phrases.push_back({syllables[phrase_begin].begin, syllables.back().end});
    }
    // Long enough for a ducker's hold and return, or a gate's close.
    at += Samples(random.Between(1.2, 2.4), rate);
  }
  const Mask voiced = SpansMask(syllables, length);
  ScaleToRms(speech, &voiced, options.key_db);
  // Unlike the mask of the syllables, this one also covers the short gaps between words, so the
  // room is heard there and the key is silent only between phrases.
  const Mask in_phrase = SpansMask(material.phrases, length);
  Signal room = NoiseOf(length, rate, true, random);
  ScaleToRms(room, nullptr, options.key_room_db);
  Signal floor = NoiseOf(length, rate, false, random);
  ScaleToRms(floor, nullptr, options.key_floor_db);

  material.key_silent_gaps.assign(length, 0);
  material.key_on_floor.resize(length);
  material.key_silent.resize(length);
  for (size_t i = 0; i < length; ++i)
  {
    if (in_phrase[i])
    {
      material.key_silent_gaps[i] = speech[i] + room[i];
    }
    // Taken from the samples themselves, so it marks exact digital zeros and not merely quiet
    // places.
    material.key_silent[i] = material.key_silent_gaps[i] == 0;
    // The floor runs under the phrases as well, so it does not switch on and off with them.
    material.key_on_floor[i] = material.key_silent_gaps[i] + floor[i];
  }
  return material;
}

// The level in dB is the sum of three slow sines with periods of 2 to 9 s, stretched to the asked
// range, and it then sets the gain of white noise sample by sample.
WanderingNoise WanderingNoiseAround(double sample_rate, double seconds, double centre_db, double wander_db,
                                    unsigned seed)
{
  const size_t length = Samples(seconds, sample_rate);
  Random random(seed);
  std::array<double, 3> periods{}, phases{}, weights{};
  for (size_t k = 0; k < periods.size(); ++k)
  {
    periods[k] = random.Between(2, 9);
    phases[k] = random.Between(0, two_pi);
    weights[k] = random.Between(0.5, 1);
  }
  WanderingNoise noise;
  noise.level_db.resize(length);
  for (size_t i = 0; i < length; ++i)
  {
    const double t = static_cast<double>(i) / sample_rate;
    double wander = 0;
    for (size_t k = 0; k < periods.size(); ++k)
    {
      wander += weights[k] * std::sin(two_pi * t / periods[k] + phases[k]);
    }
    noise.level_db[i] = wander;
  }
  // The wander reaches both ends exactly, whatever the seed.
  const auto [lowest, highest] = std::minmax_element(noise.level_db.begin(), noise.level_db.end());
  // The signal needs samples of differing level: with none there are no extremes to read, and with
  // a single one high - low is 0.
  const double low = *lowest, high = *highest;
  noise.signal.resize(length);
  for (size_t i = 0; i < length; ++i)
  {
    // Maps the lowest wander to -1 and the highest to 1: around -40 dB with a wander of 8, the
    // level runs from -48 to -32.
    noise.level_db[i] = centre_db + wander_db * (2 * (noise.level_db[i] - low) / (high - low) - 1);
    // The noise has a variance of 1, so level_db is the RMS level expected at that sample, while
    // the samples themselves scatter around it.
    noise.signal[i] = Amplitude(noise.level_db[i]) * random.Gaussian();
  }
  return noise;
}

Signal SteadyNoise(double sample_rate, double seconds, double level_db, unsigned seed, bool pink)
{
  Random random(seed);
  Signal noise = NoiseOf(Samples(seconds, sample_rate), sample_rate, pink, random);
  ScaleToRms(noise, nullptr, level_db);
  return noise;
}

Signal SteadyTone(double sample_rate, double seconds, double frequency, double rms_db)
{
  Signal tone(Samples(seconds, sample_rate));
  // A sine's peak is the square root of 2 times its RMS: -20 dB gives 0.1 x 1.414, about 0.141.
  const double amplitude = Amplitude(rms_db) * std::numbers::sqrt2;
  for (size_t i = 0; i < tone.size(); ++i)
  {
    // The phase is worked out from the index and not summed up, so no rounding error builds up
    // over a long tone.
    tone[i] = amplitude * std::sin(two_pi * frequency * static_cast<double>(i) / sample_rate);
  }
  return tone;
}
} // namespace Varo::Testing
