/*
 * Encodes PNGs in memory with libpng. EncodePng flattens a bitmap into a PngImage, and WritePng
 * turns its samples into row pointers and lets WriteAll issue the libpng calls, while
 * AppendToVector collects the bytes. A libpng error inside WriteAll comes back as false, which
 * WritePng turns into an exception.
 */
#include "ui/test_png_writer.h"

#include <csetjmp>
#include <stdexcept>

namespace Varo::Testing
{
namespace
{
void AppendToVector(png_structp png, png_bytep data, png_size_t count)
{
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void Flush(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp)
{
  // libpng does not allow an error handler to return, so this jumps to the setjmp in WriteAll.
  png_longjmp(png, 1);
}

// Keeps no locals with destructors, because a longjmp past them would be undefined behaviour; the
// vectors live in the caller.
bool WriteAll(png_structp png, png_infop info, const PngImage& image, png_bytepp rows)
{
  if (setjmp(png_jmpbuf(png)))
  {
    return false;
  }
  png_set_IHDR(png, info, image.width, image.height, image.bit_depth, image.color_type,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty())
  {
    png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  }
  if (!image.palette_alpha.empty())
  {
    png_set_tRNS(png, info, image.palette_alpha.data(), static_cast<int>(image.palette_alpha.size()), nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}
} // namespace

std::vector<std::uint8_t> WritePng(const PngImage& image)
{
  // Derived from the data: 24 bytes over 2 rows give 12 each. An empty image skips the division.
  const std::size_t row_bytes = image.height == 0 ? 0 : image.samples.size() / image.height;
  std::vector<png_bytep> rows;
  // Copied because libpng takes row pointers to non-const bytes.
  std::vector<std::uint8_t> samples = image.samples;
  for (png_uint_32 y = 0; y < image.height; ++y)
  {
    rows.push_back(samples.data() + row_bytes * y);
  }
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToVector, Flush);
  const bool written = WriteAll(png, info, image, rows.data());
  // Runs before the throw below, so failure frees the structs too.
  png_destroy_write_struct(&png, &info);
  if (!written)
  {
    throw std::runtime_error("test PNG could not be written");
  }
  return out;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool with_alpha)
{
  PngImage image;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.color_type = with_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  for (const Pixel pixel : bitmap.Pixels())
  {
    image.samples.push_back(static_cast<std::uint8_t>(RedOf(pixel)));
    image.samples.push_back(static_cast<std::uint8_t>(GreenOf(pixel)));
    image.samples.push_back(static_cast<std::uint8_t>(BlueOf(pixel)));
    if (with_alpha)
    {
      image.samples.push_back(static_cast<std::uint8_t>(AlphaOf(pixel)));
    }
  }
  return WritePng(image);
}
} // namespace Varo::Testing
