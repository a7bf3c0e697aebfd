/*
 * Loads a PNG through libpng's low-level read calls and hands back its samples unconverted. The
 * file handle and libpng's structs belong to small owning types, so a throw at any later step
 * still releases them. The header is read first, because its width, height and channels size the
 * one sample buffer that the rows are then decoded into.
 */
#include "packaging/resources/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Varo::Testing
{
namespace
{
struct FileCloser
{
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Reader
{
  // libpng's destroy call accepts null here, so a Reader whose structs could not be created still
  // cleans up.
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng reports errors by longjmp, so these two keep to plain C values.
bool read_header(Reader& reader, std::FILE* file, png_uint_32& width, png_uint_32& height, int& bit_depth,
                 int& colour_type)
{
  if (setjmp(png_jmpbuf(reader.png)))
  {
    return false;
  }
  png_init_io(reader.png, file);
  png_read_info(reader.png, reader.info);
  int interlace = 0;
  png_get_IHDR(reader.png, reader.info, &width, &height, &bit_depth, &colour_type, &interlace, nullptr, nullptr);
  return bit_depth == 8 && interlace == PNG_INTERLACE_NONE;
}

bool read_rows(Reader& reader, png_bytep* rows)
{
  // A jump target dies with the function that set it, so the one from read_header cannot serve
  // here.
  if (setjmp(png_jmpbuf(reader.png)))
  {
    return false;
  }
  png_read_image(reader.png, rows);
  png_read_end(reader.png, nullptr);
  return true;
}
} // namespace

PngFile read_png(const std::string& path)
{
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file)
  {
    throw std::runtime_error("Cannot open " + path);
  }
  Reader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  reader.info = reader.png ? png_create_info_struct(reader.png) : nullptr;
  PngFile image;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (!reader.info || !read_header(reader, file.get(), width, height, image.bit_depth, image.colour_type))
  {
    throw std::runtime_error("Not an 8-bit, non-interlaced PNG: " + path);
  }
  image.width = width;
  image.height = height;
  image.channels = png_get_channels(reader.png, reader.info);
  image.samples.resize(static_cast<size_t>(width) * height * image.channels);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y)
  {
    // Rows lie back to back: at 43 pixels of 4 channels, row 2 starts at byte 344.
    rows[y] = image.samples.data() + static_cast<size_t>(y) * width * image.channels;
  }
  // libpng writes its own row length through each pointer, so a mismatch has to stop the read
  // before it overruns the buffer.
  if (png_get_rowbytes(reader.png, reader.info) != static_cast<size_t>(width) * image.channels ||
      !read_rows(reader, rows.data()))
  {
    throw std::runtime_error("Cannot decode " + path);
  }
  return image;
}
} // namespace Varo::Testing
