#pragma once

#include <chrono>
#include <mutex>

namespace Varo
{
// The plug-in mutex: re-entrant, and a thread that finds it taken spins a
// little before it sleeps. The sections it guards against the audio thread
// are short, and waking a sleeping thread takes far longer than they do.
class PluginMutex
{
public:
  void lock()
  {
    const auto until = std::chrono::steady_clock::now() + spin_time;
    do
    {
      for (int attempt = 0; attempt < attempts_between_clock_reads; ++attempt)
      {
        if (mutex.try_lock())
        {
          return;
        }
        __builtin_ia32_pause();
      }
    } while (std::chrono::steady_clock::now() < until);
    mutex.lock();
  }

  bool try_lock() { return mutex.try_lock(); }
  void unlock() { mutex.unlock(); }

private:
  static constexpr std::chrono::microseconds spin_time{50};
  static constexpr int attempts_between_clock_reads = 64;
  std::recursive_mutex mutex;
};
} // namespace Varo
