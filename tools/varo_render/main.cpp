// varo-render: runs an audio file through the VaroExpander module as a host
// does, and writes the result, a saved state and a plot of what it did.
#include "tools/varo_render/module_location.h"
#include "tools/varo_render/options.h"
#include "tools/varo_render/render.h"
#include "tools/varo_render/user_error.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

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
      std::string places;
      for (const auto& candidate : Varo::ModuleCandidates())
      {
        places += (places.empty() ? "" : ", else ") + candidate.string();
      }
      std::fputs(Varo::UsageText(places).c_str(), stdout);
      return 0;
    }
    Varo::RunRender(options);
    return 0;
  }
  catch (const Varo::Interrupted& error)
  {
    std::fprintf(stderr, "\nvaro-render: %s\n", error.what());
    return 130;
  }
  catch (const Varo::UserError& error)
  {
    std::fprintf(stderr, "varo-render: %s\n", error.what());
    return 2;
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "varo-render: internal error: %s\n", error.what());
    return 1;
  }
}
