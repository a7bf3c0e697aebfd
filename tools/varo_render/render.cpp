/*
 * Renders one sound file through the plug-in, with one instance for each channel, and writes the
 * state and the plot when asked. Render settles paths, formats and settings first, then opens the
 * output under a temporary name and lets Process stream the blocks. The state is taken from the
 * first instance after that, and the plot is built from the state and the meter's timeline. The
 * commits come last, once everything has been written. RunRender wraps the whole in one place that
 * turns plug-in errors into user errors.
 */
#include "tools/varo_render/render.h"

#include "tools/hostlib/host_error.h"
#include "tools/varo_render/expander_instance.h"
#include "tools/varo_render/interrupt_guard.h"
#include "tools/varo_render/level_meter.h"
#include "tools/varo_render/module_location.h"
#include "tools/varo_render/output_format.h"
#include "tools/varo_render/path_checks.h"
#include "tools/varo_render/pending_file.h"
#include "tools/varo_render/platform.h"
#include "tools/varo_render/plot.h"
#include "tools/varo_render/progress_bar.h"
#include "tools/varo_render/sound_file.h"
#include "tools/varo_render/state_file.h"
#include "tools/varo_render/static_curve.h"
#include "tools/varo_render/user_error.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace Varo
{
namespace
{
// Shorter files finish before a bar would say anything.
constexpr double kProgressFromSeconds = 5;

using Instances = std::vector<std::unique_ptr<ExpanderInstance>>;

// Each written path is checked against the inputs and the outputs named before it, so the list
// grows as the checks go on. The plot is thus compared with the input, the loaded state and the
// output, and the saved state with the plot as well.
void CheckPaths(const RenderOptions& options)
{
  std::vector<NamedPath> reads{{"input", options.input}};
  if (options.state)
  {
    reads.push_back({"--state", *options.state});
  }
  const NamedPath output{"output", options.output};
  CheckDistinct(output, reads);
  std::vector<NamedPath> taken = reads;
  taken.push_back(output);
  if (options.plot)
  {
    const NamedPath plot{"--plot", *options.plot};
    CheckDistinct(plot, taken);
    taken.push_back(plot);
  }
  if (options.save_state)
  {
    // Saving a state back over the one it was loaded from is an update, not a loss.
    std::erase_if(taken, [](const NamedPath& path) { return path.role == "--state"; });
    CheckDistinct({"--save-state", *options.save_state}, taken);
  }
}

PluginSettings SettingsOf(const RenderOptions& options)
{
  PluginSettings settings;
  if (options.state)
  {
    settings.state = ReadStateFile(*options.state);
  }
  settings.values = options.parameters;
  settings.bypass = options.bypass;
  return settings;
}

struct Rendered
{
  sf_count_t frames = 0;
  double seconds_taken = 0;
};

// Reads, processes and writes block by block, each channel through its own
// instance.
Rendered Process(SoundFile& input, SoundFile& output, Instances& instances, int block, LevelMeter& meter,
                 ProgressBar& progress)
{
  const auto started = std::chrono::steady_clock::now();
  const auto channels = static_cast<std::size_t>(input.info().channels);
  const auto frames_per_block = static_cast<std::size_t>(block);
  std::vector<double> interleaved_in(frames_per_block * channels);
  std::vector<double> interleaved_out(frames_per_block * channels);
  std::vector<double> channel_in(frames_per_block);
  std::vector<double> channel_out(frames_per_block);

  Rendered rendered;
  while (true)
  {
    // The last block may be shorter than the buffers, so everything below works on the frames read
    // and not on the buffers' size; what lies beyond them is left from the block before.
    const auto frames = static_cast<std::size_t>(input.Read(interleaved_in));
    if (frames == 0)
    {
      break;
    }
    for (std::size_t channel = 0; channel < channels; ++channel)
    {
      for (std::size_t frame = 0; frame < frames; ++frame)
      {
        // Samples are interleaved by frame: with two channels, frame 3 of channel 1 is at 3 * 2 +
        // 1 = 7.
        channel_in[frame] = interleaved_in[frame * channels + channel];
      }
      instances[channel]->Process(std::span<const double>(channel_in.data(), frames),
                                  std::span<double>(channel_out.data(), frames));
      for (std::size_t frame = 0; frame < frames; ++frame)
      {
        interleaved_out[frame * channels + channel] = channel_out[frame];
      }
    }
    const std::span<const double> written(interleaved_out.data(), frames * channels);
    // The meter gets input and output of the same frames, so it can compare them sample by sample.
    meter.Add(std::span<const double>(interleaved_in.data(), frames * channels), written);
    output.Write(written);
    rendered.frames += static_cast<sf_count_t>(frames);
    progress.Update(rendered.frames);
    InterruptGuard::Check();
  }
  if (rendered.frames == 0)
  {
    // An empty file still gets the settings, for --save-state, as a host
    // flushes parameters with an empty block.
    for (auto& instance : instances)
    {
      instance->Process({}, {});
    }
  }
  // Closed before the clock is read, so the time taken includes what closing still has to write.
  output.Close();
  meter.Finish();
  progress.Finish();
  rendered.seconds_taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return rendered;
}

// The peak is a linear amplitude with 1 as full scale: 0.5 gives -6.0 dBFS. Zero is caught first,
// as its logarithm would be minus infinity.
std::string Level(double peak)
{
  if (peak <= 0)
  {
    return "silent";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", 20 * std::log10(peak));
  return text;
}

std::string Summary(const std::filesystem::path& output, const SF_INFO& format, const Rendered& rendered,
                    const LevelMeter& meter)
{
  const double seconds = static_cast<double>(rendered.frames) / format.samplerate;
  char speed[48] = "";
  // 10 s of audio rendered in 0.5 s reads as 20x realtime. An empty file or a time of zero leaves
  // the speed out, which also avoids dividing by zero.
  if (rendered.seconds_taken > 0 && seconds > 0)
  {
    std::snprintf(speed, sizeof speed, ", %.0fx realtime", seconds / rendered.seconds_taken);
  }
  const double reduction = meter.max_reduction_db();
  // This text stays when the reduction is infinite, which has no number of dB to print.
  char reduced[48] = "full (silenced)";
  if (std::isfinite(reduction))
  {
    std::snprintf(reduced, sizeof reduced, "%.1f dB", reduction);
  }
  char line[512];
  std::snprintf(line, sizeof line, "%s: %.2f s, %d Hz, %d channel%s, %s%s; peak in %s, out %s; max gain reduction %s",
                output.string().c_str(), seconds, format.samplerate, format.channels, format.channels == 1 ? "" : "s",
                FormatName(format.format).c_str(), speed, Level(meter.input_peak()).c_str(),
                Level(meter.output_peak()).c_str(), reduced);
  return line;
}

// What can be refused from the options, the input, the state file or the plug-in comes before the
// output is opened, so that such an error costs no rendering time.
void Render(const RenderOptions& options, const std::filesystem::path& plugin)
{
  CheckPaths(options);
  SoundFile input = SoundFile::OpenToRead(options.input);
  const SF_INFO& input_info = input.info();
  const OutputFormat format = ChooseOutputFormat(options.output, input_info, options.encoding);
  const PluginSettings settings = SettingsOf(options);

  const auto module = std::make_shared<const Module>(plugin);
  const ProcessingSetup setup{static_cast<double>(input_info.samplerate), options.block,
                              options.precision == 32 ? Vst::kSample32 : Vst::kSample64, Vst::kOffline};
  Instances instances;
  for (int channel = 0; channel < input_info.channels; ++channel)
  {
    // The position in the list is the channel number that Process uses. The instances share the
    // module and start with the same settings.
    instances.push_back(std::make_unique<ExpanderInstance>(module, setup, settings));
  }

  // Declared before the pending files and so destroyed after them: the guard is still in place
  // while they go out of scope, also when an exception ends the render.
  const InterruptGuard interrupts;
  PendingFile output_file(options.output);
  std::optional<PendingFile> plot_file;
  std::optional<PendingFile> state_file;
  if (options.plot)
  {
    plot_file.emplace(*options.plot);
  }
  if (options.save_state)
  {
    state_file.emplace(*options.save_state);
  }
  SoundFile output = SoundFile::OpenToWrite(output_file.temporary(), format.info, options.output);
  if (!options.quiet && !format.note.empty())
  {
    std::fprintf(stderr, "varo-render: note: %s\n", format.note.c_str());
  }

  LevelMeter meter(input_info.channels, input_info.samplerate);
  // Frames are compared with frames: at 44100 Hz the file must be longer than 5 * 44100 = 220500.
  const bool long_file = static_cast<double>(input_info.frames) > kProgressFromSeconds * input_info.samplerate;
  ProgressBar progress(stderr, !options.quiet && long_file && Platform::IsTerminal(stderr), input_info.frames,
                       input_info.samplerate);
  const Rendered rendered = Process(input, output, instances, options.block, meter, progress);

  // One state stands for the file, since the instances were given the same settings. It is taken
  // after the audio, when those settings have been through a processing call.
  const std::vector<std::uint8_t> state = instances.front()->State();
  // A state that is too short is refused before it is saved or decoded, and before anything is
  // committed.
  if (state.size() < kStateSize)
  {
    throw HostError("The plug-in gave a state of " + std::to_string(state.size()) + " bytes");
  }
  if (state_file)
  {
    WriteBytes(state_file->temporary(), state, state_file->target());
  }
  if (plot_file)
  {
    PlotData plot;
    plot.input_name = options.input.filename().string();
    plot.output_name = options.output.filename().string();
    plot.sample_rate = input_info.samplerate;
    plot.channels = input_info.channels;
    plot.precision = options.precision;
    // The plot takes its values from the plug-in's own state and not from the options, so it also
    // has those that nobody set.
    plot.settings = DecodeState(state);
    const auto& values = plot.settings.values;
    plot.ladder = LadderFor(values[kThreshold], values[kAttack], values[kRelease]);
    plot.curve = MeasureStaticCurve(module, settings, input_info.samplerate, plot.ladder);
    plot.timeline = meter.timeline();
    WritePlot(plot_file->temporary(), plot_file->target(), plot);
  }

  // The last look for an interruption. There is none between the commits, so one noticed here
  // leaves no file under its final name, instead of some.
  InterruptGuard::Check();
  output_file.Commit();
  if (plot_file)
  {
    plot_file->Commit();
  }
  if (state_file)
  {
    state_file->Commit();
  }
  if (!options.quiet)
  {
    std::printf("%s\n", Summary(options.output, format.info, rendered, meter).c_str());
  }
}
} // namespace

void RunRender(const RenderOptions& options)
{
  // Absolute, so that the loader does not search its library path for a bare name.
  const std::filesystem::path plugin =
      std::filesystem::absolute(options.plugin ? *options.plugin : DefaultModulePath());
  // A plug-in error alone would not say which plug-in was meant, so its path is added here. Errors
  // of other types pass through unchanged.
  try
  {
    Render(options, plugin);
  }
  catch (const HostError& error)
  {
    throw UserError("cannot use the plug-in " + plugin.string() + ": " + error.what());
  }
}
} // namespace Varo
