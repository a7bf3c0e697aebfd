#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace Varo
{
// A fixed ring of items handed from one producer thread to one consumer
// thread without locks or allocation: the audio thread pushes, the editor's
// thread pops. When the ring is full the new item is dropped, so the
// producer never waits on a consumer that has stopped.
template <typename Item, std::size_t capacity>
class SpscQueue
{
  static_assert(capacity >= 2 && (capacity & (capacity - 1)) == 0, "the capacity is a power of two");
  static_assert(std::is_trivially_copyable_v<Item>, "items are copied in and out whole");

public:
  // Producer only. Answers false when the item was dropped.
  bool Push(const Item& item)
  {
    const std::size_t tail = next_write.load(std::memory_order_relaxed);
    if (tail - next_read.load(std::memory_order_acquire) == capacity)
    {
      return false;
    }
    items[tail & (capacity - 1)] = item;
    // Release: the consumer that sees the new tail sees the item too.
    next_write.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer only. Answers false when the queue is empty.
  bool Pop(Item& item)
  {
    const std::size_t head = next_read.load(std::memory_order_relaxed);
    if (head == next_write.load(std::memory_order_acquire))
    {
      return false;
    }
    item = items[head & (capacity - 1)];
    // Release: the producer may reuse the slot only after it was read.
    next_read.store(head + 1, std::memory_order_release);
    return true;
  }

private:
  std::array<Item, capacity> items{};
  // On lines of their own, so the two threads do not share a cache line.
  alignas(64) std::atomic<std::size_t> next_read{0};
  alignas(64) std::atomic<std::size_t> next_write{0};

  static_assert(std::atomic<std::size_t>::is_always_lock_free);
};
} // namespace Varo
