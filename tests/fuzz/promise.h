#pragma once

namespace Varo::Fuzzing
{
// Stops the program with the promise that was broken, so that the fuzzer
// keeps the input that broke it.
void Require(bool kept, const char* promise);
} // namespace Varo::Fuzzing
