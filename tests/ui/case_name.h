#pragma once

#include <concepts>
#include <ostream>

namespace Varo::Testing
{
// Table cases show as their name in test listings instead of as raw bytes.
// Brought into each test's own namespace with a using-declaration, where
// GoogleTest finds it by argument-dependent lookup.
template <typename Case>
requires std::convertible_to<decltype(Case::name), const char*>
void PrintTo(const Case& test_case, std::ostream* out)
{
  *out << test_case.name;
}
} // namespace Varo::Testing
