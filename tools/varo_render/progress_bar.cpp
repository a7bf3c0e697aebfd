#include "tools/varo_render/progress_bar.h"

#include <algorithm>
#include <string>

namespace Varo
{
namespace
{
constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
} // namespace

ProgressBar::ProgressBar(std::FILE* stream, bool shown, std::int64_t total_frames, double sample_rate)
    : stream(stream), shown(shown && total_frames > 0), total(total_frames), sample_rate(sample_rate)
{
}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::int64_t frames_done)
{
  if (!shown)
  {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (drawn && now - last_draw < kRedrawInterval)
  {
    return;
  }
  last_draw = now;
  Draw(frames_done);
}

void ProgressBar::Draw(std::int64_t frames_done)
{
  const double fraction = std::clamp(static_cast<double>(frames_done) / static_cast<double>(total), 0.0, 1.0);
  const int filled = static_cast<int>(fraction * kBarWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  drawn_width =
      std::fprintf(stream, "\rrendering [%s] %3d%%  %.1f of %.1f s", bar.c_str(), static_cast<int>(fraction * 100),
                   static_cast<double>(frames_done) / sample_rate, static_cast<double>(total) / sample_rate);
  std::fflush(stream);
  drawn = true;
}

void ProgressBar::Finish()
{
  if (drawn)
  {
    std::fprintf(stream, "\r%*s\r", drawn_width, "");
    std::fflush(stream);
    drawn = false;
  }
}
} // namespace Varo
