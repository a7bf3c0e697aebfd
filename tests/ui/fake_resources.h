#pragma once

#include "ui/core/resource_lookup.h"

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Varo::Testing
{
// A module whose resources the test puts in, counting how often each is looked up.
class FakeResources final : public ResourceLookup
{
public:
  void Add(int id, std::string type, std::vector<std::uint8_t> bytes)
  {
    resources[{id, std::move(type)}] = std::move(bytes);
  }

  std::optional<std::span<const std::uint8_t>> Find(int id, std::string_view type) const override
  {
    ++lookups;
    const auto found = resources.find({id, std::string(type)});
    if (found == resources.end())
    {
      return std::nullopt;
    }
    return std::span<const std::uint8_t>(found->second);
  }

  mutable std::atomic<int> lookups{0};

private:
  std::map<std::pair<int, std::string>, std::vector<std::uint8_t>> resources;
};
} // namespace Varo::Testing
