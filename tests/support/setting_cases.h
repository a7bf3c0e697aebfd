#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Varo::Testing
{
// A setting a processor must take as another that it stands for: a value out
// of range as the nearest end, NaN as no change at all.
template <typename Processor>
struct SettingCase
{
  const char* what;
  std::function<void(Processor&)> given;
  std::function<void(Processor&)> same_as;
};

// For each case, `run(setting)` (a fresh processor, set up, given `setting`,
// then run) gives the same output for the setting given as for the one it
// stands for; giving a setting never throws.
template <typename Processor, typename Run>
void ExpectEachSettingTakenAsTheOneItStandsFor(const std::vector<SettingCase<Processor>>& cases, Run run)
{
  for (const SettingCase<Processor>& test : cases)
  {
    SCOPED_TRACE(test.what);
    const auto given = run([&test](Processor& processor) { EXPECT_NO_THROW(test.given(processor)); });
    EXPECT_EQ(given, run(test.same_as));
  }
}
} // namespace Varo::Testing
