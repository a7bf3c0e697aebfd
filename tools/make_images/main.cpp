// Draws the editors' artwork into the folder given on the command line:
// VaroExpander's Background.png and KNB02uni43.png, VaroGate's glyph atlas
// GateGlyphs.png with its table GateGlyphs.txt. The same program gives the
// same files on any machine with the fonts of scripts/setup.
#include "tools/make_images/artwork_layout.h"
#include "tools/make_images/background_painter.h"
#include "tools/make_images/glyph_atlas_painter.h"
#include "tools/make_images/knob_strip_painter.h"
#include "tools/make_images/png_writer.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  int status = 0;
  try
  {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const Varo::EditorFonts fonts;
    namespace Layout = Varo::EditorLayout;
    const auto file_name = [](std::string_view file) { return std::filesystem::path(file).filename(); };
    Varo::write_png(Varo::paint_background(fonts).get(), (folder / file_name(Layout::background_file)).string());
    Varo::write_png(Varo::paint_knob_strip().get(), (folder / file_name(Layout::knob_file)).string());
    const Varo::GlyphAtlasPicture glyphs = Varo::paint_glyph_atlas();
    Varo::write_png(glyphs.image.get(), (folder / "GateGlyphs.png").string());
    std::ofstream((folder / "GateGlyphs.txt").string(), std::ios::binary) << glyphs.metrics;
    std::printf("fonts: %s, %s, %s\n", fonts.title.file().c_str(), fonts.caption.file().c_str(),
                fonts.range_mark.file().c_str());
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "make_images: %s\n", error.what());
    status = 1;
  }
  // Cairo and fontconfig keep font caches for the process; emptying them
  // leaves a leak checker nothing to report.
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}
