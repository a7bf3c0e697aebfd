#pragma once

#include "support/state_bytes.h"

#include "tools/varo_render/program_run.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Varo::Testing
{
// Interleaved samples and what libsndfile says of their file.
struct Audio
{
  int rate = 48000;
  int channels = 1;
  int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  std::vector<double> samples;

  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  std::vector<double> Channel(int channel) const;
};

// Tone bursts at levels from -10 to -55 dBFS over a -60 dBFS noise floor, so
// that an expander opens and closes; every channel and seed differs. Full
// scale is never reached, so every integer encoding holds it unclipped.
Audio Bursts(std::size_t frames, int rate, int channels, int format, unsigned seed = 1);
Audio Mono(std::vector<double> samples, int rate, int format);

// Audio as libsndfile reads it from bytes in memory (a captured pipe).
Audio AudioFromBytes(const std::string& bytes);

// The plug-ins the tests drive besides VaroExpander.
inline constexpr const char* sidechain_module = VARO_SIDECHAIN_MODULE;
inline constexpr const char* gate_module = VARO_GATE_MODULE;

// A folder of its own for each test, where the files are made, rendered and
// looked at; the program's output is captured elsewhere so that the folder
// holds only what the test and varo-render put there.
class RenderTest : public testing::Test
{
protected:
  RenderTest();
  ~RenderTest() override;

  std::filesystem::path Path(const std::string& name) const { return folder / name; }
  std::filesystem::path WriteAudio(const std::string& name, const Audio& audio) const;
  Audio ReadAudio(const std::string& name) const;
  void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::vector<std::uint8_t> ReadBytes(const std::string& name) const;
  // The names of the files in the folder (or a folder in it), hidden ones included.
  std::set<std::string> Files(const std::string& subfolder = "") const;
  // What is in the temporary folder varo-render is given (for pipes), a folder of the test's own.
  std::set<std::string> SpoolFiles() const;
  // The home folder of every run unless `setup` names another: empty until a test fills it.
  std::filesystem::path Home() const { return root / "home"; }
  // What every run of varo-render gets: that folder as TMPDIR, no host
  // folders to find modules in (VST3_PATH names an empty one unless `setup`
  // names its own), Home() as HOME unless `setup` names another, and `setup`.
  ProgramSetup RunSetup(ProgramSetup setup = {}) const;

  // Runs varo-render with `arguments` in the test's folder.
  ProgramResult Render(const std::vector<std::string>& arguments, const ProgramSetup& setup = {}) const;
  // Runs it with the file `input` of the folder as standard input.
  ProgramResult RenderFrom(const std::string& input, const std::vector<std::string>& arguments) const;
  // Runs it and expects success, nothing on standard error and each of `parts` in its output.
  void ExpectOutput(const std::vector<std::string>& arguments, const std::vector<std::string>& parts) const;
  // Renders and expects success, for tests about the result.
  Audio RenderAudio(const std::string& input, const std::string& output, std::vector<std::string> options = {}) const;

  std::filesystem::path root;
  std::filesystem::path folder;
  std::filesystem::path capture;
  std::filesystem::path temporary;
};
} // namespace Varo::Testing
