#pragma once

#include "ui/core/bitmap.h"

#include <string>

namespace Varo
{
// Saves a picture as an 8-bit RGB PNG, alpha dropped; answers whether the
// file was written.
bool SaveBitmapPng(const Bitmap& picture, const std::string& path);
} // namespace Varo
