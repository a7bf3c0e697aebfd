/*
 * Serves a view's descriptors and timers from one poll loop and answers its resize requests. The
 * view registers handlers; Run and RunUntil then call ServeOnce repeatedly, which waits for the
 * nearest event and calls the handlers on the same thread. The lists have no lock, so
 * registrations must come from that thread too.
 */
#include "tools/view_host/linux/run_loop_frame.h"

#include <poll.h>

#include <algorithm>

namespace Varo
{
Vst::tresult RunLoopFrame::resizeView(Vst::IPlugView* view, Vst::ViewRect* new_size)
{
  if (view == nullptr || new_size == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  resize_requests.push_back(*new_size);
  if (!resize_handler || !resize_handler(*new_size))
  {
    return Vst::kResultFalse;
  }
  view->onSize(new_size);
  return Vst::kResultTrue;
}

Vst::tresult RunLoopFrame::registerEventHandler(Vst::IEventHandler* handler, int fd)
{
  if (handler == nullptr || fd < 0)
  {
    return Vst::kInvalidArgument;
  }
  event_handlers.push_back({Ptr<Vst::IEventHandler>::share(handler), fd});
  return Vst::kResultOk;
}

Vst::tresult RunLoopFrame::unregisterEventHandler(Vst::IEventHandler* handler)
{
  // Drops every descriptor the handler was registered for, and answers kResultFalse when there was
  // none.
  const auto removed =
    std::erase_if(event_handlers, [handler](const EventHandler& entry) { return entry.handler.get() == handler; });
  return removed > 0 ? Vst::kResultOk : Vst::kResultFalse;
}

Vst::tresult RunLoopFrame::registerTimer(Vst::ITimerHandler* handler, Vst::uint64 milliseconds)
{
  if (handler == nullptr || milliseconds == 0)
  {
    return Vst::kInvalidArgument;
  }
  // The first call comes one full period from now, not at once.
  timers.push_back(
    {Ptr<Vst::ITimerHandler>::share(handler), milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
  return Vst::kResultOk;
}

Vst::tresult RunLoopFrame::unregisterTimer(Vst::ITimerHandler* handler)
{
  const auto removed = std::erase_if(timers, [handler](const Timer& timer) { return timer.handler.get() == handler; });
  return removed > 0 ? Vst::kResultOk : Vst::kResultFalse;
}

std::vector<Vst::uint64> RunLoopFrame::TimerPeriods() const
{
  std::vector<Vst::uint64> periods;
  for (const Timer& timer : timers)
  {
    periods.push_back(timer.period);
  }
  return periods;
}

void RunLoopFrame::Run(std::chrono::milliseconds duration)
{
  const Clock::time_point deadline = Clock::now() + duration;
  while (Clock::now() < deadline)
  {
    ServeOnce(deadline);
  }
}

bool RunLoopFrame::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
  const Clock::time_point deadline = Clock::now() + timeout;
  // The condition is asked before the clock, so one that already holds answers true even with a
  // zero timeout.
  while (!done())
  {
    if (Clock::now() >= deadline)
    {
      return false;
    }
    // Waits in slices of at most 20 ms, so that the condition is asked again even when no
    // descriptor or timer wakes the loop.
    ServeOnce(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
  }
  return true;
}

bool RunLoopFrame::StillRegistered(const Vst::IEventHandler* handler, int fd) const
{
  return std::any_of(event_handlers.begin(), event_handlers.end(),
                     [&](const EventHandler& entry) { return entry.handler.get() == handler && entry.fd == fd; });
}

void RunLoopFrame::ServeOnce(Clock::time_point deadline)
{
  Clock::time_point wake = deadline;
  for (const Timer& timer : timers)
  {
    wake = std::min(wake, timer.due);
  }
  // Handlers may unregister themselves or others while they are called, so
  // each is called from a copy and only while it is still registered.
  const std::vector<EventHandler> ready_handlers = event_handlers;
  std::vector<pollfd> descriptors;
  for (const EventHandler& entry : ready_handlers)
  {
    descriptors.push_back({entry.fd, POLLIN, 0});
  }
  // Rounded up: 0.4 ms left would otherwise become 0, and the loop would spin until the timer is
  // due. An overdue timer gives a negative wait, which is raised to 0 below because poll takes a
  // negative timeout as endless.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
  poll(descriptors.data(), descriptors.size(), static_cast<int>(std::max<long long>(wait.count(), 0)));

  for (std::size_t index = 0; index < descriptors.size(); ++index)
  {
    const EventHandler& entry = ready_handlers[index];
    if ((descriptors[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
        StillRegistered(entry.handler.get(), entry.fd))
    {
      entry.handler->onFDIsSet(entry.fd);
    }
  }
  const Clock::time_point now = Clock::now();
  // Gathered first, since onTimer may add or remove timers and so invalidate a loop over them.
  std::vector<Ptr<Vst::ITimerHandler>> due;
  for (Timer& timer : timers)
  {
    if (timer.due <= now)
    {
      due.push_back(timer.handler);
      // Counted from now rather than from the missed time, so a 10 ms timer served 35 ms late is
      // called once, not several times in a row to catch up.
      timer.due = now + std::chrono::milliseconds(timer.period);
    }
  }
  for (const Ptr<Vst::ITimerHandler>& handler : due)
  {
    if (std::any_of(timers.begin(), timers.end(),
                    [&](const Timer& timer) { return timer.handler.get() == handler.get(); }))
    {
      handler->onTimer();
    }
  }
}
} // namespace Varo
