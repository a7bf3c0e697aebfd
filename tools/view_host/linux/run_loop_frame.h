#pragma once

#include "plugin/abi/iplug_view.h"
#include "plugin/abi/irun_loop.h"
#include "plugin/abi/ptr.h"
#include "plugin/abi/ref_counted.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace Varo
{
// A host's frame for an editor view on Linux, with the run loop a view asks it
// for: the descriptors and timers the view registers are served by poll() in
// Run and RunUntil, on the calling thread, as a host's main loop would.
class RunLoopFrame final : public RefCounted<Vst::IPlugFrame, Vst::IRunLoop>
{
public:
  RunLoopFrame() = default;

  // IPlugFrame: refused unless a resize handler agrees; then the frame tells
  // the view its new size through onSize, as hosts do, before it answers.
  Vst::tresult resizeView(Vst::IPlugView* view, Vst::ViewRect* new_size) override;

  // Answers whether the host takes the new size (and resizes its window).
  using ResizeHandler = std::function<bool(const Vst::ViewRect&)>;
  void SetResizeHandler(ResizeHandler handler) { resize_handler = std::move(handler); }
  // Every size asked for, agreed or not.
  const std::vector<Vst::ViewRect>& ResizeRequests() const { return resize_requests; }

  // IRunLoop
  Vst::tresult registerEventHandler(Vst::IEventHandler* handler, int fd) override;
  Vst::tresult unregisterEventHandler(Vst::IEventHandler* handler) override;
  Vst::tresult registerTimer(Vst::ITimerHandler* handler, Vst::uint64 milliseconds) override;
  Vst::tresult unregisterTimer(Vst::ITimerHandler* handler) override;

  // Serves descriptors and timers for `duration`.
  void Run(std::chrono::milliseconds duration);
  // Serves them until `done` answers true, at most for `timeout`; answers
  // whether it did.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  std::size_t EventHandlerCount() const { return event_handlers.size(); }
  // The periods of the registered timers, in milliseconds.
  std::vector<Vst::uint64> TimerPeriods() const;

private:
  using Clock = std::chrono::steady_clock;

  struct EventHandler
  {
    Ptr<Vst::IEventHandler> handler;
    int fd;
  };

  struct Timer
  {
    Ptr<Vst::ITimerHandler> handler;
    Vst::uint64 period;
    Clock::time_point due;
  };

  ~RunLoopFrame() override = default;

  // Waits until a descriptor is ready, a timer is due or `deadline` comes,
  // and serves what is ready.
  void ServeOnce(Clock::time_point deadline);
  bool StillRegistered(const Vst::IEventHandler* handler, int fd) const;

  std::vector<EventHandler> event_handlers;
  std::vector<Timer> timers;
  ResizeHandler resize_handler;
  std::vector<Vst::ViewRect> resize_requests;
};
} // namespace Varo
