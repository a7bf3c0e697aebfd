#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace Varo
{
// A bar on one terminal line, redrawn in place at most ten times a second
// and wiped when done. Shows nothing when it is switched off.
class ProgressBar
{
public:
  ProgressBar(std::FILE* stream, bool shown, std::int64_t total_frames, double sample_rate);
  ~ProgressBar();

  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(std::int64_t frames_done);
  // Clears the line.
  void Finish();

private:
  void Draw(std::int64_t frames_done);

  std::FILE* stream;
  bool shown;
  std::int64_t total;
  double sample_rate;
  std::chrono::steady_clock::time_point last_draw{};
  bool drawn = false;
  int drawn_width = 0;
};
} // namespace Varo
