/*
 * Runs varo-render over several inputs in one call with --output-dir, and checks which files
 * appear, what they hold and what is printed. The fixture lays out three good takes, a broken file
 * and an empty output folder; each test renders from these and reads the folder back. Sound is
 * compared with another render at the same settings, not with stored samples, so a change in the
 * processing itself does not break these tests.
 */
#include "tools/varo_render/render_fixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Varo::Testing
{
namespace
{
class RenderBatchTest : public RenderTest
{
protected:
  RenderBatchTest()
  {
    std::filesystem::create_directory(Path("in"));
    std::filesystem::create_directory(Path("out"));
    for (unsigned take = 1; take <= 3; ++take)
    {
      // The takes differ in length and in the third argument (9001 with 2, 9002 with 1, 9003 with
      // 2), so an output written under another take's name would not compare equal.
      WriteAudio("in/take" + std::to_string(take) + ".wav",
                 Bursts(9000 + take, 48000, 1 + take % 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24, take));
    }
    WriteBytes("in/broken.wav", {'n', 'o', ' ', 'a', 'u', 'd', 'i', 'o'});
  }

  // Added to the batch runs and to the single renders they are compared with; the two must match
  // for the samples to be equal.
  const std::vector<std::string> settings{"--threshold", "-35", "--release", "40"};
};

// The broken file stands second of four and two jobs run, so good files are rendered both before
// and after the failure. A batch with a failed file ends with 1, while mistakes in the call end
// with 2.
TEST_F(RenderBatchTest, ABadFileFailsAloneAndTheOthersAreWrittenWhole)
{
  std::vector<std::string> arguments{"in/take1.wav", "in/broken.wav", "in/take2.wav", "in/take3.wav",
                                     "--output-dir", "out",           "-j",           "2",
                                     "--json",       "batch.json"};
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  const ProgramResult result = Render(arguments);
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_EQ(Files("out"), (std::set<std::string>{"take1.wav", "take2.wav", "take3.wav"}));
  for (const char* take : {"take1.wav", "take2.wav", "take3.wav"})
  {
    SCOPED_TRACE(take);
    // The reference is the same take rendered by itself. The samples must be equal exactly,
    // without a tolerance.
    const Audio alone = RenderAudio(std::string("in/") + take, "alone.wav", settings);
    EXPECT_EQ(ReadAudio(std::string("out/") + take).samples, alone.samples);
    EXPECT_NE(result.out.find(std::string("out/") + take + ": 0.1"), std::string::npos) << result.out;
  }
  // The error names the file once.
  EXPECT_NE(result.err.find("varo-render: cannot read in/broken.wav: it is in no audio format"), std::string::npos)
    << result.err;
  EXPECT_TRUE(result.err.ends_with("varo-render: 3 of 4 files rendered; failed: in/broken.wav\n")) << result.err;
  // One settings line, then a line per rendered file.
  EXPECT_TRUE(result.out.starts_with("settings: ")) << result.out;
  // One settings line and three rendered files make 4. The closing count is not among them: it
  // goes to the errors when a file failed, and to the output when all were rendered.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 4) << result.out;

  std::ifstream json(Path("batch.json"));
  const nlohmann::json reports = nlohmann::json::parse(json);
  // An ASSERT, because the lines below index up to 3. The reports must stand in the order of the
  // arguments, whichever job ends first: the broken file at 1, take3 at 3.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[1].at("input"), "in/broken.wav");
  EXPECT_EQ(reports[1].at("status"), "failed");
  EXPECT_NE(reports[1].at("error").get<std::string>().find("cannot read"), std::string::npos);
  for (std::size_t index : {0u, 2u, 3u})
  {
    EXPECT_EQ(reports[index].at("status"), "rendered");
  }
  EXPECT_EQ(reports[3].at("output"), "out/take3.wav");
}

TEST_F(RenderBatchTest, NamesKeepTheirStemWithASuffixAndTheTypeAskedFor)
{
  struct NamingCase
  {
    std::vector<std::string> options;
    // A set is sorted, so its first element is the name made from take1; the test uses it as the
    // case's label and to look up the format.
    std::set<std::string> outputs;
    int format;
  };
  // The suffix goes between the stem and the extension, even when it looks like an extension
  // itself: take1 with ".x" and flac gives take1.x.flac. Without --type the input's format is
  // kept; with it the container changes and the 24 bits stay.
  const NamingCase cases[] = {
    {{}, {"take1.wav", "take2.wav"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    {{"--suffix", "-gated"}, {"take1-gated.wav", "take2-gated.wav"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    {{"--type", "flac", "--suffix", ".x"}, {"take1.x.flac", "take2.x.flac"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
  };
  for (const NamingCase& naming : cases)
  {
    SCOPED_TRACE(*naming.outputs.begin());
    // Files of the case before would otherwise be listed among this one's outputs.
    std::filesystem::remove_all(Path("out"));
    std::filesystem::create_directory(Path("out"));
    std::vector<std::string> arguments{"in/take1.wav", "in/take2.wav", "--output-dir", "out"};
    arguments.insert(arguments.end(), naming.options.begin(), naming.options.end());
    const ProgramResult result = Render(arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with("2 of 2 files rendered\n")) << result.out;
    EXPECT_EQ(Files("out"), naming.outputs);
    EXPECT_EQ(ReadAudio("out/" + *naming.outputs.begin()).format, naming.format);
  }
}

TEST_F(RenderBatchTest, TheOutputFolderIsMadeWhenMissingAndGoesAgainWhenNothingWasWritten)
{
  // The fixture makes only "in" and "out", so the folder "gated" is missing at the first run.
  std::vector<std::string> arguments{"in/take1.wav", "in/take2.wav", "--output-dir", "gated", "--suffix", "-gated"};
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  const ProgramResult made = Render(arguments);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  EXPECT_TRUE(made.err.starts_with("varo-render: note: made the folder gated for the outputs\n")) << made.err;
  EXPECT_EQ(Files("gated"), (std::set<std::string>{"take1-gated.wav", "take2-gated.wav"}));
  // Once there, it is used as it is.
  const ProgramResult again = Render(arguments);
  // The second run has the same arguments, so it also has to replace the two files of the first
  // without complaint.
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.err.find("made the folder"), std::string::npos) << again.err;

  // --quiet drops the note about the new folder, not the making of it.
  const ProgramResult quiet = Render({"in/take1.wav", "--output-dir", "hushed", "--quiet"});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(Files("hushed"), std::set<std::string>{"take1.wav"});

  // The only input fails, so no output needs the folder. The test checks just that it is absent at
  // the end.
  const ProgramResult failed = Render({"in/broken.wav", "--output-dir", "nothing"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(Path("nothing")));
}

TEST_F(RenderBatchTest, EachNoteAndWarningOfABatchNamesItsFileOnce)
{
  const std::vector<std::uint8_t> whole = ReadBytes("in/take1.wav");
  // At 3 bytes or more a frame, 9001 frames take at least 27003 bytes, so 3000 bytes keep the
  // header and lose most of the sound. Such a file is rendered with a warning and exit code 0.
  WriteBytes("in/cut.wav", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 3000));
  WriteAudio("in/float.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const ProgramResult result =
    Render({"in/cut.wav", "in/float.wav", "--output-dir", "out", "--type", "flac", "-j", "1", "--threshold", "-35"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("varo-render: warning: in/cut.wav is cut short: its header promises "), std::string::npos)
    << result.err;
  EXPECT_NE(result.err.find("varo-render: note: in/float.wav: FLAC cannot hold 32-bit float: writing 24-bit PCM\n"),
            std::string::npos)
    << result.err;
  std::istringstream lines(result.err);
  for (std::string line; std::getline(lines, line);)
  {
    for (const char* name : {"in/cut.wav", "in/float.wav"})
    {
      // A line passes when it lacks the name, or when a search from just behind the first find
      // meets no second one.
      const auto first = line.find(name);
      EXPECT_TRUE(first == std::string::npos || line.find(name, first + 1) == std::string::npos) << line;
    }
  }
}

TEST_F(RenderBatchTest, OneJobOrManyGiveTheSameFiles)
{
  std::vector<std::string> arguments{"in/take1.wav", "in/take2.wav", "in/take3.wav", "--output-dir", "out", "--quiet"};
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  // The suffixes let both runs write into one folder without replacing each other's files. The
  // comparison below takes whole files, headers included.
  std::vector<std::string> one = arguments;
  one.insert(one.end(), {"-j", "1", "--suffix", "-one"});
  std::vector<std::string> many = arguments;
  many.insert(many.end(), {"--jobs=3", "--suffix", "-many"});
  ASSERT_EQ(Render(one).exit_code, 0);
  ASSERT_EQ(Render(many).exit_code, 0);
  for (const char* take : {"take1", "take2", "take3"})
  {
    EXPECT_EQ(ReadBytes(std::string("out/") + take + "-one.wav"), ReadBytes(std::string("out/") + take + "-many.wav"))
      << take;
  }
}
} // namespace
} // namespace Varo::Testing
