#include "ui/core/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace Varo
{
namespace
{
// Far beyond any editor artwork; keeps a hostile header from asking for gigabytes.
constexpr png_uint_32 largest_side = 16384;

struct MemoryReader
{
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->bytes.size() - reader->offset)
  {
    png_error(png, "truncated");
  }
  std::memcpy(out, reader->bytes.data() + reader->offset, count);
  reader->offset += count;
}

// libpng's default handlers print to stderr; the plug-in logs nothing.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

struct DecodedRows
{
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<std::uint8_t> rgba;
};

// Everything with a destructor lives in the caller, so a jump back from libpng
// into this function skips no destructor.
bool ReadRows(png_structp png, png_infop info, DecodedRows& rows)
{
  if (setjmp(png_jmpbuf(png)))
  {
    return false;
  }
  png_set_user_limits(png, largest_side, largest_side);
  png_read_info(png, info);
  rows.width = png_get_image_width(png, info);
  rows.height = png_get_image_height(png, info);

  // To 8-bit RGBA: palettes and low-depth grey expanded, transparency chunks
  // turned into alpha, grey widened to RGB, and opaque alpha added where none is.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t row_bytes = static_cast<std::size_t>(rows.width) * 4;
  if (png_get_rowbytes(png, info) != row_bytes)
  {
    return false;
  }

  rows.rgba.resize(row_bytes * rows.height);
  for (int pass = 0; pass < passes; ++pass)
  {
    for (png_uint_32 y = 0; y < rows.height; ++y)
    {
      png_read_row(png, rows.rgba.data() + row_bytes * y, nullptr);
    }
  }
  // The chunks after the image data are not read: a damaged ending of a
  // complete image does not spoil the picture.
  return true;
}
struct ReadStructs
{
  ReadStructs()
  {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    info = png != nullptr ? png_create_info_struct(png) : nullptr;
  }
  ~ReadStructs() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};
} // namespace

std::optional<Bitmap> DecodePng(std::span<const std::uint8_t> bytes)
{
  constexpr std::size_t signature_size = 8;
  if (bytes.size() < signature_size || png_sig_cmp(bytes.data(), 0, signature_size) != 0)
  {
    return std::nullopt;
  }
  ReadStructs structs;
  if (structs.png == nullptr || structs.info == nullptr)
  {
    return std::nullopt;
  }
  MemoryReader reader{bytes};
  png_set_read_fn(structs.png, &reader, ReadFromMemory);
  DecodedRows rows;
  if (!ReadRows(structs.png, structs.info, rows))
  {
    return std::nullopt;
  }

  Bitmap bitmap(static_cast<int>(rows.width), static_cast<int>(rows.height));
  const std::uint8_t* sample = rows.rgba.data();
  for (Pixel& pixel : bitmap.Pixels())
  {
    pixel = PackPixel(sample[3], sample[0], sample[1], sample[2]);
    sample += 4;
  }
  return bitmap;
}
} // namespace Varo
