/*
 * Carries out a whole run: checks the paths, loads the plug-in with its settings and renders
 * either one file or a batch, or only prints the listings asked for. The checks come before
 * rendering, so that a clash of paths does not cost the work already done. Load resolves the
 * settings once and each file shares the result through a RenderContext. A batch hands its files
 * to worker threads, which write their reports into separate slots and print through one locked
 * Reporter; the JSON is written from those reports at the end.
 */
#include "tools/varo_render/render_run.h"

#include "hostlib/host_error.h"
#include "tools/varo_render/interrupt_guard.h"
#include "tools/varo_render/module_location.h"
#include "tools/varo_render/parameter_listing.h"
#include "tools/varo_render/path_checks.h"
#include "tools/varo_render/pending_file.h"
#include "tools/varo_render/piped_input.h"
#include "tools/varo_render/platform.h"
#include "tools/varo_render/plot.h"
#include "tools/varo_render/plugin_probe.h"
#include "tools/varo_render/preset_choice.h"
#include "tools/varo_render/preset_files.h"
#include "tools/varo_render/render_job.h"
#include "tools/varo_render/setting_resolution.h"
#include "tools/varo_render/state_file.h"
#include "tools/varo_render/user_error.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace Varo
{
namespace
{
// Shorter renders finish before a bar would say anything.
constexpr double progress_from_seconds = 5;

// Collects the paths to be read, then compares each path to be written with them and with the
// outputs before it, so a plot aimed at the output file is found as well as one aimed at the
// input. Needs an input and an output to be given, as it uses both without asking.
void CheckSinglePaths(const RenderOptions& options)
{
  std::vector<NamedPath> reads;
  if (!options.inputs[0].piped())
  {
    reads.push_back({"input", options.inputs[0].path});
  }
  if (options.state)
  {
    reads.push_back({"--state", *options.state});
  }
  if (options.sidechain)
  {
    reads.push_back({"--sidechain", *options.sidechain});
  }
  if (options.preset && NamesPresetFile(*options.preset))
  {
    reads.push_back({"--preset", *options.preset});
  }
  std::vector<NamedPath> taken = reads;
  // Writes no file: it checks the path and then records it as taken for the checks that follow.
  const auto write = [&](const std::string& role, const std::filesystem::path& path, bool may_update_state)
  {
    // A copy, so that leaving out `--state` for this one comparison does not take it from the list
    // for others.
    std::vector<NamedPath> others = taken;
    if (may_update_state)
    {
      // Saving a state back over the one it was loaded from is an update, not a loss.
      std::erase_if(others, [](const NamedPath& other) { return other.role == "--state"; });
    }
    CheckDistinct({role, path}, others);
    taken.push_back({role, path});
  };
  if (!options.output->piped())
  {
    write("output", options.output->path, false);
  }
  if (options.plot)
  {
    write("--plot", *options.plot, false);
  }
  // A dash stands for standard output, which has no path to compare.
  if (options.json && *options.json != "-")
  {
    write("--json", *options.json, false);
  }
  if (options.save_state)
  {
    write("--save-state", *options.save_state, true);
  }
}

// With the suffix `_out` and the type `flac`, `in/voice.wav` becomes `voice_out.flac` in the
// output folder; without a type it keeps `.wav`. The input's folder is lost, so inputs of the same
// name can meet in one output, which CheckBatchPaths looks for.
std::filesystem::path BatchOutput(const RenderOptions& options, const std::filesystem::path& input)
{
  std::filesystem::path name = input.stem();
  name += options.suffix;
  name += options.batch_type ? "." + *options.batch_type : input.extension().string();
  return *options.output_dir / name;
}

// Makes different spellings of a path comparable. The weak form also takes paths whose last parts
// do not exist yet, as outputs often do not; if resolving fails, the path is compared as it was
// given.
std::filesystem::path Canonical(const std::filesystem::path& path)
{
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
  return error ? path : canonical;
}

// Whether the batch's output folder must be made; throws UserError when it
// cannot be used or made.
bool CheckOutputFolder(const std::filesystem::path& folder)
{
  const std::string shown = "--output-dir " + folder.string();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (std::filesystem::exists(status))
  {
    if (!std::filesystem::is_directory(status))
    {
      throw UserError(shown + " is a file, not a folder");
    }
    if (!Platform::MayCreateIn(folder))
    {
      throw UserError("cannot write into " + shown + ": permission denied");
    }
    return false;
  }
  // A bare name such as `out` has an empty parent, which means the current folder. Only the last
  // folder is ever made, so for `a/b/out` the folder `a/b` must exist already.
  std::filesystem::path parent = folder.parent_path();
  if (parent.empty())
  {
    parent = ".";
  }
  if (!std::filesystem::is_directory(parent, error))
  {
    throw UserError("cannot make " + shown + ": the folder " + parent.string() + " does not exist");
  }
  if (!Platform::MayCreateIn(parent))
  {
    throw UserError("cannot make " + shown + ": permission denied in " + parent.string());
  }
  return true;
}

// Makes sure that no input is given twice, no output lands on an input and no two outputs are the
// same, before anything is rendered. Names are compared in canonical form through sets, which also
// finds clashes between files that do not exist yet.
void CheckBatchPaths(const RenderOptions& options, const std::vector<FileJob>& jobs)
{
  std::error_code error;
  std::vector<NamedPath> reads;
  std::set<std::filesystem::path> read_names;
  for (const FileJob& job : jobs)
  {
    reads.push_back({"input", job.input.path});
    if (!read_names.insert(Canonical(job.input.path)).second)
    {
      // Looks up the earlier job for the same file, so the message can say whether the same name
      // was given twice or two names lead to one file.
      const auto first =
        std::find_if(jobs.begin(), jobs.end(),
                     [&](const FileJob& other) { return Canonical(other.input.path) == Canonical(job.input.path); });
      throw UserError(first->input_shown == job.input_shown
                        ? "the input " + job.input_shown + " is given twice"
                        : "the inputs " + first->input_shown + " and " + job.input_shown + " are one file");
    }
  }
  if (options.state)
  {
    reads.push_back({"--state", *options.state});
  }
  if (options.sidechain)
  {
    reads.push_back({"--sidechain", *options.sidechain});
  }
  if (options.preset && NamesPresetFile(*options.preset))
  {
    reads.push_back({"--preset", *options.preset});
  }
  std::set<std::filesystem::path> written;
  for (const FileJob& job : jobs)
  {
    const std::filesystem::path canonical = Canonical(job.output.path);
    // Happens, for example, when the output folder is the input's own, the suffix is empty and the
    // type stays the same: the output's name is then the input's.
    if (read_names.count(canonical) != 0)
    {
      throw UserError("the output " + job.output.path.string() + " of " + job.input_shown +
                      " would replace an input: choose another --output-dir or a --suffix");
    }
    if (!written.insert(canonical).second)
    {
      throw UserError("two inputs would both be written to " + job.output.path.string() +
                      ": inputs of the same name from different folders need separate runs");
    }
    // Through a link or another spelling: only an existing output can be an input.
    if (std::filesystem::exists(job.output.path, error))
    {
      CheckDistinct({"output", job.output.path}, reads);
    }
  }
  if (options.json && *options.json != "-")
  {
    std::vector<NamedPath> taken = reads;
    for (const FileJob& job : jobs)
    {
      // All outputs join the inputs here, so the JSON can replace neither audio that is read nor
      // audio that is about to be written.
      taken.push_back({"output", job.output.path});
    }
    CheckDistinct({"--json", *options.json}, taken);
  }
}

// Opens the file just to learn its length: 441000 frames at 44100 Hz give 10 seconds. The result
// serves the progress bar alone, so a file that cannot be opened or has no believable length
// counts as 0 here, and it is left to the render to complain.
double SecondsOf(const std::filesystem::path& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    return 0;
  }
  sf_close(file);
  return info.samplerate > 0 && info.frames > 0 && info.frames < (sf_count_t{1} << 48)
           ? static_cast<double>(info.frames) / info.samplerate
           : 0;
}

// What a run prints, from any of its threads: the settings once, then each
// file's notes, warnings and summary line.
class Reporter
{
public:
  // The summary moves to stderr when standard output carries the audio or the JSON, so that
  // neither gets text mixed into it.
  Reporter(const RenderOptions& options, bool batch)
    : quiet(options.quiet), batch(batch),
      summary((options.output && options.output->piped()) || (options.json && *options.json == "-") ? stderr : stdout)
  {
  }

  std::FILE* summary_stream() const { return summary; }

  // Takes no lock, unlike Report; the batch calls it before its workers start.
  void Note(const std::string& text) const
  {
    if (!quiet)
    {
      std::fprintf(stderr, "varo-render: note: %s\n", text.c_str());
    }
  }

  void Report(const FileReport& report, ProgressBar& progress)
  {
    // Held for the whole report, so that the lines of one file stay together and `settings_shown`
    // is tested and set by one thread at a time.
    const std::lock_guard guard(lock);
    progress.Finish();
    if (!report.rendered)
    {
      // Errors name their file as a rule; the batch's own failures (a plug-in that fails) may not.
      const bool named = report.error.find(report.input) != std::string::npos;
      // Comes before the test for quiet: a failure is printed even in a quiet run.
      std::fprintf(stderr, "varo-render: %s%s%s\n", named ? "" : report.input.c_str(), named ? "" : ": ",
                   report.error.c_str());
      std::fflush(stderr);
      return;
    }
    if (quiet)
    {
      return;
    }
    // In a batch each line says which file it is about, once: a text that
    // names its file already needs no prefix.
    const auto prefix = [&](const std::string& text)
    { return batch && text.find(report.input) == std::string::npos ? report.input + ": " : std::string(); };
    // The settings are shared by the whole run, so only the first file that rendered prints them.
    if (!settings_shown)
    {
      if (!report.preset.empty())
      {
        std::fprintf(summary, "preset: %s\n", report.preset.c_str());
      }
      std::fprintf(summary, "settings: %s\n", SettingsLine(report.settings).c_str());
      settings_shown = true;
    }
    for (const std::string& note : report.notes)
    {
      std::fprintf(stderr, "varo-render: note: %s%s\n", prefix(note).c_str(), note.c_str());
    }
    for (const std::string& warning : report.warnings)
    {
      std::fprintf(stderr, "varo-render: warning: %s%s\n", prefix(warning).c_str(), warning.c_str());
    }
    std::fprintf(summary, "%s\n", SummaryLine(report).c_str());
    // The two streams are buffered separately; flushing both after each file keeps their lines
    // from piling up and appearing out of turn.
    std::fflush(summary);
    std::fflush(stderr);
  }

private:
  bool quiet;
  bool batch;
  std::FILE* summary;
  std::mutex lock;
  bool settings_shown = false;
};

void WriteJson(const RenderOptions& options, const std::vector<FileReport>& reports, const std::string& plugin)
{
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const FileReport& report : reports)
  {
    files.push_back(ReportJson(report, plugin));
  }
  PendingFile file(*options.json);
  {
    std::ofstream stream(file.temporary(), std::ios::binary);
    stream << files.dump(2) << "\n";
    // Closed by hand because the last bytes may only be written now: a full disk then shows in the
    // stream's state, before Commit puts the file in place.
    stream.close();
    if (!stream)
    {
      throw UserError("cannot write " + file.shown());
    }
  }
  file.Commit();
}

