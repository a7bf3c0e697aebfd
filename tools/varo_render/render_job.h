#pragma once

#include "hostlib/module.h"
#include "tools/varo_render/effect_instance.h"
#include "tools/varo_render/file_report.h"
#include "tools/varo_render/options.h"
#include "tools/varo_render/progress_bar.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Varo
{
// What every file of a run shares.
struct RenderContext
{
  const RenderOptions& options;
  std::shared_ptr<const Module> module;
  std::string plugin_name;
  EffectSettings settings;
  ProgressBar& progress;
};

// One file to render: where to read it (a piped input is read from its
// spool), its name for messages and where the result goes.
struct FileJob
{
  std::filesystem::path read_from;
  std::string input_shown;
  FileArgument input;
  FileArgument output;
};

// Renders one file as the context says, and the state and the plot when
// asked for. Every file is written under a temporary name and moved into
// place once all of them are complete. Throws UserError (or HostError, from
// the plug-in, or Interrupted) and leaves no file behind then.
FileReport RenderFile(const RenderContext& context, const FileJob& job);
} // namespace Varo
