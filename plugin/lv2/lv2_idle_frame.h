#pragma once

#include "plugin/abi/iplug_view.h"
#include "plugin/abi/irun_loop.h"
#include "plugin/abi/ptr.h"
#include "plugin/abi/ref_counted.h"

#include <chrono>
#include <functional>
#include <vector>

namespace Varo
{
// The frame an editor opens in inside an LV2 UI: the run loop it asks its
// frame for, served from the host's idle calls rather than a loop of its
// own (LV2 hosts give a UI no descriptors to watch), and its size requests,
// which go to the host's resize feature.
class Lv2IdleFrame final : public RefCounted<Vst::IPlugFrame, Vst::IRunLoop>
{
public:
  // Answers whether the host takes the size; the frame then tells the view.
  using Resize = std::function<bool(int width, int height)>;
  explicit Lv2IdleFrame(Resize resize) : resize(std::move(resize)) {}

  // IPlugFrame
  Vst::tresult resizeView(Vst::IPlugView* view, Vst::ViewRect* new_size) override;

  // IRunLoop
  Vst::tresult registerEventHandler(Vst::IEventHandler* handler, int fd) override;
  Vst::tresult unregisterEventHandler(Vst::IEventHandler* handler) override;
  Vst::tresult registerTimer(Vst::ITimerHandler* handler, Vst::uint64 milliseconds) override;
  Vst::tresult unregisterTimer(Vst::ITimerHandler* handler) override;

  // Whatever is ready: the descriptors with input, the timers due. Never waits.
  void Serve();

private:
  using Clock = std::chrono::steady_clock;

  struct Watch
  {
    Ptr<Vst::IEventHandler> handler;
    int fd;
  };
  struct Timer
  {
    Ptr<Vst::ITimerHandler> handler;
    std::chrono::milliseconds period;
    Clock::time_point due;
  };

  ~Lv2IdleFrame() override = default;

  Resize resize;
  std::vector<Watch> watches;
  std::vector<Timer> timers;
};
} // namespace Varo