struct Loaded
{
  std::filesystem::path path;
  std::shared_ptr<const Module> module;
  std::string name;
  EffectSettings settings;
};

// What --list-params and --list-presets ask for.
struct Listing
{
  bool parameters = false;
  bool presets = false;
};

// Prepares what all renders share. The state file is read before the module is loaded, so a bad
// one is found without starting the plug-in. Settings are resolved before the preset is chosen,
// which works on the same EffectSettings, and the listings come last because they show the
// outcome.
Loaded Load(const RenderOptions& options, Listing listing = {})
{
  Loaded loaded;
  loaded.path = LocateModule(options.plugin);
  if (options.state)
  {
    loaded.settings.state = ReadStateFile(*options.state);
    loaded.settings.state_name = options.state->string();
  }
  try
  {
    loaded.module = std::make_shared<const Module>(loaded.path);
    const PluginProbe probe(loaded.module);
    loaded.name = probe.name();
    ResolvedSettings resolved = ResolveSettings(probe, options.settings, options.bypass, options.sidechain.has_value());
    loaded.settings.values = std::move(resolved.values);
    loaded.settings.implied = std::move(resolved.implied);
    if (options.preset)
    {
      ChoosePreset(probe, *options.preset, loaded.settings);
    }
    if (listing.parameters)
    {
      std::fputs(ParameterListing(loaded.module, probe, loaded.path, loaded.settings).c_str(), stdout);
    }
    if (listing.presets)
    {
      // The blank line separates the two listings when both were asked for.
      std::fputs(((listing.parameters ? "\n" : "") + PresetListing(probe)).c_str(), stdout);
    }
  }
  catch (const HostError& error)
  {
    // The host's own message may not say which plug-in it is about, so the path is added here.
    throw UserError("cannot use the plug-in " + loaded.path.string() + ": " + error.what());
  }
  return loaded;
}

