#pragma once

#include <cstddef>
#include <vector>

// Generated programme material of the kinds a gate meets, with labels that say
// what each stretch holds, so figures can count frames and samples. Every
// signal is synthesised from a seed: the same arguments give the same samples
// on every run and machine. Levels are in dBFS, RMS unless said.
namespace Varo::Testing
{
using Signal = std::vector<double>;
using Mask = std::vector<bool>;

// Learn and the figures count in frames of this length.
constexpr double material_frame_ms = 10;

size_t MaterialFrameLength(double sample_rate);
// The number of whole frames in `samples` samples.
size_t MaterialFrameCount(size_t samples, double sample_rate);

// A stretch of samples, [begin, end).
struct Span
{
  size_t begin = 0;
  size_t end = 0;
};

// Speech over a steady noise floor.
struct SpeechOptions
{
  double sample_rate = 48000;
  double seconds = 24;
  // The level of the voiced syllables alone, over their sounding samples.
  double speech_db = -20;
  double noise_db = -50;
  // Pink-ish (about -3 dB per octave) or white.
  bool pink_noise = true;
  unsigned seed = 1;
};

struct SpeechMaterial
{
  double sample_rate = 48000;
  // Speech plus noise, and each alone (signal = speech + noise exactly).
  Signal signal;
  Signal speech;
  Signal noise;
  // True where a syllable sounds.
  Mask speech_mask;
  // Per 10 ms frame: true (speech) where a syllable sounds in the frame, false
  // (pause) where none does.
  Mask frame_is_speech;
  // Per frame: the speech alone and the noise alone, RMS in dB (-200 for none).
  std::vector<double> frame_speech_db;
  std::vector<double> frame_noise_db;
  // The syllables, words and phrases as sounded.
  std::vector<Span> syllables;
  std::vector<Span> phrases;
  // Stretches of set density, in order, covering the signal: `dense` ones are
  // about 83 % speech (word gaps of 70 to 180 ms), `sparse` ones single words
  // with long pauses, the rest ordinary phrases.
  enum class Density
  {
    dense,
    ordinary,
    sparse
  };
  struct Stretch
  {
    Span span;
    Density density = Density::ordinary;
  };
  std::vector<Stretch> stretches;

  // Frames clearly audible: speech at least `margin_db` over the noise.
  Mask AudibleFrames(double margin_db = 10) const;
  // The share of speech frames within [begin, end) samples.
  double SpeechShare(size_t begin, size_t end) const;
};

// Layout: 0-3 s dense, 3-5 s ordinary, 5-9 s sparse, 9-12 s ordinary, 12-15 s
// dense, then ordinary to the end (shorter signals cut it short).
SpeechMaterial SpeechOverNoise(const SpeechOptions& options = {});

// Drum hits with cymbal and hi-hat bleed that never stops.
struct DrumOptions
{
  double sample_rate = 48000;
  double seconds = 20;
  double tempo_bpm = 112;
  // The hits' peak level (the loudest kick).
  double hit_peak_db = -6;
  // How far the bleed's RMS over the whole take lies below the mean RMS of
  // the hits' first 50 ms (15 to 25 dB is typical of close microphones).
  double bleed_below_hits_db = 20;
  unsigned seed = 2;
};

struct DrumMaterial
{
  enum class Drum
  {
    kick,
    snare,
    tom
  };
  struct Hit
  {
    // The onset: the first sample of the hit, at full level within a sample.
    size_t onset = 0;
    Drum drum = Drum::kick;
    // Where its own envelope has fallen under the bleed's RMS.
    size_t end = 0;
  };

  double sample_rate = 48000;
  // Hits plus bleed, and each alone.
  Signal signal;
  Signal hits_only;
  Signal bleed;
  std::vector<Hit> hits;
  // True where no hit sounds above the bleed's RMS: the bleed alone is heard.
  Mask bleed_only;
  // The bleed's RMS over the whole take, and the mean RMS of the hits' first
  // 50 ms, in dB.
  double bleed_db = -100;
  double hits_db = -100;
};

DrumMaterial DrumsWithBleed(const DrumOptions& options = {});

// A music bed with no pauses and a voice key for ducking or keying it.
struct KeyedMusicOptions
{
  double sample_rate = 48000;
  double seconds = 20;
  double music_db = -20;
  // The key's voiced syllables alone.
  double key_db = -18;
  // The key recording's own room noise, under its phrases only.
  double key_room_db = -75;
  // The floor of the second key, everywhere.
  double key_floor_db = -100;
  unsigned seed = 3;
};

struct KeyedMusicMaterial
{
  double sample_rate = 48000;
  // Sustained chords with slow level movement, never silent for long.
  Signal music;
  // The key with digital silence (exact zeros) between its phrases.
  Signal key_silent_gaps;
  // The same key on a steady noise floor (`key_floor_db`), never zero.
  Signal key_on_floor;
  // Each phrase from its first syllable's onset to its last syllable's end,
  // where the key's level falls away.
  std::vector<Span> phrases;
  // True where the first key is exact zeros.
  Mask key_silent;
};

KeyedMusicMaterial KeyedMusic(const KeyedMusicOptions& options = {});

// The music bed alone: sustained chords, slow level movement, no pauses.
Signal MusicBed(double sample_rate, double seconds, double level_db, unsigned seed);

// Gaussian noise whose RMS wanders slowly (a sum of slow sines, periods of 2
// to 9 s) between `wander_db` under and over `centre_db`, reaching both.
struct WanderingNoise
{
  Signal signal;
  // The level the noise was shaped to at each sample, in dB.
  std::vector<double> level_db;
};

WanderingNoise WanderingNoiseAround(double sample_rate, double seconds, double centre_db, double wander_db,
                                    unsigned seed);

// Steady noise of an exact RMS over the whole signal.
Signal SteadyNoise(double sample_rate, double seconds, double level_db, unsigned seed, bool pink = false);

// A steady sine of the given RMS level (its peak is 3 dB higher).
Signal SteadyTone(double sample_rate, double seconds, double frequency, double rms_db);

// Helpers for figures.
double RmsDb(const Signal& signal, size_t begin, size_t end);
double DecibelsFromPower(double power);
} // namespace Varo::Testing
