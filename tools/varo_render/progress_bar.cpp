/*
 * Draws a one-line progress display that rewrites itself in place on a stream. Advance adds
 * rendered seconds and calls Draw, which limits how often it writes and has Line compose the text;
 * FileDone only raises a count that the next drawing shows. One lock guards the counters and the
 * drawing state, so calls may come from several threads. Finish wipes the line, and the destructor
 * calls it too.
 */
#include "tools/varo_render/progress_bar.h"

#include "tools/varo_render/clock_text.h"
#include "tools/varo_render/platform.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
namespace
{
constexpr auto redraw_interval = std::chrono::milliseconds(100);
constexpr int unknown_columns = 80;
constexpr int widest_bar = 40;
constexpr int narrowest_bar = 10;

} // namespace

// A total of zero or less hides the bar, since Line divides by the total.
ProgressBar::ProgressBar(std::FILE* stream, bool shown, double total_seconds, int files)
  : stream(stream), shown(shown && total_seconds > 0), total(total_seconds), files(files)
{
}

ProgressBar::~ProgressBar()
{
  Finish();
}

std::string ProgressBar::Line(double done_seconds, double total_seconds, double elapsed_seconds, int files_done,
                              int files, int columns)
{
  const double fraction = std::clamp(done_seconds / total_seconds, 0.0, 1.0);
  char percent[16];
  // The cast cuts off the fraction, so 99.9% shows as 99% and 100% appears only when all the
  // seconds are done.
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
  std::string left = files > 1 ? "rendering " + std::to_string(files_done) + "/" + std::to_string(files) + " files"
                               : std::string("rendering");
  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "  %.1f of %.1f s", done_seconds, total_seconds);
  std::string eta;
  // Earlier estimates swing too much to be worth showing.
  if (elapsed_seconds >= 0.25 && fraction >= 0.01)
  {
    // Scales the time spent by the share still to do: 3 s for a quarter of the work gives 3 / 0.25
    // * 0.75 = 9 s left.
    eta = ", " + ClockText(static_cast<long long>(std::ceil(elapsed_seconds / fraction * (1 - fraction)))) + " left";
  }
  // One column spare: a line that fills the terminal wraps on some of them.
  const auto room = static_cast<std::size_t>(std::max(columns - 1, 1));
  const auto bar_line = [&](const std::string& tail)
  {
    // The 3 + 1 are the brackets and the spaces around them. In 80 columns, "rendering", a
    // 4-character percentage and a 15-character tail make 32, leaving 47 of 79, which the widest
    // bar cuts to 40.
    const std::size_t fixed = left.size() + 3 + 1 + std::string(percent).size() + tail.size();
    // An empty string tells the loop below that this tail does not fit. Returning here also keeps
    // the unsigned `room - fixed` from wrapping round.
    if (fixed + narrowest_bar > room)
    {
      return std::string();
    }
    const std::size_t width = std::min<std::size_t>(widest_bar, room - fixed);
    std::string bar(static_cast<std::size_t>(fraction * static_cast<double>(width)), '#');
    bar.resize(width, '.');
    return left + " [" + bar + "] " + percent + tail;
  };
  // Details are dropped as the terminal narrows: first the seconds, then the bar, then the word in
  // front, and at last the line is simply cut.
  for (const std::string& tail : {std::string(seconds) + eta, std::string(eta)})
  {
    if (std::string line = bar_line(tail); !line.empty())
    {
      return line;
    }
  }
  std::string line = left + " " + percent + eta;
  if (line.size() > room)
  {
    line = std::string(percent) + eta;
  }
  line.resize(std::min(line.size(), room));
  return line;
}

void ProgressBar::Advance(double seconds)
{
  if (!shown)
  {
    return;
  }
  const std::lock_guard guard(lock);
  done += seconds;
  Draw();
}

void ProgressBar::FileDone()
{
  if (!shown)
  {
    return;
  }
  const std::lock_guard guard(lock);
  ++files_done;
}

// The caller must hold `lock`, as Advance does.
void ProgressBar::Draw()
{
  const auto now = std::chrono::steady_clock::now();
  // A skipped drawing loses nothing, since Advance has already added to `done` and the next one
  // shows the sum.
  if (drawn && now - last_draw < redraw_interval)
  {
    return;
  }
  last_draw = now;
  const int columns = Platform::TerminalColumns(stream);
  const std::string line = Line(done, total, std::chrono::duration<double>(now - started).count(), files_done, files,
                                columns > 0 ? columns : unknown_columns);
  // Spaces over what is left of a longer line, never past the edge of a terminal that narrowed.
  std::string padded = line;
  const auto room = static_cast<std::size_t>(std::max((columns > 0 ? columns : unknown_columns) - 1, 1));
  // After a line of 60 characters, one of 50 gets 10 spaces to cover the old ending.
  if (padded.size() < drawn_width)
  {
    padded.resize(std::max(padded.size(), std::min(drawn_width, room)), ' ');
  }
  std::fprintf(stream, "\r%s", padded.c_str());
  std::fflush(stream);
  // Stores the length without the padding, as the blanks need no covering next time.
  drawn_width = line.size();
  drawn = true;
}

void ProgressBar::Finish()
{
  const std::lock_guard guard(lock);
  // Clearing `drawn` makes a second call, such as the destructor's after an explicit one, write
  // nothing.
  if (drawn)
  {
    std::fprintf(stream, "\r%*s\r", static_cast<int>(drawn_width), "");
    std::fflush(stream);
    drawn = false;
  }
}
} // namespace Varo
