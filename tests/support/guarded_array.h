#pragma once

#include <cstddef>
#include <span>

namespace Varo::Testing
{
// Memory whose last byte lies just before an inaccessible page, so that any
// access past its end faults at once instead of going unnoticed.
class GuardedBytes
{
public:
  explicit GuardedBytes(std::size_t size);
  ~GuardedBytes();
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  void* data() const { return start; }

private:
  void* mapping = nullptr;
  std::size_t mapping_size = 0;
  void* start = nullptr;
};

// An array of `count` samples, zeroed, that ends at a guard page.
template <typename Sample>
class GuardedArray
{
public:
  explicit GuardedArray(std::size_t count) : bytes(count * sizeof(Sample)), count(count) {}

  Sample* data() const { return static_cast<Sample*>(bytes.data()); }
  std::span<Sample> samples() const { return {data(), count}; }

private:
  GuardedBytes bytes;
  std::size_t count;
};
} // namespace Varo::Testing
