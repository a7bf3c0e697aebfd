/*
 * Runs varo-render on bad command lines, with a plot that cannot be written and through an
 * interruption, and checks what it reports and what it leaves on disk. The fixture fills a folder
 * with the inputs and obstacles that the cases name, and a table pairs arguments with parts of the
 * expected message. The tests share one method: list the files, run the program, and list them
 * again, comparing contents where a name would not show a change. One render here succeeds, to
 * show how an output is replaced through a link.
 */
#include "render_fixture.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace Varo::Testing
{
namespace
{
// GoogleTest builds a new fixture for each TEST_F, so these files exist before a test takes its
// first listing. Some cases need a name to be absent, such as nothing.wav, none.bin or the folder
// missing; creating one of these here would break them.
class RenderErrorsTest : public RenderTest
{
protected:
  RenderErrorsTest()
  {
    WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    // Serves as an input that is a folder, and as a real step in ./sub/../in.wav, which the file
    // system can resolve only while sub exists.
    std::filesystem::create_directory(Path("sub"));
    // The .wav ending gives the name a known output format, so that being a folder is the one
    // thing wrong with it.
    std::filesystem::create_directory(Path("folder.wav"));
    // A symbolic link's target is read relative to the folder holding the link, so the bare name
    // leads to the in.wav beside it.
    std::filesystem::create_symlink("in.wav", Path("link.wav"));
    // A hard link does not resolve to the other name, so comparing paths cannot reveal this case;
    // the program has to compare the files the names lead to.
    std::filesystem::create_hard_link(Path("in.wav"), Path("hard.wav"));
    WriteBytes("notes.txt", {'n', 'o', ' ', 'a', 'u', 'd', 'i', 'o'});
    WriteBytes("short.bin", std::vector<std::uint8_t>(10));
    // The default values with a NaN in place of the threshold, at index 2. The other four are
    // valid, so the message has to name Threshold.
    std::array<double, 5> values{10, 10, std::numeric_limits<double>::quiet_NaN(), 2, -2};
    WriteBytes("nan.bin", StateBytes(values, 0));
  }
};

// One command line that must fail. The parts are searched for one by one as substrings, so the
// wording around them is free.
struct ErrorCase
{
  const char* name;
  std::vector<std::string> arguments;
  // Parts the message must hold.
  std::vector<std::string> message;
};

// The cases run in turn in one folder, so none may count on something an earlier one made. Some
// also fix which complaint comes first: short.bin as both output and state is too short for a
// state, yet the message must be that the output is the state file. The misspelt --treshold is the
// unknown option under test, and correcting it would break that case.
std::vector<ErrorCase> ErrorCases()
{
  // A value may start with a minus sign: the -70 after --threshold must be taken as its value and
  // refused for its range, not treated as an unknown option like -q.
  std::vector<ErrorCase> cases{
      {"missing input", {"nothing.wav", "out.wav"}, {"cannot read nothing.wav", "no such file"}},
      {"input that is no audio", {"notes.txt", "out.wav"}, {"cannot read notes.txt"}},
      {"input that is a folder", {"sub", "out.wav"}, {"cannot read sub: it is a folder"}},
      {"output that is the input", {"in.wav", "in.wav"}, {"the output file in.wav is the input file in.wav"}},
      {"output that is the input spelt otherwise", {"in.wav", "./sub/../in.wav"}, {"is the input file in.wav"}},
      {"output that links to the input", {"in.wav", "link.wav"}, {"the output file link.wav is the input file"}},
      {"output that is a hard link of the input", {"in.wav", "hard.wav"}, {"is the input file"}},
      {"output in a missing folder", {"in.wav", "missing/out.wav"}, {"the folder missing does not exist"}},
      {"output that is a folder", {"in.wav", "folder.wav"}, {"cannot write folder.wav: it is a folder"}},
      {"unknown output format", {"in.wav", "out.xyz"}, {"unknown output format '.xyz'", "flac", "wav"}},
      {"output without extension", {"in.wav", "out"}, {"cannot tell the format of out"}},
      {"encoding the format cannot hold",
       {"in.wav", "out.flac", "--encoding", "float"},
       {"FLAC cannot hold 32-bit float", "it takes: pcm8, pcm16, pcm24"}},
      {"unknown encoding", {"in.wav", "out.wav", "--encoding", "pcm12"}, {"unknown encoding 'pcm12'", "pcm16"}},
      {"unknown option", {"in.wav", "out.wav", "--treshold", "-30"}, {"unknown option '--treshold'"}},
      {"unknown short option", {"in.wav", "out.wav", "-q"}, {"unknown option '-q'"}},
      {"third file", {"in.wav", "out.wav", "more.wav"}, {"unexpected argument 'more.wav'"}},
      {"no output", {"in.wav"}, {"usage: varo-render IN OUT"}},
      {"option without its value", {"in.wav", "out.wav", "--attack"}, {"--attack needs a value"}},
      {"flag with a value", {"in.wav", "out.wav", "--bypass=yes"}, {"--bypass takes no value"}},
      {"value that is no number", {"in.wav", "out.wav", "--release", "fast"}, {"--release wants a number, not 'fast'"}},
      {"value that is not finite", {"in.wav", "out.wav", "--slope", "inf"}, {"--slope wants a number, not 'inf'"}},
      {"attack below its range",
       {"in.wav", "out.wav", "--attack", "0.5"},
       {"--attack 0.5 is out of range", "1..100 ms"}},
      {"release above its range",
       {"in.wav", "out.wav", "--release=150"},
       {"--release 150 is out of range", "1..100 ms"}},
      {"threshold below its range",
       {"in.wav", "out.wav", "--threshold", "-70"},
       {"--threshold -70 is out of range", "-60..0 dB"}},
      {"threshold above its range",
       {"in.wav", "out.wav", "--threshold", "3"},
       {"--threshold 3 is out of range", "-60..0 dB"}},
      {"slope below its range", {"in.wav", "out.wav", "--slope", "0.5"}, {"--slope 0.5 is out of range", "1..100"}},
      {"softness above its range", {"in.wav", "out.wav", "--softness", "1"}, {"--softness 1 is out of range", "-4..0"}},
      {"block of nothing", {"in.wav", "out.wav", "--block", "0"}, {"--block wants a whole number in 1..65536"}},
      {"block too long", {"in.wav", "out.wav", "--block", "70000"}, {"--block wants a whole number in 1..65536"}},
      {"precision that does not exist", {"in.wav", "out.wav", "--precision", "48"}, {"--precision is 32 or 64"}},
      {"missing state", {"in.wav", "out.wav", "--state", "none.bin"}, {"cannot read the state file none.bin"}},
      {"state of the wrong size",
       {"in.wav", "out.wav", "--state", "short.bin"},
       {"the state file short.bin holds 10 bytes; a VaroExpander state is 44"}},
      {"state without a number",
       {"in.wav", "out.wav", "--state", "nan.bin"},
       {"the state file nan.bin holds no number for Threshold"}},
      {"plot over the input", {"in.wav", "out.wav", "--plot", "in.wav"}, {"the --plot file in.wav is the input file"}},
      {"plot over the output", {"in.wav", "out.wav", "--plot", "./out.wav"}, {"is the output file out.wav"}},
      {"plot in a missing folder",
       {"in.wav", "out.wav", "--plot", "missing/plot.png"},
       {"cannot write missing/plot.png: the folder missing does not exist"}},
      {"state saved over the output",
       {"in.wav", "out.wav", "--save-state", "out.wav"},
       {"the --save-state file out.wav is the output file"}},
      {"state saved over the plot",
       {"in.wav", "out.wav", "--plot", "p.png", "--save-state", "p.png"},
       {"is the --plot file p.png"}},
      {"state saved in a missing folder",
       {"in.wav", "out.wav", "--save-state", "missing/s.bin"},
       {"the folder missing does not exist"}},
      {"output over the state", {"in.wav", "short.bin", "--state", "short.bin"}, {"is the --state file"}},
      {"module that is not there",
       {"in.wav", "out.wav", "--plugin", "Nothing.vst3"},
       {"cannot use the plug-in ", "Nothing.vst3"}},
      {"module that is no library",
       {"in.wav", "out.wav", "--plugin", "notes.txt"},
       {"cannot use the plug-in ", "notes.txt", "Cannot load the module"}},
      {"module without an audio effect",
       {"in.wav", "out.wav", "--plugin", VARO_NO_EFFECT_MODULE},
       {"cannot use the plug-in ", "has no class of category \"Audio Module Class\""}},
  };
#ifdef VARO_CONTROLLERLESS_MODULE
  // The module's path is a macro, so this case exists only in builds that define it.
  // VARO_NO_EFFECT_MODULE has no such guard and must be defined for the table to compile.
  cases.push_back({"effect without an edit controller",
                   {"in.wav", "out.wav", "--plugin", VARO_CONTROLLERLESS_MODULE},
                   {"cannot use the plug-in ", "no edit controller"}});
#endif
  return cases;
}

// One listing and one copy of the input, taken before the first case, serve the whole table. A
// file left behind by one case therefore makes the later ones fail too, so look at the first
// failure.
TEST_F(RenderErrorsTest, EachMistakeIsNamedWithExitCode2AndNothingIsWritten)
{
  const std::set<std::string> before = Files();
  const std::vector<std::uint8_t> input = ReadBytes("in.wav");
  for (const ErrorCase& mistake : ErrorCases())
  {
    SCOPED_TRACE(mistake.name);
    const ProgramResult result = Render(mistake.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("varo-render: ")) << result.err;
    EXPECT_TRUE(result.err.ends_with("\n")) << result.err;
    // Together with the two checks above, a single newline means that the error is one line
    // starting with the program's name.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    for (const std::string& part : mistake.message)
    {
      EXPECT_NE(result.err.find(part), std::string::npos) << "no \"" << part << "\" in " << result.err;
    }
    EXPECT_EQ(Files(), before);
    // The listing would not show an input overwritten in place, so its bytes are compared as well.
    EXPECT_EQ(ReadBytes("in.wav"), input);
  }
}

// Both old files hold three bytes that are no audio and no state, so their contents show whether
// either was touched. The missing plot folder must stop the program before it replaces them.
TEST_F(RenderErrorsTest, AFailedRenderLeavesTheFilesItWouldHaveReplaced)
{
  WriteBytes("out.wav", {'o', 'l', 'd'});
  WriteBytes("state.bin", {'o', 'l', 'd'});
  const std::set<std::string> before = Files();
  // Everything but the plot could be written.
  const ProgramResult result = Render({"in.wav", "out.wav", "--save-state", "state.bin", "--plot", "missing/plot.png"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(ReadBytes("out.wav"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(ReadBytes("state.bin"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// The output name is a link to old.wav. Replacing the link itself would leave old.wav with its
// three bytes, so the test asks both that out.wav is still a link and that old.wav now holds 4800
// frames.
TEST_F(RenderErrorsTest, ARenderReplacesAnOutputWholeAndWritesThroughALink)
{
  WriteBytes("old.wav", {'o', 'l', 'd'});
  std::filesystem::create_symlink("old.wav", Path("out.wav"));
  const std::set<std::string> before = Files();
  const ProgramResult result = Render({"in.wav", "out.wav", "--quiet"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("out.wav")));
  EXPECT_EQ(ReadAudio("old.wav").frames(), 4800u);
}

TEST_F(RenderErrorsTest, AnInterruptedRenderLeavesNothingBehind)
{
  // Long enough in blocks of one frame that it is still running when the signal comes.
  WriteAudio("long.wav", Bursts(60 * 48000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::set<std::string> before = Files();
  RunningProgram render(VARO_RENDER_PROGRAM, {"long.wav", "out.wav", "--block", "1", "--plot", "plot.png"}, folder,
                        capture);
  // The signal is sent once the render has started writing.
  while (render.Running() && Files().size() == before.size())
  {
    // The wait relies on the program creating a file in the folder while it renders. Asking
    // Running as well ends the loop if the program stops early, so that the checks below fail
    // instead of the test hanging.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  render.Signal(SIGTERM);
  const ProgramResult result = render.Wait();
  // The expected code is 130 although the signal is SIGTERM; the shell's rule of 128 plus the
  // signal number would give 143.
  EXPECT_EQ(result.exit_code, 130);
  EXPECT_NE(result.err.find("varo-render: interrupted; nothing was written"), std::string::npos) << result.err;
  EXPECT_EQ(Files(), before);
}
} // namespace
} // namespace Varo::Testing
