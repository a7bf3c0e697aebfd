#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace Varo
{
// A bar on one terminal line, redrawn in place at most ten times a second,
// never wider than the terminal (it drops the bar, then the seconds, when the
// line is narrow), with the time left once it can be told, and wiped when
// done. Renders of a batch add to one bar from their threads. Shows nothing
// when it is switched off.
class ProgressBar
{
public:
  // `total_seconds` of audio in `files` files.
  ProgressBar(std::FILE* stream, bool shown, double total_seconds, int files = 1);
  ~ProgressBar();

  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Seconds of audio rendered since the last call, from any thread.
  void Advance(double seconds);
  void FileDone();
  // Clears the line.
  void Finish();

  // The line for `columns` columns; public for the tests of its layout.
  static std::string Line(double done_seconds, double total_seconds, double elapsed_seconds, int files_done, int files,
                          int columns);

private:
  void Draw();

  std::FILE* stream;
  bool shown;
  double total;
  int files;
  std::mutex lock;
  double done = 0;
  int files_done = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_draw{};
  bool drawn = false;
  std::size_t drawn_width = 0;
};
} // namespace Varo
