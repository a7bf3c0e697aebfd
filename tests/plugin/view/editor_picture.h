#pragma once

#include "ui/core/bitmap.h"

#include <array>
#include <string>

namespace Varo::Testing
{
// What the expander's editor shows for the given normalised parameter values:
// Background.png with, over each knob's place, the knob frame for its value
// from KNB02uni43.png blended over it. Read from `image_folder`; empty when an
// image is missing.
Bitmap ExpectedEditorPicture(const std::string& image_folder, const std::array<double, 5>& values);

// Empty when the two pictures show the same colours (alpha aside); otherwise
// how many pixels differ and where the first one is.
std::string PictureDifferences(const Bitmap& shown, const Bitmap& expected);
} // namespace Varo::Testing
