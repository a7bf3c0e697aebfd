/*
 * Renders one sound file block by block through a rack of plug-in instances and fills in a report
 * about it. Frames come from a FrameSource, pass through the rack and come out late by the
 * plug-in's latency, so the input is kept waiting until its output arrives and both can be metered
 * together and written. Before the first block the rack may hear the opening stretch backwards,
 * and after the last one it is fed silence until the output is as long as the input. The report,
 * the state and the plot follow, and only then are the temporary files moved into place, so an
 * exception before that leaves the targets as they were.
 */
#include "tools/varo_render/render_job.h"

#include "tools/varo_render/digital_silence.h"
#include "tools/varo_render/effect_rack.h"
#include "tools/varo_render/interrupt_guard.h"
#include "tools/varo_render/level_meter.h"
#include "tools/varo_render/meter_timeline.h"
#include "tools/varo_render/output_format.h"
#include "tools/varo_render/pending_file.h"
#include "tools/varo_render/plot.h"
#include "tools/varo_render/sample_quantizer.h"
#include "tools/varo_render/settings_in_effect.h"
#include "tools/varo_render/sound_file.h"
#include "tools/varo_render/state_file.h"
#include "tools/varo_render/static_curve.h"
#include "tools/varo_render/threshold_warning.h"
#include "tools/varo_render/user_error.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace Varo
{
namespace
{
// How much of the file the plug-in hears, backwards, before the render.
constexpr double prime_seconds = 1.0;
// The longest time a static curve waits for, so that a slow release does not take minutes.
constexpr double longest_curve_ms = 300;

// Plug-ins of one module may share what they build on creation; the renders
// of a batch create and release their instances one at a time.
std::mutex& InstanceLock()
{
  // A local static is initialised once even when several threads get here first together, and all
  // renders of the process share it.
  static std::mutex lock;
  return lock;
}

// Owns the rack so that its release happens under the instance lock too, on a normal return as
// well as when an exception unwinds RenderFile. The mutex is not recursive: a thread that already
// holds InstanceLock must not let one of these go out of scope.
struct LockedRack
{
  std::unique_ptr<EffectRack> rack;

  ~LockedRack()
  {
    const std::lock_guard guard(InstanceLock());
    rack.reset();
  }
};

// Frames of a file, the first stretch read ahead (for priming) and handed
// out again first; non-finite samples replaced by silence and counted. A
// padded source goes on with silence after its end.
class FrameSource
{
public:
  // Reads the head at once and shrinks it to what the file really had, so a file shorter than the
  // stretch gives a shorter head. The file then stands right behind the head, where Read goes on.
  // Holds a reference to the file, which must outlive the source.
  FrameSource(SoundFile& file, std::size_t ahead_frames, bool padded)
    : file(file), channels(static_cast<std::size_t>(file.info().channels)), padded(padded)
  {
    ahead.resize(ahead_frames * channels);
    const auto read = static_cast<std::size_t>(file.Read(ahead));
    ahead.resize(read * channels);
    Sanitize(ahead);
  }

  std::span<const double> head() const { return ahead; }
  std::size_t head_frames() const { return ahead.size() / channels; }
  std::size_t replaced() const { return replaced_samples; }
  // The frames handed out that came from the file, not from the padding.
  std::size_t file_frames() const { return from_file; }

  // Up to `block.size()` samples of whole frames; answers the frames.
  std::size_t Read(std::span<double> block)
  {
    const std::size_t wanted = block.size() / channels;
    std::size_t frames = 0;
    if (handed < ahead.size())
    {
      // `handed` and the head's size are samples, but both move by whole frames, so the division
      // by `channels` below leaves no remainder.
      const std::size_t from_head = std::min(wanted * channels, ahead.size() - handed);
      std::copy_n(ahead.begin() + static_cast<std::ptrdiff_t>(handed), from_head, block.begin());
      handed += from_head;
      frames = from_head / channels;
    }
    // A block may straddle the end of the head: with 512 frames wanted and 100 left there, the
    // other 412 come from the file and are placed behind them.
    if (frames < wanted && !ended)
    {
      const auto read =
        static_cast<std::size_t>(file.Read(block.subspan(frames * channels, (wanted - frames) * channels)));
      Sanitize(block.subspan(frames * channels, read * channels));
      // A short read marks the end of the file, and later calls no longer ask it for more.
      ended = read < wanted - frames;
      frames += read;
    }
    from_file += frames;
    if (padded)
    {
      // A padded source answers the full count even when the file gave nothing, so it cannot end a
      // loop by itself; the unpadded input has to do that.
      std::fill(block.begin() + static_cast<std::ptrdiff_t>(frames * channels), block.end(), 0.0);
      return wanted;
    }
    return frames;
  }

private:
  // Runs on the head once, in the constructor, and on later blocks as they are read. Head samples
  // are therefore counted once although they are used twice, for priming and for the render.
  void Sanitize(std::span<double> samples)
  {
    for (double& sample : samples)
    {
      if (!std::isfinite(sample))
      {
        sample = 0;
        ++replaced_samples;
      }
    }
  }

  SoundFile& file;
  std::size_t channels;
  bool padded;
  std::vector<double> ahead;
  std::size_t handed = 0;
  bool ended = false;
  std::size_t replaced_samples = 0;
  std::size_t from_file = 0;
};

// The frames of `interleaved` in the opposite order.
std::vector<double> Reversed(std::span<const double> interleaved, std::size_t channels)
{
  std::vector<double> reversed(interleaved.size());
  const std::size_t frames = interleaved.size() / channels;
  for (std::size_t frame = 0; frame < frames; ++frame)
  {
    // Turns round the frames but not the channels within them: L0 R0 L1 R1 becomes L1 R1 L0 R0.
    std::copy_n(interleaved.begin() + static_cast<std::ptrdiff_t>((frames - 1 - frame) * channels), channels,
                reversed.begin() + static_cast<std::ptrdiff_t>(frame * channels));
  }
  return reversed;
}

std::string SecondsText(double seconds)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

std::string Plural(std::size_t count, const std::string& thing)
{
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Answers a pointer into `settings`, valid only while that vector is left as it is, or null when
// the plug-in has no bypass parameter or the settings do not include it.
const SettingInEffect* BypassSetting(const std::vector<SettingInEffect>& settings, const ParameterList& parameters)
{
  const ParameterDescription* bypass = parameters.Bypass();
  for (const SettingInEffect& setting : settings)
  {
    if (bypass != nullptr && setting.id == bypass->id)
    {
      return &setting;
    }
  }
  return nullptr;
}

// Settings of 5 ms and 80 ms give 80, one of 1200 ms is held to 300, and without any finite
// setting in ms the answer is 0.
double LongestTimeMs(const std::vector<SettingInEffect>& settings)
{
  double longest = 0;
  for (const SettingInEffect& setting : settings)
  {
    if (setting.units == "ms" && std::isfinite(setting.plain))
    {
      longest = std::max(longest, setting.plain);
    }
  }
  return std::min(longest, longest_curve_ms);
}
} // namespace

FileReport RenderFile(const RenderContext& context, const FileJob& job)
{
  const RenderOptions& options = context.options;
  FileReport report;
  report.input = job.input_shown;

  SoundFile input = SoundFile::OpenToRead(
    job.read_from, job.input_shown,
    job.input.raw ? std::optional(RawInputFormat(*job.input.raw, job.input_shown, job.input.path.string()))
                  : std::nullopt);
  if (job.input.type)
  {
    CheckInputType(*job.input.type, input.info(), job.input_shown);
  }
  const SF_INFO input_info = input.info();
  const OutputFormat format = ChooseOutputFormat(job.output.path, job.output.type, input_info, options.encoding);
  // A codec written again keeps the input's size unless asked otherwise.
  std::error_code size_error;
  // A quality without a bit rate takes the first branch too and leaves this empty, so the input's
  // own rate is not kept against what was asked.
  const std::optional<double> bitrate =
    options.bitrate_kbps || options.quality
      ? options.bitrate_kbps
      : KeptBitrate(input_info, std::filesystem::file_size(job.read_from, size_error), format.info);
  const Compression compression = CompressionFor(format.info, bitrate, options.quality);
  if (!format.note.empty())
  {
    report.notes.push_back(format.note);
  }
  std::optional<SoundFile> sidechain;
  if (options.sidechain)
  {
    // Each render opens the sidechain for itself, so that the files of a batch each read it from
    // its start and at their own pace.
    sidechain.emplace(SoundFile::OpenToRead(*options.sidechain));
    // Key and input are read frame for frame side by side with no resampling between them, so
    // different rates would make them drift apart.
    if (sidechain->info().samplerate != input_info.samplerate)
    {
      throw UserError("the sidechain " + options.sidechain->string() + " runs at " +
                      std::to_string(sidechain->info().samplerate) + " Hz and " + job.input_shown + " at " +
                      std::to_string(input_info.samplerate) + " Hz: resample one of them");
    }
  }
  const auto channels = static_cast<std::size_t>(input_info.channels);
  // Without a sidechain this is 0, which makes the key buffers and spans below empty; the same
  // calls then serve both cases.
  const std::size_t key_channels = sidechain ? static_cast<std::size_t>(sidechain->info().channels) : 0;
  const double rate = input_info.samplerate;

  const ProcessingSetup setup{rate, options.block, options.precision == 32 ? Vst::kSample32 : Vst::kSample64,
                              Vst::kOffline};
  // Declared outside the locked scope below: if creating the rack throws, the guard is released
  // first, and this destructor can then take the same mutex without a deadlock.
  LockedRack locked;
  {
    const std::lock_guard guard(InstanceLock());
    locked.rack = std::make_unique<EffectRack>(context.module, setup, input_info.channels,
                                               static_cast<int>(key_channels), context.settings);
  }
  EffectRack& rack = *locked.rack;
  EffectInstance& first = rack.instance(0);
  report.preset = context.settings.preset_name;
  // Read back from the controller once the rack is set up, so the report shows what is in effect
  // rather than what was asked for. It is also the reference for finding settings that changed
  // during the render.
  report.settings = ReadSettingsInEffect(first.controller(), first.parameters());
  MarkImplied(report.settings, context.settings.implied);
  report.instances = static_cast<int>(rack.size());
  report.channels_per_instance = rack.channels_per_instance();
  const auto latency = static_cast<std::int64_t>(rack.latency());
  report.latency = rack.latency();

  const SettingInEffect* bypass = BypassSetting(report.settings, first.parameters());
  // A normalized value runs from 0 to 1; the upper half counts as switched on.
  const bool bypassed = bypass != nullptr && bypass->normalized >= 0.5;
  const auto& values = context.settings.values;
  // Tells a bypass given among the run's own values from one that a state or preset brought along;
  // only the second deserves a warning, since it may come as a surprise.
  const bool bypass_asked =
    bypass != nullptr &&
    std::any_of(values.begin(), values.end(), [&](const ParameterValue& value) { return value.id == bypass->id; });
  if (bypassed && !bypass_asked && (!context.settings.state.empty() || !context.settings.preset_name.empty()))
  {
    report.warnings.push_back((context.settings.preset_name.empty() ? "the state file " + context.settings.state_name
                                                                    : context.settings.preset_name) +
                              " switches bypass on: the output is the input unchanged");
  }

  PendingFile output_file(job.output.path);
  report.output = output_file.shown();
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
  SoundFile output = SoundFile::OpenToWrite(output_file.temporary(), format.info, output_file.shown(), compression);
  const int bits = IntegerBits(format.info.format & SF_FORMAT_SUBMASK);
  // Stays empty when the format has no integer bit depth, and `emit` then writes the doubles
  // directly.
  std::optional<SampleQuantizer> quantizer;
  if (bits > 0)
  {
    quantizer.emplace(bits, options.dither);
    report.requantising = (quantizer->dithers() ? "TPDF dither to " : "rounded to ") + std::to_string(bits) + " bits";
  }

  LevelMeter meter(input_info.channels, rate);
  MeterTimeline meters(first.controller(), first.parameters(), rack.size(), meter.window_frames(), latency);

  // The clock starts after the plug-in has been set up, so the time reported covers priming,
  // rendering and closing the output, but neither loading nor the plot.
  const auto started = std::chrono::steady_clock::now();
  const auto block = static_cast<std::size_t>(options.block);
  // At 44100 Hz this is 44100 frames. With priming off it is 0, the head stays empty and reading
  // starts directly from the file.
  const auto ahead = options.prime ? static_cast<std::size_t>(std::lround(prime_seconds * rate)) : 0;
  FrameSource source(input, ahead, false);
  std::optional<FrameSource> key_source;
  if (sidechain)
  {
    key_source.emplace(*sidechain, ahead, true);
  }
  // What the detector hears, for the plot's bands of digital silence.
  const bool keyed = ListensToKey(report.settings, sidechain.has_value());
  DigitalSilence detector_silence(keyed ? key_channels : channels, rate);
  // Built even when there is no key, hence the minimum of one channel; it is fed and read only
  // when the detector listens to the key.
  LevelMeter key_meter(static_cast<int>(std::max<std::size_t>(key_channels, 1)), rate);
  std::vector<double> in(block * channels);
  std::vector<double> key(block * key_channels);
  std::vector<double> out(block * channels);
  std::vector<std::int32_t> integers(quantizer ? block * channels : 0);

  // The first stretch backwards, so that the plug-in arrives at the first
  // sample with the level it has there, as if it had been playing before.
  if (source.head_frames() > 0)
  {
    const std::vector<double> backwards = Reversed(source.head(), channels);
    std::vector<double> key_backwards(source.head_frames() * key_channels, 0.0);
    if (key_source)
    {
      const std::vector<double> reversed = Reversed(key_source->head(), key_channels);
      // Both are lined up at their ends, because reversed audio ends with the file's first frame.
      // With a head of 44100 frames and a key of only 10000, the first 34100 stay silent and the
      // key's frames follow, so both reach their first frame together. Of a longer key only the
      // frames nearest its start are used.
      std::copy_n(reversed.end() - static_cast<std::ptrdiff_t>(std::min(reversed.size(), key_backwards.size())),
                  std::min(reversed.size(), key_backwards.size()),
                  key_backwards.end() - static_cast<std::ptrdiff_t>(std::min(reversed.size(), key_backwards.size())));
    }
    for (std::size_t done = 0; done < source.head_frames(); done += block)
    {
      const std::size_t frames = std::min(block, source.head_frames() - done);
      // What comes out here is overwritten by the render and never emitted. It is not counted as
      // processed or as dropped latency either, so the counters below start from the first real
      // frame.
      rack.Process(std::span<const double>(backwards.data() + done * channels, frames * channels),
                   std::span<const double>(key_backwards.data() + done * key_channels, frames * key_channels),
                   std::span<double>(out.data(), frames * channels));
      InterruptGuard::Check();
    }
    report.primed_frames = static_cast<std::int64_t>(source.head_frames());
  }

  // Input frames whose output has not come out yet: the plug-in's latency behind.
  std::vector<double> waiting;
  // Counted in frames, while `waiting` holds samples. Between blocks, the frames in `waiting` from
  // this index on are exactly the `read - emitted` frames still owed.
  std::size_t waiting_start = 0;
  std::int64_t processed = 0;
  // The first `latency` frames that come out belong to the time before the file's first frame and
  // must not be written.
  std::int64_t to_drop = latency;
  std::int64_t emitted = 0;
  std::int64_t read = 0;
  double key_peak = 0;

  // Meters and writes finished frames next to the input they came from. The caller must pass no
  // more than `read - emitted` frames, or the span into `waiting` would run past its end, and no
  // more than one block, which is what `integers` has room for.
  const auto emit = [&](const double* frames_out, std::size_t frames)
  {
    const std::span<const double> lined_up_in(waiting.data() + waiting_start * channels, frames * channels);
    const std::span<const double> written(frames_out, frames * channels);
    meter.Add(lined_up_in, written);
    if (quantizer)
    {
      const std::span<std::int32_t> whole(integers.data(), frames * channels);
      quantizer->Quantize(written, whole);
      output.Write(std::span<const std::int32_t>(whole));
    }
    else
    {
      output.Write(written);
    }
    waiting_start += frames;
    // Erasing at the front moves all that follows, so used frames are left to pile up first: with
    // blocks of 512 they go once 4096 or more have been used.
    if (waiting_start >= 8 * block)
    {
      waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(waiting_start * channels));
      waiting_start = 0;
    }
    emitted += static_cast<std::int64_t>(frames);
    // Progress follows the frames written, not those read, so the seconds added up come to the
    // input's length once the latency has been flushed.
    context.progress.Advance(static_cast<double>(frames) / rate);
  };
  // Sends the first `frames` frames of `in` and `key` through the rack and emits what is due. Used
  // for the input's blocks and for the silence after them; `read` has to be up to date before the
  // call, since it limits what may be emitted.
  const auto run = [&](std::size_t frames)
  {
    rack.Process(std::span<const double>(in.data(), frames * channels),
                 std::span<const double>(key.data(), frames * key_channels),
                 std::span<double>(out.data(), frames * channels));
    for (std::size_t index = 0; index < rack.size(); ++index)
    {
      // `processed` is still the position of this block's start here; Advance gets the position of
      // its end after the addition.
      meters.Add(index, rack.instance(index).reported(), processed);
    }
    processed += static_cast<std::int64_t>(frames);
    meters.Advance(processed);
    const auto skipped = static_cast<std::size_t>(std::min<std::int64_t>(to_drop, static_cast<std::int64_t>(frames)));
    to_drop -= static_cast<std::int64_t>(skipped);
    // The second limit keeps the output as long as the input: the last block of silence usually
    // brings out more frames than are still owed.
    const auto due =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames - skipped), read - emitted));
    if (due > 0)
    {
      emit(out.data() + skipped * channels, due);
    }
    InterruptGuard::Check();
  };

  while (true)
  {
    const std::size_t frames = source.Read(in);
    if (frames == 0)
    {
      break;
    }
    if (key_source)
    {
      // Asks for just as many frames as the input gave, so a short last block keeps the two in
      // step. Past the key's end the padding fills the rest with zeros.
      key_source->Read(std::span<double>(key.data(), frames * key_channels));
      for (std::size_t index = 0; index < frames * key_channels; ++index)
      {
        // Covers only the part of the key that plays along with the input; what a longer sidechain
        // holds after that does not count.
        key_peak = std::max(key_peak, std::abs(key[index]));
      }
    }
    const std::span<const double> key_frames(key.data(), frames * key_channels);
    detector_silence.Add(keyed ? key_frames : std::span<const double>(in.data(), frames * channels));
    if (keyed)
    {
      // The key stands in for both sides because only the input side of this meter's timeline is
      // used, for the plot.
      key_meter.Add(key_frames, key_frames);
    }
    waiting.insert(waiting.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    read += static_cast<std::int64_t>(frames);
    run(frames);
  }
  // Silence after the end brings out what the latency held back.
  std::fill(in.begin(), in.end(), 0.0);
  std::fill(key.begin(), key.end(), 0.0);
  // With a latency of 700, blocks of 512 and an input of 2000 frames, the first block is dropped
  // whole and the second loses 188, so 1300 frames are out when the input ends. The first block of
  // silence brings 512 more and the second the last 188. An empty input owes nothing and skips the
  // loop.
  while (emitted < read)
  {
    run(block);
  }
  output.Close();
  meter.Finish();
  meters.Finish(emitted);
  report.seconds_taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  report.frames = emitted;
  report.sample_rate = input_info.samplerate;
  report.channels = input_info.channels;
  report.format = FormatName(format.info.format);
  report.input_peak = meter.input_peak();
  report.output_peak = meter.output_peak();
  // A bypassed plug-in's meter may go on showing what it would do.
  const bool metered = meters.has_reduction() && !bypassed;
  // The plug-in's own reduction is preferred when it reports one and is not bypassed; otherwise
  // the figures come from comparing the input and output levels.
  const ReductionStatistics& reduction = metered ? meters.statistics() : meter.measured_reduction();
  report.reduction_source = metered ? "the plug-in's meter" : "measured";
  report.reducing_share = reduction.reducing_share();
  report.median_reduction_db = reduction.median_while_reducing_db();
  report.max_reduction_db = reduction.max_db();
  report.silenced_share = reduction.silenced_share();

  if (const std::optional<std::string> shortfall = input.shortfall())
  {
    report.warnings.push_back(job.input_shown + " is cut short: " + *shortfall);
  }
  if (source.replaced() > 0)
  {
    report.warnings.push_back(Plural(source.replaced(), "non-finite input sample") +
                              " (NaN or infinity) replaced by silence");
  }
  // At 48000 Hz a sidechain of 288000 frames under an input of 480000 is noted as ending at 6.00
  // s, before the input's 10.00 s.
  if (key_source && static_cast<std::int64_t>(key_source->file_frames()) < read)
  {
    report.notes.push_back("the sidechain " + options.sidechain->string() + " ends at " +
                           SecondsText(static_cast<double>(key_source->file_frames()) / rate) + ", before " +
                           job.input_shown + " (" + SecondsText(static_cast<double>(read) / rate) +
                           "): silence keys the rest");
  }
  if (key_source && key_source->replaced() > 0)
  {
    report.warnings.push_back(Plural(key_source->replaced(), "non-finite sidechain sample") +
                              " (NaN or infinity) replaced by silence");
  }
  if (const std::optional<std::string> warning = BelowThresholdWarning(
        report.settings, bypassed,
        {job.input_shown, report.input_peak,
         sidechain ? std::optional<std::string>(options.sidechain->string()) : std::nullopt, key_peak}))
  {
    report.warnings.push_back(*warning);
  }
  // Settings are matched by id and compared by normalized value. `report.settings` itself keeps
  // the values from before the render; the differences go into `changed` and the notes.
  for (const SettingInEffect& after : ReadSettingsInEffect(first.controller(), first.parameters()))
  {
    const auto before = std::find_if(report.settings.begin(), report.settings.end(),
                                     [&](const SettingInEffect& setting) { return setting.id == after.id; });
    if (before != report.settings.end() && before->normalized != after.normalized)
    {
      report.changed.emplace_back(after.title, after.text);
      report.notes.push_back("the plug-in set " + after.title + " to " + after.text + " during the render");
    }
  }

  if (state_file)
  {
    // Taken after the render, so values the plug-in changed on the way are in the saved state. The
    // first instance stands for the rack, whose instances were set up from the same settings.
    WriteBytes(state_file->temporary(), first.State(), state_file->target());
  }
  if (plot_file)
  {
    PlotData plot;
    plot.plugin_name = context.plugin_name;
    plot.input_name = std::filesystem::path(job.input_shown).filename().string();
    plot.output_name = output_file.standard_output() ? "standard output" : job.output.path.filename().string();
    plot.sample_rate = rate;
    plot.channels = input_info.channels;
    plot.precision = options.precision;
    plot.settings_line = SettingsLine(report.settings);
    plot.bypassed = bypassed;
    plot.threshold_db = PlainSetting(report.settings, "Threshold", "dB");
    plot.knee_db = PlainSetting(report.settings, "Knee", "dB");
    plot.gate = HysteresisCurveFor(report.settings);
    plot.ladder = LadderFor(plot.threshold_db, LongestTimeMs(report.settings));
    plot.ladder.both_ways = plot.gate.has_value() && !bypassed;
    plot.curve_tone_hz = ProbeFrequency(report.settings, rate);
    // Measured from the module and the settings, not with the rack that has just played the file,
    // so what the render left behind in it has no part in the curve.
    plot.curve = MeasureStaticCurve(
      {context.module, context.settings, rate, input_info.channels, static_cast<int>(key_channels), plot.curve_tone_hz},
      plot.ladder, [] { InterruptGuard::Check(); });
    plot.timeline = meter.timeline();
    if (metered)
    {
      plot.reported_reduction_db = meters.reduction_db();
      plot.reduction_title = meters.reduction_title();
    }
    plot.lanes = meters.lanes();
    plot.detector_silence = detector_silence.stretches();
    plot.detector_signal = keyed ? "the key" : "the input";
    if (keyed)
    {
      // The main meter was finished after the loop; this one needs it before its timeline is read,
      // and only when it was fed.
      key_meter.Finish();
      plot.key_power = key_meter.timeline().input_power;
    }
    WritePlot(plot_file->temporary(), plot_file->target(), plot);
  }

  // The last point at which an interrupt can still leave all targets untouched. The contents have
  // been written by now, and what remains is moving them into place one after the other.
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
  // Set last, so that a report says rendered only when its files are in place; the batch counts
  // and lists files by it.
  report.rendered = true;
  return report;
}
} // namespace Varo
