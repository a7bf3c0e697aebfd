/*
 * Passes whole sets of control values between threads without a lock. Restore makes the generation
 * odd, writes the values and makes it even again; TakeRestore reads between two looks at that
 * count and discards what it read if the count moved.
 */
#include "plugin/binding/component_values.h"

#include <algorithm>

namespace Varo
{
ComponentValues::ComponentValues(std::span<const double> defaults) : values(defaults.size()), staged(defaults.size())
{
  for (std::size_t id = 0; id < defaults.size(); ++id)
  {
    values[id].store(defaults[id], std::memory_order_relaxed);
  }
}

void ComponentValues::Restore(std::span<const double> restored)
{
  generation.fetch_add(1, std::memory_order_acq_rel);
  for (std::size_t id = 0; id < values.size() && id < restored.size(); ++id)
  {
    values[id].store(restored[id], std::memory_order_release);
  }
  generation.fetch_add(1, std::memory_order_release);
}

void ComponentValues::CopyTo(std::span<double> into) const
{
  for (std::size_t id = 0; id < values.size() && id < into.size(); ++id)
  {
    into[id] = values[id].load(std::memory_order_relaxed);
  }
}

void ComponentValues::TakeAll(std::span<double> into)
{
  for (std::size_t id = 0; id < values.size() && id < into.size(); ++id)
  {
    into[id] = values[id].load(std::memory_order_relaxed);
  }
  taken = generation.load(std::memory_order_acquire);
}

bool ComponentValues::TakeRestore(std::span<double> into)
{
  const unsigned now = generation.load(std::memory_order_acquire);
  // After one restore the count goes 0, 1, 2: at 1 the values are half written, at 2 they are
  // ready, and once taken is 2 there is nothing new.
  if (now == taken || now % 2 != 0)
  {
    return false;
  }
  // Acquiring each value: one a restore began to write brings the restore's
  // first step with it, which the count then shows, and the values wait for
  // the next block.
  for (std::size_t id = 0; id < values.size(); ++id)
  {
    staged[id] = values[id].load(std::memory_order_acquire);
  }
  if (generation.load(std::memory_order_relaxed) != now)
  {
    return false;
  }
  taken = now;
  // Only a set known to be whole leaves staged, which is why a failed attempt does not touch the
  // caller's values.
  std::copy_n(staged.begin(), std::min(staged.size(), into.size()), into.begin());
  return true;
}
} // namespace Varo
