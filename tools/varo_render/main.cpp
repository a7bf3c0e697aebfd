// varo-render: runs audio files through a VST 3 effect (VaroExpander unless
// told otherwise) as a host does, and writes the results, a saved state, a
// plot and a report of what it did.
#include "tools/varo_render/interrupt_guard.h"
#include "tools/varo_render/options.h"
#include "tools/varo_render/render_run.h"
#include "tools/varo_render/user_error.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sndfile.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

namespace
{
// Cairo and fontconfig keep font caches for the process; emptying them at the
// end, however the program ends, leaves a leak checker nothing to report.
struct FontCaches
{
  ~FontCaches()
  {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

int Stopped(int signal, const char* what = "interrupted; nothing was written")
{
  std::fprintf(stderr, "\nvaro-render: %s\n", what);
  return 128 + signal;
}
} // namespace

int main(int argc, char** argv)
{
  const FontCaches font_caches;
  try
  {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const Varo::RenderOptions options = Varo::ParseOptions(arguments);
    if (options.help)
    {
      std::fputs(Varo::HelpText(options).c_str(), stdout);
      return 0;
    }
    if (options.version)
    {
      std::printf("varo-render %s (%s, cairo %s)\n", VARO_VERSION, sf_version_string(), cairo_version_string());
      return 0;
    }
    return Varo::RunRender(options);
  }
  catch (const Varo::Interrupted& error)
  {
    return Stopped(error.signal(), error.what());
  }
  catch (const Varo::UserError& error)
  {
    // A signal can break a read or write before the render notices it.
    if (Varo::InterruptGuard::Signal() != 0)
    {
      return Stopped(Varo::InterruptGuard::Signal());
    }
    std::fprintf(stderr, "varo-render: %s\n", error.what());
    return 2;
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "varo-render: internal error: %s\n", error.what());
    return 1;
  }
}
