/*
 * Serves an editor's descriptors and timers from calls made by the host instead of a loop. The
 * editor registers handlers, and each Serve polls once, calls the ready descriptor handlers, then
 * the timers that are due. Size requests go the other way, through the resize callback to the
 * host.
 */
#include "plugin/lv2/lv2_idle_frame.h"

#include <poll.h>

#include <algorithm>

namespace Varo
{
Vst::tresult Lv2IdleFrame::resizeView(Vst::IPlugView* view, Vst::ViewRect* new_size)
{
  if (view == nullptr || new_size == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  // The view hears of its new size only after the host has agreed; without a callback the request
  // is refused.
  if (!resize || !resize(new_size->right - new_size->left, new_size->bottom - new_size->top))
  {
    return Vst::kResultFalse;
  }
  view->onSize(new_size);
  return Vst::kResultTrue;
}

Vst::tresult Lv2IdleFrame::registerEventHandler(Vst::IEventHandler* handler, int fd)
{
  if (handler == nullptr || fd < 0)
  {
    return Vst::kInvalidArgument;
  }
  watches.push_back({Ptr<Vst::IEventHandler>::share(handler), fd});
  return Vst::kResultOk;
}

Vst::tresult Lv2IdleFrame::unregisterEventHandler(Vst::IEventHandler* handler)
{
  // Drops every watch of this handler, whatever its descriptor.
  return std::erase_if(watches, [handler](const Watch& watch) { return watch.handler.get() == handler; }) > 0
           ? Vst::kResultOk
           : Vst::kResultFalse;
}

Vst::tresult Lv2IdleFrame::registerTimer(Vst::ITimerHandler* handler, Vst::uint64 milliseconds)
{
  if (handler == nullptr || milliseconds == 0)
  {
    return Vst::kInvalidArgument;
  }
  const std::chrono::milliseconds period(milliseconds);
  timers.push_back({Ptr<Vst::ITimerHandler>::share(handler), period, Clock::now() + period});
  return Vst::kResultOk;
}

Vst::tresult Lv2IdleFrame::unregisterTimer(Vst::ITimerHandler* handler)
{
  return std::erase_if(timers, [handler](const Timer& timer) { return timer.handler.get() == handler; }) > 0
           ? Vst::kResultOk
           : Vst::kResultFalse;
}

void Lv2IdleFrame::Serve()
{
  // Handlers may unregister themselves or others while they are called:
  // each is called from a copy, and only while it is still registered.
  const std::vector<Watch> watched = watches;
  std::vector<pollfd> descriptors;
  for (const Watch& watch : watched)
  {
    descriptors.push_back({watch.fd, POLLIN, 0});
  }
  poll(descriptors.data(), descriptors.size(), 0);
  for (std::size_t index = 0; index < watched.size(); ++index)
  {
    const Watch& watch = watched[index];
    // Both must match: a handler registered again for another descriptor is not called for the old
    // one.
    const bool registered = std::any_of(watches.begin(), watches.end(),
                                        [&watch](const Watch& other)
                                        { return other.handler.get() == watch.handler.get() && other.fd == watch.fd; });
    if ((descriptors[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && registered)
    {
      watch.handler->onFDIsSet(watch.fd);
    }
  }
  const Clock::time_point now = Clock::now();
  // Collected before any call, since onTimer may change the timer list and upset a loop over it.
  std::vector<Ptr<Vst::ITimerHandler>> due;
  for (Timer& timer : timers)
  {
    if (timer.due <= now)
    {
      due.push_back(timer.handler);
      // Counted from now, not from the missed time: after a 100 ms stall a 10 ms timer fires once,
      // not ten times.
      timer.due = now + timer.period;
    }
  }
  for (const Ptr<Vst::ITimerHandler>& handler : due)
  {
    if (std::any_of(timers.begin(), timers.end(),
                    [&handler](const Timer& timer) { return timer.handler.get() == handler.get(); }))
    {
      handler->onTimer();
    }
  }
}
} // namespace Varo
