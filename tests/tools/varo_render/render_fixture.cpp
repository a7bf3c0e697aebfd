/*
 * Makes test signals, moves them in and out of audio files with libsndfile, and runs varo-render
 * in a temporary folder made for each test. Audio keeps its samples interleaved, frame by frame,
 * and the code that fills, splits, reads and writes them relies on that. Render, RenderAudio,
 * RenderFrom and ExpectOutput all end in RunProgram, with an environment that RunSetup completes
 * so that a test does not depend on the machine's own plug-ins and presets.
 */
#include "tools/varo_render/render_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace Varo::Testing
{
// Channel c of frame f is at f * channels + c: channel 1 of frame 3 in a stereo file is sample 7.
// The channel must lie in 0..channels - 1; it is not checked.
std::vector<double> Audio::Channel(int channel) const
{
  std::vector<double> samples_of_channel;
  for (std::size_t frame = 0; frame < frames(); ++frame)
  {
    samples_of_channel.push_back(
      samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]);
  }
  return samples_of_channel;
}

Audio Bursts(std::size_t frames, int rate, int channels, int format, unsigned seed)
{
  Audio audio{rate, channels, format, std::vector<double>(frames * static_cast<std::size_t>(channels))};
  for (int channel = 0; channel < channels; ++channel)
  {
    // Each channel has its own random sequence, fixed by seed and channel, so equal arguments give
    // equal samples.
    std::mt19937 random(seed * 100 + static_cast<unsigned>(channel));
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    // Uniform noise in -1..1 has an RMS of 1 / sqrt(3); the factor sqrt(3) cancels that, which
    // puts the noise at an RMS of 0.001, or -60 dB.
    const double noise = std::pow(10.0, -60.0 / 20) * std::sqrt(3.0);
    // Each channel has its own burst length, so that the channels open and close at different times.
    const double period = 0.05 + 0.03 * channel + 0.01 * seed;
    const double frequency = 220.0 * (channel + 1) + seed;
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
      const double t = static_cast<double>(frame) / rate;
      const auto burst = static_cast<int>(t / period);
      const bool sounding = std::fmod(t, period) < period / 2;
      // The first half of each period sounds, the second holds only noise. Burst 0 peaks at -10
      // dB, each later one is 5 dB lower down to -55 dB for burst 9, and burst 10 is back at -10
      // dB.
      const double level = sounding ? std::pow(10.0, (-10.0 - 5.0 * (burst % 10)) / 20) : 0.0;
      audio.samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] =
        level * std::sin(2 * std::numbers::pi * frequency * t) + noise * uniform(random);
    }
  }
  return audio;
}

Audio Mono(std::vector<double> samples, int rate, int format)
{
  return Audio{rate, 1, format, std::move(samples)};
}

namespace
{
// The state that the callbacks below share through their data pointer. It refers to the caller's
// bytes without copying them, so they must outlive it. The position stays between 0 and their
// length: Seek clamps it, and Read moves it by no more than what is left.
struct Memory
{
  const std::string& bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* data)
{
  return static_cast<sf_count_t>(static_cast<Memory*>(data)->bytes.size());
}
sf_count_t Seek(sf_count_t offset, int whence, void* data)
{
  Memory& memory = *static_cast<Memory*>(data);
  // A whence other than SEEK_SET and SEEK_CUR counts from the end: with 100 bytes an offset of -10
  // leads to 90.
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? memory.position : Length(data);
  memory.position = std::clamp<sf_count_t>(base + offset, 0, Length(data));
  return memory.position;
}
sf_count_t Read(void* target, sf_count_t count, void* data)
{
  Memory& memory = *static_cast<Memory*>(data);
  // Near the end fewer bytes are given than asked for, and at the end 0.
  const sf_count_t moved = std::min(count, Length(data) - memory.position);
  std::copy_n(memory.bytes.data() + memory.position, moved, static_cast<char*>(target));
  memory.position += moved;
  return moved;
}
sf_count_t Write(const void*, sf_count_t, void*)
{
  return 0;
}
sf_count_t Tell(void* data)
{
  return static_cast<Memory*>(data)->position;
}
} // namespace

Audio AudioFromBytes(const std::string& bytes)
{
  Memory memory{bytes};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (file == nullptr)
  {
    throw std::runtime_error(std::string("cannot read the bytes as audio: ") + sf_strerror(nullptr));
  }
  Audio audio{info.samplerate, info.channels, info.format,
              std::vector<double>(static_cast<std::size_t>(info.frames * info.channels))};
  const sf_count_t read = sf_readf_double(file, audio.samples.data(), info.frames);
  // Keeps only the frames that were decoded, which may be fewer than the header announces.
  audio.samples.resize(static_cast<std::size_t>(read * info.channels));
  sf_close(file);
  return audio;
}

