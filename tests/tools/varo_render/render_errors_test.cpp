/*
 * Checks how varo-render refuses a call, fails and is stopped: what it prints, its exit code, and
 * that it leaves the files around it as they were. Two tables drive most of it, one run per row:
 * ErrorCase looks for parts of a message, ExactCase compares the whole line. The signal tests
 * start the program in the background and wait, where they can, for a sign that it is at work
 * before they send the signal. A listing taken after a test's files are laid out and before its
 * first run is what later listings are compared with, so new files must be written before it.
 */
#include "tools/varo_render/render_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace Varo::Testing
{
namespace
{
class RenderErrorsTest : public RenderTest
{
protected:
  // Lays out one file under several names (in.wav, link.wav, hard.wav), a folder with an audio
  // extension, and a second in.wav in "sub" so that a batch can meet two inputs of one name. The
  // table rows rely on these names, and on "missing" and out.wav not being there.
  RenderErrorsTest()
  {
    WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    std::filesystem::create_directory(Path("sub"));
    WriteAudio("sub/in.wav", Bursts(480, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    std::filesystem::create_directory(Path("folder.wav"));
    // A link's target is resolved from the folder the link lies in, so the bare name is right
    // here. The hard link below needs the full path, as it is resolved from the test's own working
    // folder.
    std::filesystem::create_symlink("in.wav", Path("link.wav"));
    std::filesystem::create_hard_link(Path("in.wav"), Path("hard.wav"));
    WriteBytes("notes.txt", {'n', 'o', ' ', 'a', 'u', 'd', 'i', 'o'});
    WriteBytes("short.bin", std::vector<std::uint8_t>(10));
    WriteBytes("empty.bin", {});
  }
};

// One call that must be refused. The parts of the message are searched for one by one and in no
// fixed order, so wording between them may change without breaking the row.
struct ErrorCase
{
  // Shown by SCOPED_TRACE when a check fails, which is the only way to tell which row it was.
  const char* name;
  std::vector<std::string> arguments;
  // Parts the message must hold.
  std::vector<std::string> message;
  // A file of the folder to read as standard input.
  std::string piped = "";
};

// Builds the table in a function because one row depends on the build. The rows share one folder
// and run one after another, so no row may count on a file that another would have made.
std::vector<ErrorCase> ErrorCases()
{
  // Rows with the same fault spelt differently are there on purpose: "./sub/../in.wav", the
  // symbolic link and the hard link all lead to in.wav, so comparing the names as text would miss
  // each of them.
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
    {"attack below its range", {"in.wav", "out.wav", "--attack", "0.5"}, {"--attack 0.5 is out of range", "1..100 ms"}},
    {"release above its range", {"in.wav", "out.wav", "--release=150"}, {"--release 150 is out of range", "1..100 ms"}},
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
    {"state the plug-in refuses",
     {"in.wav", "out.wav", "--state", "short.bin"},
     {"the plug-in refused the state file short.bin (10 bytes)"}},
    {"empty state", {"in.wav", "out.wav", "--state", "empty.bin"}, {"the state file empty.bin is empty"}},
    {"plot of another format",
     {"in.wav", "out.wav", "--plot", "plot.jpg"},
     {"--plot writes .png, .svg or .pdf, not '.jpg'"}},
    {"setting without a value", {"in.wav", "out.wav", "--set", "Threshold"}, {"--set wants NAME=VALUE"}},
    {"setting of no parameter",
     {"in.wav", "out.wav", "--set", "Treshold=-30"},
     {"--set: VaroExpander has no parameter 'Treshold' (see varo-render --list-params)"}},
    {"setting the plug-in cannot read",
     {"in.wav", "out.wav", "--set", "Bypass=maybe"},
     {"--set Bypass=maybe: the plug-in reads no value from 'maybe'; Bypass takes Off, On"}},
    {"sidechain for a plug-in without one",
     {"in.wav", "out.wav", "--sidechain", "in.wav"},
     {"the plug-in has no sidechain input"}},
    {"output to a pipe without a type", {"in.wav", "-"}, {"writing to '-' needs --type", "flac", "wav"}},
    {"type of no format", {"in.wav", "--type", "xyz", "-"}, {"unknown format 'xyz' for --type"}},
    {"type with nothing piped", {"in.wav", "out.wav", "--type", "wav"}, {"--type names the format of '-'"}},
    {"piped input of another type",
     {"--type", "flac", "-", "out.wav"},
     {"standard input holds WAV, 32-bit float, not flac as --type says"},
     "in.wav"},
    {"bit rate for a lossless format", {"in.wav", "out.flac", "--bitrate", "128"}, {"--bitrate is for MP3"}},
    {"bit rate MP3 does not have", {"in.wav", "out.mp3", "--bitrate", "500"}, {"MP3 takes --bitrate 32..320"}},
    {"bit rate for Vorbis", {"in.wav", "out.ogg", "--bitrate", "128"}, {"Vorbis output takes --quality"}},
    {"quality beyond the scale", {"in.wav", "out.ogg", "--quality", "11"}, {"--quality is 0 (smallest) to 10"}},
    {"bit rate and quality", {"in.wav", "out.mp3", "--bitrate", "128", "--quality", "5"}, {"not both"}},
    {"jobs of nothing", {"in.wav", "--output-dir", "sub", "-j", "0"}, {"-j wants a whole number in 1..256"}},
    {"suffix without an output folder", {"in.wav", "out.wav", "--suffix", "-x"}, {"--suffix names outputs"}},
    {"output folder in a folder that does not exist",
     {"in.wav", "--output-dir", "missing/deeper"},
     {"cannot make --output-dir missing/deeper: the folder missing does not exist"}},
    {"batch that would replace its input",
     {"in.wav", "--output-dir", "."},
     {"the output ./in.wav of in.wav would replace an input"}},
    {"batch with two inputs of one name",
     {"in.wav", "sub/in.wav", "--output-dir", "sub", "--suffix", "-x"},
     {"two inputs would both be written to sub/in-x.wav"}},
    {"plot in a batch", {"in.wav", "--output-dir", "sub", "--plot", "p.png"}, {"--plot names one file"}},
    {"parameter list with files", {"--list-params", "in.wav"}, {"--list-params reads no files"}},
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
     {"found no Nothing.vst3 in ", "install it there, or give its path with --plugin"}},
    {"module path that is not there",
     {"in.wav", "out.wav", "--plugin", "./Nothing.vst3"},
     {"cannot use the plug-in ", "Nothing.vst3"}},
    {"module that is no library",
     {"in.wav", "out.wav", "--plugin", "notes.txt"},
     {"cannot use the plug-in ", "notes.txt", "Cannot load the module"}},
    {"module without an audio effect",
     {"in.wav", "out.wav", "--plugin", VARO_NO_EFFECT_MODULE},
     {"cannot use the plug-in ", "has no class of category \"Audio Module Class\""}},
  };
#ifdef VARO_CONTROLLERLESS_MODULE
  // This row needs a module that not every build provides; without the macro the table simply ends
  // one row earlier.
  cases.push_back({"effect without an edit controller",
                   {"in.wav", "out.wav", "--plugin", VARO_CONTROLLERLESS_MODULE},
                   {"cannot use the plug-in ", "no edit controller"}});
#endif
  return cases;
}

// Runs each row and holds it to the same form: exit code 2, nothing on the output, one line of
// error with the program's name in front, and an unchanged folder.
TEST_F(RenderErrorsTest, EachMistakeIsNamedWithExitCode2AndNothingIsWritten)
{
  // Taken once for all rows. A file left behind by one row therefore fails that row and the ones
  // after it; the first failure is the one to look at.
  const std::set<std::string> before = Files();
  // The listing shows only names, so the input's bytes are compared as well: several rows name
  // in.wav as an output, a plot or a batch target.
  const std::vector<std::uint8_t> input = ReadBytes("in.wav");
  for (const ErrorCase& mistake : ErrorCases())
  {
    SCOPED_TRACE(mistake.name);
    // An empty `piped` means that the row needs no particular standard input.
    const ProgramResult result =
      mistake.piped.empty() ? Render(mistake.arguments) : RenderFrom(mistake.piped, mistake.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("varo-render: ")) << result.err;
    EXPECT_TRUE(result.err.ends_with("\n")) << result.err;
    // Together with the check that the text ends in a newline, a count of 1 means exactly one
    // line. Even the usage message has to fit in it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    for (const std::string& part : mistake.message)
    {
      EXPECT_NE(result.err.find(part), std::string::npos) << "no \"" << part << "\" in " << result.err;
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ReadBytes("in.wav"), input);
  }
}

// The outputs and the state could be written, but the plot's folder is missing. The call must fail
// as a whole, not after replacing the first two files.
TEST_F(RenderErrorsTest, AFailedRenderLeavesTheFilesItWouldHaveReplaced)
{
  // Three letters are no audio and no state, so any rewrite, even a partial one, shows up in the
  // bytes compared below.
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

// out.wav is a link to old.wav, and the render must write through it.
TEST_F(RenderErrorsTest, ARenderReplacesAnOutputWholeAndWritesThroughALink)
{
  WriteBytes("old.wav", {'o', 'l', 'd'});
  std::filesystem::create_symlink("old.wav", Path("out.wav"));
  const std::set<std::string> before = Files();
  const ProgramResult result = Render({"in.wav", "out.wav", "--quiet"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The listing was taken with both names present, so it also shows that no temporary file stayed
  // behind.
  EXPECT_EQ(Files(), before);
  // Moving a finished file onto the name out.wav would turn the link into a plain file and leave
  // old.wav with its three letters. This check and the next one each catch that.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("out.wav")));
  EXPECT_EQ(ReadAudio("old.wav").frames(), 4800u);
}

// Runs four signals with two kinds of output, a file and standard output, which makes eight
// renders. Each must end with nothing new in the folder, nothing new among the spooled files and
// nothing on the output.
TEST_F(RenderErrorsTest, EverySignalThatStopsARenderLeavesNothingBehind)
{
  // Long enough in blocks of one frame that it is still running when the signal comes.
  WriteAudio("long.wav", Bursts(60 * 48000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::set<std::string> before = Files();
  // A second listing beside the folder's: the wait below takes a change in either one as the sign
  // that writing has begun.
  const std::set<std::string> spooled = SpoolFiles();
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
  {
    // With "-" the sound goes to standard output, where a part once written could not be taken
    // back; the output therefore has to be empty after the signal.
    for (const char* output : {"out.wav", "-"})
    {
      SCOPED_TRACE(testing::Message() << "signal " << signal << " writing to " << output);
      // The input has 60 * 48000 = 2880000 frames, and --block 1 makes each of them a block of its
      // own, which keeps the program busy far beyond the wait below.
      RunningProgram render(VARO_RENDER_PROGRAM,
                            {"long.wav", "--type", "wav", output, "--block", "1", "--plot", "plot.png"}, folder,
                            capture, RunSetup());
      // The signal is sent once the render has started writing.
      while (render.Running() && Files() == before && SpoolFiles() == spooled)
      {
        // A short pause between looks at the folder. The loop also ends when the program does, so
        // a render that fails at once gives failed checks, not a test that hangs.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      render.Signal(signal);
      const ProgramResult result = render.Wait();
      // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143. ExitCode yields the same number
      // for a program killed by the signal and for one that exits with that code, so the message
      // checked next is what shows that the program noticed the signal itself.
      EXPECT_EQ(result.exit_code, 128 + signal);
      EXPECT_NE(result.err.find("varo-render: interrupted; nothing was written"), std::string::npos) << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(Files(), before);
      EXPECT_EQ(SpoolFiles(), spooled);
    }
  }
}

// Unlike a single render, a stopped batch keeps what it had finished: the short file stays whole
// and the long one leaves no trace.
TEST_F(RenderErrorsTest, AnInterruptedBatchKeepsTheFilesItFinishedAndNothingElse)
{
  std::filesystem::create_directory(Path("out"));
  // 4800 frames against 2880000: the first file is done quickly even in blocks of one frame, and
  // the second is then far from its end.
  WriteAudio("short.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  WriteAudio("long.wav", Bursts(60 * 48000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // With one job the files are taken one after another. That is what lets two entries in "out"
  // mean that the short file is finished and the long one begun.
  RunningProgram render(VARO_RENDER_PROGRAM,
                        {"short.wav", "long.wav", "--output-dir", "out", "-j", "1", "--block", "1"}, folder, capture,
                        RunSetup());
  // The short file is done once the long one has begun.
  while (render.Running() && Files("out").size() < 2)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  render.Signal(SIGINT);
  const ProgramResult result = render.Wait();
  EXPECT_EQ(result.exit_code, 128 + SIGINT);
  EXPECT_NE(result.err.find("interrupted; 1 of 2 files were written whole, nothing of the others"), std::string::npos)
    << result.err;
  // The second entry that ended the wait has to be gone again.
  EXPECT_EQ(Files("out"), std::set<std::string>{"short.wav"});
  EXPECT_EQ(ReadAudio("out/short.wav").frames(), 4800u);
}

// The signal comes while the program waits for input, before it has any sound to work on.
TEST_F(RenderErrorsTest, AnInterruptedReadOfAPipeLeavesNothingBehind)
{
  // A named pipe that nothing writes to: the render waits on it until the signal.
  const std::filesystem::path fifo = root / "fifo";
  // The pipe lies in `root`, outside the folder whose files are listed. An ASSERT, since without
  // the pipe the rest of the test has nothing to read from.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::set<std::string> before = Files();
  const std::set<std::string> spooled = SpoolFiles();
  // The thread has to start before the render does. The child opens the pipe as its standard input
  // before the program runs, and opening a named pipe for reading waits until someone opens it for
  // writing.
  std::thread writer(
    [&]
    {
      // Opened for writing so that the reader's open returns; nothing is written.
      const int fd = open(fifo.c_str(), O_WRONLY);
      // The writing end stays open for 1500 ms while the signal is sent about 300 ms after the
      // start. Until then the reader gets neither data nor an end of file, so it is still waiting.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      if (fd >= 0)
      {
        close(fd);
      }
    });
  RunningProgram render(VARO_RENDER_PROGRAM, {"-", "out.wav"}, folder, capture,
                        RunSetup({fifo, std::nullopt, std::nullopt, {}}));
  // A fixed pause, because a program that only waits for input gives no new file to watch for.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  render.Signal(SIGTERM);
  const ProgramResult result = render.Wait();
  // A std::thread that is still joinable when it is destroyed ends the whole test program, so it
  // is joined on the way to the checks.
  writer.join();
  EXPECT_EQ(result.exit_code, 128 + SIGTERM) << result.err;
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(SpoolFiles(), spooled);
}

// Writing over a file must keep that file's mode, however the new contents get there; a new file
// must get what the umask allows.
TEST_F(RenderErrorsTest, AReplacedOutputKeepsItsPermissionsAndANewOneGetsTheUsualOnes)
{
  // With the common umask of 022 a new file gets 0644. None of these three modes is that, so a
  // replaced file that took the usual mode would be noticed.
  for (const std::filesystem::perms mode :
       {std::filesystem::perms(0640), std::filesystem::perms(0604), std::filesystem::perms(0755)})
  {
    SCOPED_TRACE(testing::Message() << std::oct << static_cast<int>(mode));
    // Writes the three letters anew in each round, so that the 4800 frames read below come from
    // this round's render and not from the one before.
    WriteBytes("kept.wav", {'o', 'l', 'd'});
    std::filesystem::permissions(Path("kept.wav"), mode);
    ASSERT_EQ(Render({"in.wav", "kept.wav", "--quiet"}).exit_code, 0);
    EXPECT_EQ(ReadAudio("kept.wav").frames(), 4800u);
    EXPECT_EQ(std::filesystem::status(Path("kept.wav")).permissions(), mode);
  }
  // The umask can be read only by setting it, so it is set to 0 and put back at once. It belongs
  // to the whole process, and the program started below inherits it.
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(Render({"in.wav", "new.wav", "--quiet", "--save-state", "new.bin"}).exit_code, 0);
  // For a umask of 022 this is 0666 & ~022 = 0644. The saved state is held to the same rule as the
  // sound.
  EXPECT_EQ(std::filesystem::status(Path("new.wav")).permissions(), std::filesystem::perms(0666 & ~mask));
  EXPECT_EQ(std::filesystem::status(Path("new.bin")).permissions(), std::filesystem::perms(0666 & ~mask));
}

// The problems a user meets most, each with the whole line it prints: what
// happened, to which file, named once, in the same voice.
struct ExactCase
{
  // Serves only to label the row in a failure.
  const char* name;
  std::vector<std::string> arguments;
  // Without the leading "varo-render: " and the newline at the end, which the tests add before
  // they compare.
  std::string message;
  // A file of the folder to read as standard input.
  std::string piped = "";
  // Has a default, as `piped` has, and both stand last so that a row may leave them out.
  int exit_code = 2;
};

// Where ErrorCase accepts a message that holds certain parts, this test wants the error text to be
// this line and nothing else; an extra note or warning also fails the row.
TEST_F(RenderErrorsTest, EachCommonProblemSaysWhatHappenedToWhichFile)
{
  const std::vector<std::uint8_t> whole = ReadBytes("in.wav");
  // 40 bytes end inside the WAV header, so no sound can be read at all. The batch test cuts a file
  // later, behind its header, and there only a warning is expected.
  WriteBytes("cut.wav", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 40));
  // The format chunk claims 2 bytes: the header is whole, and wrong.
  std::vector<std::uint8_t> damaged = whole;
  // A WAV file starts with 12 bytes of RIFF header and the 4 letters of the chunk's name, so
  // offset 16 is the lowest byte of the chunk's size. The number is stored with its lowest byte
  // first, so changing this one byte is enough.
  damaged[16] = 2;
  WriteBytes("damaged.wav", damaged);
  // Raw bytes do not tell their layout: 960 of them are 480 frames of 16-bit mono or 240 of 16-bit
  // stereo. That is why the rows below expect a refusal until rate, channels and encoding are all
  // given.
  WriteBytes("headerless.raw", std::vector<std::uint8_t>(960, 0x10));
  // The message about the cut file quotes the full size, so the expected text is built from the
  // real file and stays right if the header's length changes.
  const std::string size = std::to_string(whole.size());
  // Hints must fit the call. The first row lacks all three options and is told all three, with "-"
  // at the end of the example; the second lacks only the encoding and is told only that, with its
  // own file name. The last row builds its text from the paths of this build, so it holds wherever
  // the build tree lies.
  const ExactCase cases[] = {
    {"raw input without its layout",
     {"--type", "raw", "-", "out.wav"},
     "cannot read standard input: raw audio has no header to tell its rate, channels and encoding; give its "
     "--rate, --channels and --encoding before it (--type raw --rate 48000 --channels 2 --encoding pcm16 -)",
     "headerless.raw"},
    {"raw input without its encoding",
     {"--type", "raw", "--rate", "48000", "--channels", "1", "headerless.raw", "out.wav"},
     "cannot read headerless.raw: raw audio has no header to tell its rate, channels and encoding; give its "
     "--encoding before it (--type raw --rate 48000 --channels 2 --encoding pcm16 headerless.raw)"},
    {"raw input of a codec",
     {"--type", "raw", "--rate", "48000", "--channels", "1", "--encoding", "mp3", "headerless.raw", "out.wav"},
     "cannot read headerless.raw: raw audio holds pcm8, pcm16, pcm24, pcm32, float, double, ulaw, alaw, not mp3"},
    {"a rate for a file with a header",
     {"--rate", "44100", "in.wav", "out.wav"},
     "--rate and --channels describe a raw input: give them before it, after --type raw; in.wav is not read as "
     "raw audio"},
    {"a channel count after the files",
     {"in.wav", "out.wav", "--channels", "2"},
     "--rate and --channels describe a raw input: give them before it, after --type raw"},
    {"raw audio in a batch",
     {"--type", "raw", "--rate", "8000", "headerless.raw", "--output-dir", "sub"},
     "--output-dir reads each input by its header: render raw audio one file at a time"},
    {"a WAV file cut within its header",
     {"cut.wav", "out.wav"},
     "cannot read cut.wav: its WAV header is cut short: the file holds 40 of the " + size + " bytes it promises"},
    {"a damaged WAV header", {"damaged.wav", "out.wav"}, "cannot read damaged.wav: its WAV header is damaged"},
    {"an empty file", {"empty.bin", "out.wav"}, "cannot read empty.bin: it is empty"},
    {"a file that is no audio",
     {"notes.txt", "out.wav"},
     "cannot read notes.txt: it is in no audio format libsndfile knows (headerless audio takes --type raw with "
     "--rate, --channels and --encoding)"},
    {"the same input twice", {"in.wav", "in.wav", "--output-dir", "sub"}, "the input in.wav is given twice"},
    {"the same input spelt two ways",
     {"in.wav", "./sub/../in.wav", "--output-dir", "sub"},
     "the inputs in.wav and ./sub/../in.wav are one file"},
    {"an output folder that is a file",
     {"in.wav", "--output-dir", "notes.txt"},
     "--output-dir notes.txt is a file, not a folder"},
    {"an output folder in a missing folder",
     {"in.wav", "--output-dir", "missing/deeper"},
     "cannot make --output-dir missing/deeper: the folder missing does not exist"},
    {"a shortcut beyond its range",
     {"in.wav", "out.wav", "--threshold", "-200"},
     "--threshold -200 is out of range: Threshold takes -60..0 dB"},
    {"a setting beyond its range",
     {"in.wav", "out.wav", "--set", "Threshold=-200"},
     "--set Threshold=-200 is out of range: Threshold takes -60..0 dB"},
    {"a setting with its unit beyond its range",
     {"in.wav", "out.wav", "--set", "Threshold=-200 dB"},
     "--set Threshold=-200 dB is out of range: Threshold takes -60..0 dB"},
    {"a gate's setting beyond its range",
     {"in.wav", "out.wav", "--plugin", gate_module, "--set", "Hold=3000"},
     "--set Hold=3000 is out of range: Hold takes 0..2000 ms"},
    {"a module named that is nowhere",
     {"in.wav", "out.wav", "--plugin", "Nothing"},
     "found no Nothing.vst3 in " + std::filesystem::path(VARO_RENDER_PROGRAM).parent_path().string() +
       " (beside varo-render), " + (root / "no-vst3").string() + " (a host folder), " +
       std::filesystem::path(VARO_EXPANDER_MODULE).parent_path().string() +
       " (the build it runs from): install it there, or give its path with --plugin"},
  };
  const std::set<std::string> before = Files();
  for (const ExactCase& problem : cases)
  {
    SCOPED_TRACE(problem.name);
    // Rows that read from "-" name the file to pipe in; the others run without one.
    const ProgramResult result =
      problem.piped.empty() ? Render(problem.arguments) : RenderFrom(problem.piped, problem.arguments);
    EXPECT_EQ(result.exit_code, problem.exit_code);
    EXPECT_EQ(result.err, "varo-render: " + problem.message + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Files(), before);
  }
}

// Every row here asks for something that the file modes forbid, so the program has to run as a
// user to whom they apply. All files are made first, then closed, and only then listed and tried.
TEST_F(RenderErrorsTest, FilesAndFoldersTheUserMayNotUseAreNamedAndLeftAlone)
{
  // Root may read and write anything, as cp run by root does; the render then
  // runs as nobody, from copies of the program and the module in the test's
  // open folder, since the build tree may lie where nobody cannot reach.
  ProgramSetup setup;
  // An ordinary user runs the built program and module where they lie; the branch below replaces
  // both paths.
  std::filesystem::path program = VARO_RENDER_PROGRAM;
  std::filesystem::path module = VARO_EXPANDER_MODULE;
  if (geteuid() == 0)
  {
    // 65534 is the usual number of nobody on Linux. Setting a user makes RunningProgram fork and
    // change to it before the program starts.
    setup.user = 65534;
    setup.group = 65534;
    for (const std::filesystem::path& open : {root, folder, capture, temporary})
    {
      // Nobody owns none of these folders, so they are opened to everyone. Otherwise each row
      // would be refused because of the test's own folders, not because of the file it names.
      std::filesystem::permissions(open, std::filesystem::perms(0777));
    }
    program = root / "varo-render";
    std::filesystem::copy_file(VARO_RENDER_PROGRAM, program);
    module = root / module.filename();
    // Copied recursively, because a VST3 module on Linux is usually a folder with the library
    // inside it.
    std::filesystem::copy(VARO_EXPANDER_MODULE, module, std::filesystem::copy_options::recursive);
  }
  WriteBytes("locked.wav", {'o', 'l', 'd'});
  // The mode changes after the contents are written; in the other order an ordinary user could not
  // write the file at all.
  std::filesystem::permissions(Path("locked.wav"), std::filesystem::perms(0444));
  WriteAudio("secret.wav", Bursts(480, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  WriteBytes("secret.bin", std::vector<std::uint8_t>(44));
  for (const char* secret : {"secret.wav", "secret.bin"})
  {
    // 0200 lets the owner write and nobody read. It works whether the program runs as the owner
    // or, started by root, as nobody.
    std::filesystem::permissions(Path(secret), std::filesystem::perms(0200));
  }
  std::filesystem::create_directory(Path("shut"));
  WriteBytes("shut/kept.wav", {'o', 'l', 'd'});
  // The file itself may be written by everyone while its folder, closed in the next line, takes no
  // new entries. The row for shut/kept.wav expects a refusal that names the folder, not the file.
  std::filesystem::permissions(Path("shut/kept.wav"), std::filesystem::perms(0666));
  // 0555 still lets the folder be listed, which the check of its contents in the loop needs. It
  // has to come after kept.wav is in place.
  std::filesystem::permissions(Path("shut"), std::filesystem::perms(0555));
  const ExactCase cases[] = {
    {"an input it may not read", {"secret.wav", "out.wav"}, "cannot read secret.wav: permission denied"},
    {"a state it may not read",
     {"in.wav", "out.wav", "--state", "secret.bin"},
     "cannot read the state file secret.bin: permission denied"},
    {"an output it may not write", {"in.wav", "locked.wav"}, "cannot write locked.wav: permission denied"},
    {"an output in a folder it may not write",
     {"in.wav", "shut/out.wav"},
     "cannot write shut/out.wav: permission denied in the folder shut"},
    {"an output it may write in a folder it may not",
     {"in.wav", "shut/kept.wav"},
     "cannot write shut/kept.wav: permission denied in the folder shut"},
    {"an output folder it may not write into",
     {"in.wav", "--output-dir", "shut"},
     "cannot write into --output-dir shut: permission denied"},
    {"an output folder it may not make",
     {"in.wav", "--output-dir", "shut/new"},
     "cannot make --output-dir shut/new: permission denied in shut"},
  };
  // Taken after the copies, the locked files and the closed folder are all there, so that only the
  // program's own traces can differ.
  const std::set<std::string> before = Files();
  for (const ExactCase& problem : cases)
  {
    SCOPED_TRACE(problem.name);
    std::vector<std::string> arguments = problem.arguments;
    // Appended to each row, since the program may be running from its copy and must be told where
    // the module is.
    arguments.insert(arguments.end(), {"--plugin", module.string()});
    // Calls RunProgram itself, because both the program's path and the user may differ from the
    // usual ones here.
    const ProgramResult result = RunProgram(program, arguments, folder, capture, RunSetup(setup));
    EXPECT_EQ(result.exit_code, problem.exit_code);
    EXPECT_EQ(result.err, "varo-render: " + problem.message + "\n");
    EXPECT_EQ(Files(), before);
    // The closed folder is also listed by itself: kept.wav must be its only entry, with neither a
    // new output, a new folder nor a temporary file beside it.
    EXPECT_EQ(Files("shut"), std::set<std::string>{"kept.wav"});
  }
  EXPECT_EQ(ReadBytes("locked.wav"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  // Opened again so that its contents can be removed afterwards; only root can delete entries from
  // a folder of mode 0555. The checks in the loop are EXPECTs, which do not leave the test, so a
  // failed row still gets here.
  std::filesystem::permissions(Path("shut"), std::filesystem::perms(0755));
  EXPECT_EQ(ReadBytes("shut/kept.wav"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}
} // namespace
} // namespace Varo::Testing
