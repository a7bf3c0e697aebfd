#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <thread>

namespace Varo::Testing
{
using Clock = std::chrono::steady_clock;

// How long the threads run: VARO_STRESS_SECONDS, 2 s by default.
inline std::chrono::milliseconds RunTime()
{
  const char* seconds = std::getenv("VARO_STRESS_SECONDS");
  return std::chrono::milliseconds(seconds != nullptr ? static_cast<int>(std::atof(seconds) * 1000) : 2000);
}

// Runs `work` on its own thread until told to stop, counting its rounds and
// noting a failed check.
class Worker
{
public:
  // `pause`: the longest rest between rounds. Locks are not fair, so a
  // thread that takes one round after round would starve the others.
  Worker(std::string name, std::chrono::microseconds pause, std::function<bool(std::mt19937&)> work)
    : name(std::move(name)), pause(pause), work(std::move(work))
  {
  }

  void Start(const std::atomic<bool>& stop, unsigned seed)
  {
    thread = std::thread(
      [this, &stop, seed]
      {
        std::mt19937 random(seed);
        while (!stop.load(std::memory_order_relaxed))
        {
          if (!work(random))
          {
            failures.fetch_add(1, std::memory_order_relaxed);
          }
          rounds.fetch_add(1, std::memory_order_relaxed);
          if (pause.count() > 0)
          {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % pause.count()));
          }
        }
        done.store(true, std::memory_order_release);
      });
  }

  std::string name;
  std::chrono::microseconds pause;
  std::function<bool(std::mt19937&)> work;
  std::thread thread;
  std::atomic<long> rounds{0};
  std::atomic<long> failures{0};
  std::atomic<bool> done{false};
};

// Waits for every worker to finish its round. A thread stuck on a lock never
// finishes, and joining it would hang the test, so after a minute this
// reports a deadlock and stops the program.
inline void JoinOrAbort(std::span<Worker> workers)
{
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  for (Worker& worker : workers)
  {
    while (!worker.done.load(std::memory_order_acquire))
    {
      if (Clock::now() > deadline)
      {
        std::fprintf(stderr, "the %s thread did not finish: deadlock\n", worker.name.c_str());
        std::abort();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.thread.join();
  }
}

// Runs the workers side by side for RunTime(), then checks that each of them
// ran and that none failed a check; their round counts go to the report.
inline void RunSideBySide(std::span<Worker> workers)
{
  std::atomic<bool> stop{false};
  unsigned seed = 1;
  for (Worker& worker : workers)
  {
    worker.Start(stop, seed++);
  }
  std::this_thread::sleep_for(RunTime());
  stop = true;
  JoinOrAbort(workers);

  for (const Worker& worker : workers)
  {
    EXPECT_GT(worker.rounds.load(), 0) << worker.name;
    ::testing::Test::RecordProperty(worker.name + "_rounds", std::to_string(worker.rounds.load()));
    EXPECT_EQ(worker.failures.load(), 0) << worker.name;
  }
}
} // namespace Varo::Testing
