#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace Varo
{
// The plain values of a product's controls as its component holds them, for
// the two threads that change them. The audio thread publishes what it takes
// from the host's changes; a restore on the host's thread writes every value
// between two steps of a generation count, and the audio thread takes the
// restored values in whole at its next block that finds the count even and
// changed. Nothing on the audio thread waits.
class ComponentValues
{
public:
  explicit ComponentValues(std::span<const double> defaults);
  ComponentValues(const ComponentValues&) = delete;
  ComponentValues& operator=(const ComponentValues&) = delete;

  std::size_t Count() const { return values.size(); }

  // Host's thread; the caller keeps restores and copies from overlapping.
  void Restore(std::span<const double> restored);
  void CopyTo(std::span<double> into) const;

  // Audio thread, or the host's thread while no block is processed.
  void Publish(std::size_t id, double plain) { values[id].store(plain, std::memory_order_relaxed); }
  // Every value as it stands, and the restores so far counted as taken.
  void TakeAll(std::span<double> into);
  // A restore not taken yet, into `into`; false, with `into` untouched, when
  // there is none or one is being written.
  bool TakeRestore(std::span<double> into);

private:
  std::vector<std::atomic<double>> values;
  std::atomic<unsigned> generation = 0;
  // Audio thread: the generation last taken, and a restore read in before
  // it is known to be whole.
  unsigned taken = 0;
  std::vector<double> staged;
};
} // namespace Varo
