/*
 * Writes a cairo image surface as a PNG with 8 bits per channel, with alpha for ARGB32 and without
 * for RGB24. write_png has packed_rows copy the pixels into tightly packed bytes, builds the row
 * pointers libpng expects and passes them to encode with an open file. encode reports failure by
 * its return value, which write_png turns into an exception.
 */
#include "tools/make_images/png_writer.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Varo
{
namespace
{
struct FileCloser
{
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Adding half the divisor rounds to nearest: 64 at alpha 128 gives 128, and at alpha 255 the value
// comes back unchanged. alpha must not be 0.
uint8_t unpremultiply(uint32_t channel, uint32_t alpha)
{
  return static_cast<uint8_t>((channel * 255 + alpha / 2) / alpha);
}

// Cairo keeps pixels as native 32-bit words, premultiplied when they carry alpha.
std::vector<uint8_t> packed_rows(cairo_surface_t* surface, bool with_alpha)
{
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int channels = with_alpha ? 4 : 3;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * channels);
  size_t out = 0;
  for (int y = 0; y < height; ++y)
  {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x)
    {
      const uint32_t pixel = row[x];
      // The top byte of an RGB24 pixel is undefined, so it is not read as alpha.
      const uint32_t alpha = with_alpha ? pixel >> 24 : 255;
      const uint32_t red = (pixel >> 16) & 0xff;
      const uint32_t green = (pixel >> 8) & 0xff;
      const uint32_t blue = pixel & 0xff;
      if (alpha == 0)
      {
        rows[out++] = 0;
        rows[out++] = 0;
        rows[out++] = 0;
      }
      else
      {
        rows[out++] = unpremultiply(red, alpha);
        rows[out++] = unpremultiply(green, alpha);
        rows[out++] = unpremultiply(blue, alpha);
      }
      if (with_alpha)
      {
        rows[out++] = static_cast<uint8_t>(alpha);
      }
    }
  }
  return rows;
}

// libpng reports errors by longjmp, so this part keeps to plain C values.
bool encode(std::FILE* file, png_uint_32 width, png_uint_32 height, bool with_alpha, png_bytep* rows)
{
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp returns a second time, with a non-zero value, when a libpng call below fails, so set-up
  // failures and write errors both clean up here. The destroy call copes with null pointers.
  if (!info || setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
} // namespace

void write_png(cairo_surface_t* surface, const std::string& path)
{
  cairo_surface_flush(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
  {
    throw std::invalid_argument("Only RGB24 and ARGB32 surfaces can be written: " + path);
  }
  const bool with_alpha = format == CAIRO_FORMAT_ARGB32;
  const auto width = static_cast<png_uint_32>(cairo_image_surface_get_width(surface));
  const auto height = static_cast<png_uint_32>(cairo_image_surface_get_height(surface));
  // Owns the memory the row pointers refer to. Because it lives here and not in encode, libpng's
  // jump does not skip its destructor.
  std::vector<uint8_t> pixels = packed_rows(surface, with_alpha);
  const size_t row_bytes = static_cast<size_t>(width) * (with_alpha ? 4 : 3);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y)
  {
    rows[y] = pixels.data() + y * row_bytes;
  }

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  // Flushing is part of the check, since a full disk may show only when the buffered bytes go out.
  if (!file || !encode(file.get(), width, height, with_alpha, rows.data()) || std::fflush(file.get()) != 0)
  {
    throw std::runtime_error("Cannot write PNG: " + path);
  }
}
} // namespace Varo