int RenderOne(const RenderOptions& options, const Loaded& loaded, Reporter& reporter)
{
  const FileArgument& input = options.inputs[0];
  std::optional<PipedInput> piped;
  if (input.piped())
  {
    // Lives until the function returns, because the render reads from its path.
    piped.emplace();
  }
  const std::filesystem::path read_from = piped ? piped->path() : input.path;
  const FileJob job{read_from, input.piped() ? "standard input" : input.path.string(), input, *options.output};
  const double seconds = SecondsOf(read_from);
  // The bar shows only when the run is not quiet, stderr is a terminal and the audio is longer
  // than 5 seconds. An unknown length counts as 0 and so gets no bar.
  ProgressBar progress(stderr, !options.quiet && seconds > progress_from_seconds && Platform::IsTerminal(stderr),
                       seconds);
  const RenderContext context{options, loaded.module, loaded.name, loaded.settings, progress};
  FileReport report;
  try
  {
    report = RenderFile(context, job);
  }
  catch (const HostError& error)
  {
    throw UserError("cannot use the plug-in " + loaded.path.string() + ": " + error.what());
  }
  progress.Finish();
  reporter.Report(report, progress);
  if (options.json)
  {
    WriteJson(options, {report}, loaded.name);
  }
  return 0;
}

// Renders the inputs on several threads and answers 0 when all of them succeeded and 1 otherwise.
// One file's failure does not stop the others; an interrupt stops them all and is thrown again
// from here once the workers have ended.
int RenderBatch(const RenderOptions& options, const Loaded& loaded, Reporter& reporter)
{
  std::vector<FileJob> jobs;
  double total_seconds = 0;
  for (const FileArgument& input : options.inputs)
  {
    jobs.push_back(
      {input.path, input.path.string(), input, {BatchOutput(options, input.path), options.batch_type, std::nullopt}});
  }
  CheckBatchPaths(options, jobs);
  // Only finds out whether the folder is needed; it is made further down, after the checks, so
  // that a refused batch leaves no empty folder.
  const bool make_folder = CheckOutputFolder(*options.output_dir);
  for (const FileJob& job : jobs)
  {
    total_seconds += SecondsOf(job.read_from);
  }
  if (make_folder)
  {
    std::error_code error;
    // The call also answers false without an error when the folder has appeared in the meantime,
    // and that is fine; only a real error ends the run.
    if (!std::filesystem::create_directory(*options.output_dir, error) && error)
    {
      throw UserError("cannot make --output-dir " + options.output_dir->string() + ": " + error.message());
    }
    reporter.Note("made the folder " + options.output_dir->string() + " for the outputs");
  }
  // A folder made for a batch that wrote nothing goes again.
  const auto tidy = [&]
  {
    std::error_code error;
    // Touches only a folder this run has made; one that was there before stays, even if empty.
    // When the look inside fails, is_empty answers false and the folder stays too.
    if (make_folder && std::filesystem::is_empty(*options.output_dir, error))
    {
      std::filesystem::remove(*options.output_dir, error);
    }
  };
  ProgressBar progress(stderr, !options.quiet && total_seconds > progress_from_seconds && Platform::IsTerminal(stderr),
                       total_seconds, static_cast<int>(jobs.size()));
  const RenderContext context{options, loaded.module, loaded.name, loaded.settings, progress};

  // Sized before the threads start and never resized, so each worker can fill its own slot without
  // a lock while the others do the same.
  std::vector<FileReport> reports(jobs.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  const auto work = [&]
  {
    while (!stopped)
    {
      // The atomic increment gives each index to one worker only. Workers that finish early take
      // the next file, so long and short files even out.
      const std::size_t index = next++;
      if (index >= jobs.size())
      {
        return;
      }
      FileReport& report = reports[index];
      try
      {
        report = RenderFile(context, jobs[index]);
      }
      catch (const Interrupted&)
      {
        // Caught here because an exception that leaves a thread's function would end the process.
        // The flag keeps the other workers from taking new files, and the signal is turned back
        // into an exception after the join.
        stopped = true;
        return;
      }
      catch (const std::exception& error)
      {
        // Any other failure concerns this file alone: it becomes an unrendered report with a
        // message, and the worker goes on with the next file.
        report = {};
        report.error = error.what();
      }
      // A signal may also arrive when the file is already in place. Its line is then not printed,
      // but its report still says rendered and is counted in the message about the interruption.
      if (InterruptGuard::Signal() != 0)
      {
        stopped = true;
        return;
      }
      // A failed render leaves an empty report, yet the messages, the list of failures and the
      // JSON need to know which file it was.
      report.input = jobs[index].input_shown;
      if (report.output.empty())
      {
        report.output = jobs[index].output.path.string();
      }
      progress.FileDone();
      reporter.Report(report, progress);
    }
  };
  // The library may answer 0 when it cannot tell the number of cores, so at least one is assumed.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than files: 3 files on 8 cores use 3, and with `--jobs 2` only 2.
  const std::size_t threads =
    std::min<std::size_t>(jobs.size(), options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores);
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread does its share too; with one thread no other is
  // created.
  for (std::size_t thread = 1; thread < threads; ++thread)
  {
    workers.emplace_back(work);
  }
  work();
  for (std::thread& worker : workers)
  {
    // The workers use local variables of this function by reference, so all of them must have
    // ended before the code below reads the reports or leaves.
    worker.join();
  }
  progress.Finish();
  tidy();
  if (const int signal = InterruptGuard::Signal(); signal != 0)
  {
    const auto done =
      std::count_if(reports.begin(), reports.end(), [](const FileReport& report) { return report.rendered; });
    throw Interrupted(signal, "interrupted; " + std::to_string(done) + " of " + std::to_string(jobs.size()) +
                                " files were written whole, nothing of the others");
  }

  std::vector<std::string> failed;
  for (const FileReport& report : reports)
  {
    if (!report.rendered)
    {
      failed.push_back(report.input);
    }
  }
  // A quiet run stays silent only if nothing failed. One failure among three files gives "2 of 3
  // files rendered; failed: " and its name, on stderr.
  if (!options.quiet || !failed.empty())
  {
    std::string failures;
    for (const std::string& name : failed)
    {
      failures += (failures.empty() ? "" : ", ") + name;
    }
    std::FILE* stream = failed.empty() ? reporter.summary_stream() : stderr;
    std::fprintf(stream, "%s%zu of %zu files rendered%s%s\n",
                 failed.empty() ? "" : "varo-render: ", jobs.size() - failed.size(), jobs.size(),
                 failed.empty() ? "" : "; failed: ", failures.c_str());
  }
  if (options.json)
  {
    // Failed files are in the JSON too, in the order of the inputs, since the reports lie by index
    // and not by the time they finished.
    WriteJson(options, reports, loaded.name);
  }
  return failed.empty() ? 0 : 1;
}
} // namespace

