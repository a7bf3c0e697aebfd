#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Varo::Testing
{
struct PdfColour
{
  double red = 0;
  double green = 0;
  double blue = 0;

  // To within a rounding of the numbers the file holds.
  bool Is(double r, double g, double b) const;
};

struct PdfPoint
{
  double x;
  double y;
};

// A stroked path: its colour, width and dashes, and its pieces.
struct PdfStroke
{
  PdfColour colour;
  double width = 1;
  std::vector<double> dashes;
  std::vector<std::vector<PdfPoint>> pieces;

  std::size_t points() const;
};

// A filled rectangle.
struct PdfFill
{
  PdfColour colour;
  double left;
  double top;
  double width;
  double height;
};

// A piece of text as a reader would copy it out, where it begins.
struct PdfText
{
  std::string text;
  double x;
  double y;
};

// What the one page of a PDF that cairo wrote shows, read back from its
// drawing operators: the texts (decoded through each font's Unicode map), the
// lines it strokes and the rectangles it fills, all in the page's
// coordinates with y growing downwards, as the drawing code gave them.
// Throws std::runtime_error for a file it cannot read.
class PdfPage
{
public:
  explicit PdfPage(const std::filesystem::path& path);

  const std::vector<PdfText>& texts() const { return shown_texts; }
  const std::vector<PdfStroke>& strokes() const { return stroked; }
  const std::vector<PdfFill>& fills() const { return filled; }
  // Whether some piece of text is exactly `text`.
  bool Shows(const std::string& text) const;

private:
  std::vector<PdfText> shown_texts;
  std::vector<PdfStroke> stroked;
  std::vector<PdfFill> filled;
};
} // namespace Varo::Testing
