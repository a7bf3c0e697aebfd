#pragma once

#include <filesystem>
#include <vector>

namespace Varo
{
// Where the module is looked for when --plugin is not given, in order: beside
// this program (where an installation puts both), then the module of the
// build this program came from.
std::vector<std::filesystem::path> ModuleCandidates();

// The first candidate that exists. Throws UserError naming them all when none does.
std::filesystem::path DefaultModulePath();
} // namespace Varo