// Help has to work without a usable plug-in: any failure falls back to the shortcuts that need no
// probe. `found` is set before loading, so a module that was located but would not load is still
// named.
std::string HelpText(const RenderOptions& options)
{
  std::vector<ShortcutHelp> shortcuts;
  std::string found;
  try
  {
    const std::filesystem::path path = LocateModule(options.plugin);
    found = path.string();
    const auto module = std::make_shared<const Module>(path);
    const PluginProbe probe(module);
    shortcuts = ShortcutHelpFor(&probe);
  }
  catch (const std::exception&)
  {
    shortcuts = ShortcutHelpFor(nullptr);
  }
  return UsageText({ModuleFoldersText(), found}, shortcuts);
}

int RunRender(const RenderOptions& options)
{
  // Read while there is one thread: reading the umask sets it for a moment.
  Platform::NewFilePermissions();
  if (options.list_params || options.list_presets)
  {
    // Load prints the listings itself, and nothing is rendered. The checks on outputs below are
    // skipped, as a listing needs none.
    Load(options, {options.list_params, options.list_presets});
    return 0;
  }
  if (options.json && *options.json == "-" && options.output && options.output->piped())
  {
    throw UserError("the output and --json cannot both go to standard output");
  }
  if (!options.batch())
  {
    // A batch makes its own checks in RenderBatch, once the output names have been worked out from
    // the inputs.
    CheckSinglePaths(options);
  }
  if (options.plot)
  {
    CheckPlotPath(*options.plot);
  }
  // Stays in scope until the return, so it covers loading as well as rendering and outlives the
  // worker threads that ask it for a signal.
  const InterruptGuard interrupts;
  const Loaded loaded = Load(options);
  Reporter reporter(options, options.batch());
  return options.batch() ? RenderBatch(options, loaded, reporter) : RenderOne(options, loaded, reporter);
}
} // namespace Varo
