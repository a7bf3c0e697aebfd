/*
 * Checks what varo-render writes: the format chosen for the output, the size of lossy files, and
 * the sample values left after requantising. Tests write their input into the fixture's folder,
 * run the program there and read the result back through libsndfile or by its file size. Tests of
 * rates and dither make their files with --bypass, so that the encoder or the quantiser accounts
 * for what is measured. Checks of PCM samples work in steps of the target encoding.
 */
#include "tools/varo_render/render_fixture.h"

#include <cmath>
#include <numeric>

namespace Varo::Testing
{
namespace
{
using RenderFormatsTest = RenderTest;

// One 16-bit step when full scale is 1: 65536 steps cover -1 to 1. Divided by 256 it is the 24-bit
// step.
constexpr double lsb16 = 1.0 / 32768;

TEST_F(RenderFormatsTest, ALossySourceBecomesPcmInAnotherFormatWithANote)
{
  struct LossyCase
  {
    const char* input;
    int format;
    const char* output;
    const char* note;
    int written;
  };
  const LossyCase cases[] = {
    {"in.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "out.wav", "WAV cannot hold MP3: writing 24-bit PCM",
     SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "out.aiff", "AIFF cannot hold Vorbis: writing 24-bit PCM",
     SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    {"in.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "out.flac", "FLAC cannot hold Opus: writing 24-bit PCM",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
  };
  for (const LossyCase& lossy : cases)
  {
    SCOPED_TRACE(lossy.input);
    WriteAudio(lossy.input, Bursts(48000, 48000, 2, lossy.format));
    // The length to match is that of the decoded input, not the 48000 frames written, since a
    // lossy codec may pad or trim.
    const Audio decoded = ReadAudio(lossy.input);
    const ProgramResult result = Render({lossy.input, lossy.output, "--threshold", "-30"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The whole of standard error must be the note, so a further warning fails the test too.
    EXPECT_EQ(result.err, "varo-render: note: " + std::string(lossy.note) + "\n");
    const Audio output = ReadAudio(lossy.output);
    EXPECT_EQ(output.format, lossy.written);
    EXPECT_EQ(output.frames(), decoded.frames());
  }
  // Into its own format a codec stays itself.
  const ProgramResult same = Render({"in.mp3", "again.mp3", "--threshold", "-30"});
  ASSERT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(same.err, "");
  EXPECT_EQ(ReadAudio("again.mp3").format, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

TEST_F(RenderFormatsTest, BitRateAndQualitySetTheSizeOfLossyOutputs)
{
  const double seconds = 4;
  WriteAudio("in.wav", Bursts(static_cast<std::size_t>(seconds * 48000), 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // Renders and gives the average rate over the nominal 4 seconds: 64000 bytes * 8 / 4 / 1000 =
  // 128 kbps. Headers count as well, hence the tolerances below.
  const auto kbps = [&](const std::string& name, std::vector<std::string> options)
  {
    options.insert(options.end(), {"--bypass"});
    RenderAudio("in.wav", name, options);
    return static_cast<double>(std::filesystem::file_size(Path(name))) * 8 / seconds / 1000;
  };
  // Constant rates land on what was asked, give or take the container.
  EXPECT_NEAR(kbps("a.mp3", {"--bitrate", "128"}), 128, 8);
  EXPECT_NEAR(kbps("b.mp3", {"--bitrate", "320"}), 320, 16);
  EXPECT_NEAR(kbps("c.opus", {"--bitrate", "96"}), 96, 12);
  // Quality steers a variable rate: higher is larger.
  EXPECT_LT(kbps("low.mp3", {"--quality", "1"}), kbps("high.mp3", {"--quality", "9"}));
  EXPECT_LT(kbps("low.ogg", {"--quality", "2"}), kbps("high.ogg", {"--quality", "8"}));
  EXPECT_LT(kbps("low.opus", {"--quality", "2"}), kbps("high.opus", {"--quality", "8"}));
}

TEST_F(RenderFormatsTest, ACodecWrittenAgainKeepsTheInputsBitRateUnlessToldOtherwise)
{
  const double seconds = 4;
  WriteAudio("in.wav", Bursts(static_cast<std::size_t>(seconds * 48000), 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const auto kbps = [&](const std::string& name)
  { return static_cast<double>(std::filesystem::file_size(Path(name))) * 8 / seconds / 1000; };
  struct RateCase
  {
    const char* input;
    const char* input_rate;
    const char* output;
    std::vector<std::string> options;
    // 0: the input's own, as its size and length give it.
    double expected;
  };
  const RateCase cases[] = {
    {"192.mp3", "192", "out.mp3", {}, 0},
    {"64.mp3", "64", "out.mp3", {}, 0},
    {"192.mp3", "192", "out.mp3", {"--bitrate", "96"}, 96},
    {"48.opus", "48", "out.opus", {}, 0},
    {"160.opus", "160", "out.opus", {}, 0},
    {"160.opus", "160", "out.opus", {"--bitrate", "64"}, 64},
  };
  for (const RateCase& rate : cases)
  {
    SCOPED_TRACE(testing::Message() << rate.input << " into " << rate.output << " " << rate.options.size());
    // Makes the lossy input at a known rate; cases sharing a name simply write it again.
    RenderAudio("in.wav", rate.input, {"--bypass", "--bitrate", rate.input_rate});
    std::vector<std::string> options = rate.options;
    options.push_back("--threshold=-30");
    RenderAudio(rate.input, rate.output, options);
    // With 0 the target is measured from the input file just made, so container overhead weighs on
    // both sides.
    const double expected = rate.expected > 0 ? rate.expected : kbps(rate.input);
    // Ten per cent is narrow enough to tell the rules apart: asked for 96 from a 192 kbps input,
    // the output must lie within 9.6 of 96.
    EXPECT_NEAR(kbps(rate.output), expected, expected * 0.1);
  }
}

struct Moments
{
  double mean;
  double variance;
};

// Mean and variance in multiples of `unit`. The variance divides by the count, not the count less
// one. `values` must not be empty, or both divide by zero; the caller asserts the frame count
// first.
Moments MomentsOf(const std::vector<double>& values, double unit)
{
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size()) / unit;
  double squares = 0;
  for (double value : values)
  {
    squares += (value / unit - mean) * (value / unit - mean);
  }
  return {mean, squares / static_cast<double>(values.size())};
}

TEST_F(RenderFormatsTest, RequantisingDithersTo16BitsOrFewerAndRoundsAbove)
{
  struct DitherCase
  {
    const char* name;
    const char* output;
    const char* encoding;
    bool dither;
    // The constant, in steps of the target.
    double steps;
    double lsb;
    // Expected mean and variance of the output in steps; a variance of 0
    // means every sample is the mean.
    double mean;
    double variance;
  };
  // TPDF dither makes the error's mean zero and its variance 1/12 + 1/6 of a
  // step squared, whatever the signal; rounding without it gives the nearest step.
  const DitherCase cases[] = {
    {"16 bits, dithered", "out.wav", "pcm16", true, 0.75, lsb16, 0.75, 0.25},
    {"16 bits, a third of a step", "out.wav", "pcm16", true, -1.0 / 3, lsb16, -1.0 / 3, 0.25},
    {"8 bits, dithered", "out.wav", "pcm8", true, 0.4, 1.0 / 128, 0.4, 0.25},
    {"16 bits without dither: the nearest step", "out.wav", "pcm16", false, 0.75, lsb16, 1, 0},
    {"16 bits without dither, below half a step", "out.wav", "pcm16", false, 0.4, lsb16, 0, 0},
    {"24 bits: rounded", "out.flac", "pcm24", true, 0.75, lsb16 / 256, 1, 0},
    {"24 bits, negative: rounded", "out.wav", "pcm24", true, -2.6, lsb16 / 256, -3, 0},
  };
  constexpr std::size_t frame_count = 96000;
  for (const DitherCase& dither : cases)
  {
    SCOPED_TRACE(dither.name);
    // Double samples keep fractions of a step, such as a third, that the target cannot hold.
    WriteAudio("in.wav", Mono(std::vector<double>(frame_count, dither.steps * dither.lsb), 48000,
                              SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
    std::vector<std::string> options{"--bypass", "--encoding", dither.encoding};
    if (!dither.dither)
    {
      options.push_back("--no-dither");
    }
    const Audio output = RenderAudio("in.wav", dither.output, options);
    ASSERT_EQ(output.frames(), frame_count);
    const Moments moments = MomentsOf(output.samples, dither.lsb);
    if (dither.variance == 0)
    {
      // Exact comparison works because a whole number of steps times a power of two has no
      // rounding error in a double: -2.6 steps must come back as exactly -3 / 8388608.
      EXPECT_EQ(output.samples, std::vector<double>(frame_count, dither.mean * dither.lsb));
      continue;
    }
    // Standard errors over 96000 samples: about 0.002 for the mean, 0.001 for the variance.
    EXPECT_NEAR(moments.mean, dither.mean, 0.01);
    EXPECT_NEAR(moments.variance, dither.variance, 0.01);
    // Two uniform values of a step each never reach two steps away.
    for (double sample : output.samples)
    {
      // The two uniform values together reach at most one step either way, and rounding adds up to
      // half a step. From 0.75 the output can be 0, 1 or 2 steps, at most 1.25 away. The 1e-9
      // allows for the division.
      ASSERT_LT(std::abs(sample / dither.lsb - dither.steps), 1.5 + 1e-9);
    }
  }
}

TEST_F(RenderFormatsTest, DitherLeavesSilenceAndUntouchedSamplesAlone)
{
  // Every sample already on the 16-bit grid, silence included: nothing to requantise.
  std::vector<double> samples(48000, 0.0);
  for (std::size_t index = 0; index < samples.size(); index += 3)
  {
    // Multiples of three give -1000, -997 and so on up to 998 steps, never 0, with two silent
    // samples after each. The cast to int comes before the subtraction because an unsigned index
    // would wrap below zero.
    samples[index] = static_cast<double>(static_cast<int>(index % 2001) - 1000) * lsb16;
  }
  WriteAudio("in.wav", Mono(samples, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // Dither is not switched off here, so noise added to even one sample, silent or not, would break
  // the equality.
  EXPECT_EQ(RenderAudio("in.wav", "out.wav", {"--bypass", "--encoding", "pcm16"}).samples, samples);
}
} // namespace
} // namespace Varo::Testing
