/*
 * Checks that varo-render gives the same audio through standard input and output as it does
 * through named files. The tests write bursts to a file, render them once with a pipe or as
 * headerless audio and once from file to file, and compare format, rate, channels and samples.
 * RenderFrom feeds a file's bytes to standard input, and AudioFromBytes decodes what came out on
 * standard output. Where a test takes SpoolFiles before rendering, the same set must be there
 * afterwards, also when the render fails.
 */
#include "tools/varo_render/render_fixture.h"

namespace Varo::Testing
{
namespace
{
using RenderPipesTest = RenderTest;

TEST_F(RenderPipesTest, APipedRenderIsTheFileRenderBitForBit)
{
  struct PipeCase
  {
    const char* name;
    // Serves both as the input file's suffix and as the output type unless a --type before the
    // output says otherwise.
    const char* input_format;
    int format;
    // The arguments with "IN" for the input file and "OUT" for the output.
    std::vector<std::string> arguments;
    bool from_pipe;
    bool to_pipe;
  };
  const PipeCase cases[] = {
    {"WAV in from a pipe", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {"-", "OUT"}, true, false},
    {"FLAC in from a pipe, named by --type",
     "flac",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
     {"--type", "flac", "-", "OUT"},
     true,
     false},
    {"WAV out to a pipe", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {"IN", "--type", "wav", "-"}, false, true},
    {"FLAC out to a pipe, the type last",
     "wav",
     SF_FORMAT_WAV | SF_FORMAT_FLOAT,
     {"IN", "-", "--type", "flac"},
     false,
     true},
    {"both ways, one type for both", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {"-", "-", "--type", "wav"}, true, true},
    {"both ways, a type each",
     "flac",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
     {"--type", "flac", "-", "--type", "aiff", "-"},
     true,
     true},
  };
  // Taken before the first render and compared after each case, so a spool file left by one case
  // is noticed at once.
  const std::set<std::string> spooled = SpoolFiles();
  for (const PipeCase& pipe : cases)
  {
    SCOPED_TRACE(pipe.name);
    const std::string input = std::string("in.") + pipe.input_format;
    WriteAudio(input, Bursts(12007, 48000, 2, pipe.format));
    const std::vector<std::string> settings{"--threshold", "-35", "--slope", "3"};

    std::vector<std::string> arguments;
    // Follows the last --type, which is the one that counts for a piped output. With "--type flac
    // - --type aiff -" it goes from flac to flac to aiff, so the reference file is written as
    // file.aiff.
    std::string output_type = pipe.input_format;
    for (std::size_t index = 0; index < pipe.arguments.size(); ++index)
    {
      const std::string& word = pipe.arguments[index];
      if (word == "--type" && pipe.to_pipe)
      {
        // Reads the word after --type, so a case must not end with a bare --type.
        output_type = pipe.arguments[index + 1];
      }
      // OUT appears only in cases that write a file, where output_type is still the input's
      // format. The FLAC input case therefore writes piped.flac.
      arguments.push_back(word == "IN" ? input : word == "OUT" ? "piped." + output_type : word);
    }
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    const ProgramResult piped = pipe.from_pipe ? RenderFrom(input, arguments) : Render(arguments);
    ASSERT_EQ(piped.exit_code, 0) << piped.err;

    // The reference has the same input and settings but goes through named files, with its type
    // taken from the suffix.
    const Audio expected = RenderAudio(input, "file." + output_type, settings);
    const Audio got = pipe.to_pipe ? AudioFromBytes(piped.out) : ReadAudio("piped." + output_type);
    // The format value joins container and sample encoding, so this also catches a piped output
    // that fell back to another bit depth.
    EXPECT_EQ(got.format, expected.format);
    EXPECT_EQ(got.rate, expected.rate);
    EXPECT_EQ(got.channels, expected.channels);
    EXPECT_EQ(got.samples, expected.samples);
    if (pipe.to_pipe)
    {
      // Standard output carries the audio; the report goes to stderr.
      EXPECT_NE(piped.err.find("settings: "), std::string::npos) << piped.err;
      // 12007 frames at 48000 Hz are 0.2501 s, shown as 0.25.
      EXPECT_NE(piped.err.find("standard output: 0.25 s, 48000 Hz, 2 channels"), std::string::npos) << piped.err;
    }
    EXPECT_EQ(SpoolFiles(), spooled);
  }
}

TEST_F(RenderPipesTest, RawAudioWithItsRateChannelsAndEncodingRendersAsTheSameAudioWithAHeader)
{
  struct RawCase
  {
    const char* name;
    int subtype;
    int rate;
    int channels;
    const char* encoding;
    bool piped;
  };
  // Rate, channel count and encoding all differ between the two cases, so a fixed default for any
  // of them would fail at least one.
  const RawCase cases[] = {
    {"32-bit float, stereo, piped", SF_FORMAT_FLOAT, 44100, 2, "float", true},
    {"16-bit PCM, mono, a file", SF_FORMAT_PCM_16, 8000, 1, "pcm16", false},
  };
  const std::vector<std::string> settings{"--threshold", "-35", "--slope", "3"};
  for (const RawCase& raw : cases)
  {
    SCOPED_TRACE(raw.name);
    const Audio audio = Bursts(6007, raw.rate, raw.channels, SF_FORMAT_WAV | raw.subtype);
    WriteAudio("in.wav", audio);
    // Only the container changes, to raw; the subtype and samples stay the same. The rate and
    // channel count are then no longer in the file and must come from the arguments.
    Audio headerless = audio;
    headerless.format = SF_FORMAT_RAW | raw.subtype;
    WriteAudio("in.raw", headerless);
    std::vector<std::string> arguments{"--type",
                                       "raw",
                                       "--rate",
                                       std::to_string(raw.rate),
                                       "--channels",
                                       std::to_string(raw.channels),
                                       "--encoding",
                                       raw.encoding,
                                       raw.piped ? "-" : "in.raw",
                                       "out.wav",
                                       "--quiet"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    const ProgramResult result = raw.piped ? RenderFrom("in.raw", arguments) : Render(arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // With --quiet a successful render leaves standard error empty, notes and settings included.
    EXPECT_EQ(result.err, "");
    const Audio expected = RenderAudio("in.wav", "expected.wav", settings);
    const Audio got = ReadAudio("out.wav");
    // The encoding described the input, so the output keeps it.
    EXPECT_EQ(got.format, expected.format);
    EXPECT_EQ(got.rate, raw.rate);
    EXPECT_EQ(got.channels, raw.channels);
    EXPECT_EQ(got.samples, expected.samples);
  }
}

TEST_F(RenderPipesTest, AFailedRenderWritesNothingToItsPipe)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::set<std::string> spooled = SpoolFiles();
  // The save-state folder is missing, which shows only once the audio is rendered.
  const ProgramResult result = Render({"in.wav", "--type", "wav", "-", "--save-state", "missing/s.bin"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(SpoolFiles(), spooled);
}

TEST_F(RenderPipesTest, AnEmptyPipeIsNoAudio)
{
  // Zero bytes, with no --type to name a format. The error must speak of standard input, as there
  // is no file name to give, and out.wav must not be created.
  WriteBytes("empty.txt", {});
  const ProgramResult result = RenderFrom("empty.txt", {"-", "out.wav"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(result.err.starts_with("varo-render: cannot read standard input: ")) << result.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.wav")));
}
} // namespace
} // namespace Varo::Testing