RenderTest::RenderTest()
{
  // mkdtemp replaces the six X in place, so the string itself becomes the unique path.
  std::string pattern = (std::filesystem::temp_directory_path() / "varo-render-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
  {
    throw std::runtime_error("cannot make a folder for the test");
  }
  root = pattern;
  folder = root / "files";
  capture = root / "capture";
  temporary = root / "tmp";
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(capture);
  std::filesystem::create_directory(temporary);
}

RenderTest::~RenderTest()
{
  // With an error code remove_all reports a failure instead of throwing, which in a destructor
  // would end the whole test program.
  std::error_code error;
  std::filesystem::remove_all(root, error);
}

std::filesystem::path RenderTest::WriteAudio(const std::string& name, const Audio& audio) const
{
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = audio.channels;
  info.format = audio.format;
  SNDFILE* file = sf_open(Path(name).c_str(), SFM_WRITE, &info);
  if (file == nullptr)
  {
    throw std::runtime_error("cannot write " + name + ": " + sf_strerror(nullptr));
  }
  sf_writef_double(file, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
  sf_close(file);
  return Path(name);
}

Audio RenderTest::ReadAudio(const std::string& name) const
{
  // libsndfile expects the format to be 0 before a file is opened for reading, and then fills in
  // the fields.
  SF_INFO info{};
  SNDFILE* file = sf_open(Path(name).c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    throw std::runtime_error("cannot read " + name + ": " + sf_strerror(nullptr));
  }
  Audio audio{info.samplerate, info.channels, info.format,
              std::vector<double>(static_cast<std::size_t>(info.frames * info.channels))};
  sf_readf_double(file, audio.samples.data(), info.frames);
  sf_close(file);
  return audio;
}

void RenderTest::WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
  std::ofstream file(Path(name), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> RenderTest::ReadBytes(const std::string& name) const
{
  std::ifstream file(Path(name), std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> RenderTest::Files(const std::string& subfolder) const
{
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(subfolder.empty() ? folder : folder / subfolder))
  {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::set<std::string> RenderTest::SpoolFiles() const
{
  std::set<std::string> names;
  // RunSetup points TMPDIR at this folder, so the names are those of files a run left behind
  // there.
  for (const auto& entry : std::filesystem::directory_iterator(temporary))
  {
    names.insert(entry.path().filename().string());
  }
  return names;
}

ProgramSetup RenderTest::RunSetup(ProgramSetup setup) const
{
  setup.environment.push_back("TMPDIR=" + temporary.string());
  // The machine's own plug-in folders stay out of the search, unless a test
  // names them: without --plugin the modules come from the build.
  if (std::none_of(setup.environment.begin(), setup.environment.end(),
                   [](const std::string& entry) { return entry.starts_with("VST3_PATH="); }))
  {
    // This folder is never created. An entry of the test's own prevents the default, even one with
    // nothing after the equals sign.
    setup.environment.push_back("VST3_PATH=" + (root / "no-vst3").string());
  }
  // Nor do the user's own preset files.
  if (std::none_of(setup.environment.begin(), setup.environment.end(),
                   [](const std::string& entry) { return entry.starts_with("HOME="); }))
  {
    setup.environment.push_back("HOME=" + Home().string());
  }
  return setup;
}

ProgramResult RenderTest::Render(const std::vector<std::string>& arguments, const ProgramSetup& setup) const
{
  return RunProgram(VARO_RENDER_PROGRAM, arguments, folder, capture, RunSetup(setup));
}

void RenderTest::ExpectOutput(const std::vector<std::string>& arguments, const std::vector<std::string>& parts) const
{
  const ProgramResult result = Render(arguments);
  // ASSERT_EQ leaves only this function; the calling test goes on.
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  for (const std::string& part : parts)
  {
    EXPECT_NE(result.out.find(part), std::string::npos) << "no \"" << part << "\" in\n" << result.out;
  }
}

ProgramResult RenderTest::RenderFrom(const std::string& input, const std::vector<std::string>& arguments) const
{
  return Render(arguments, {Path(input), std::nullopt, std::nullopt, {}});
}

Audio RenderTest::RenderAudio(const std::string& input, const std::string& output,
                              std::vector<std::string> options) const
{
  options.insert(options.begin(), {input, output, "--quiet"});
  const ProgramResult result = Render(options);
  // ASSERT cannot be used in a function that returns a value, so a failed run goes on to
  // ReadAudio, which throws if there is no output file.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return ReadAudio(output);
}
} // namespace Varo::Testing
