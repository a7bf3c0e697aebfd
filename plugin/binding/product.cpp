/*
 * Gives these ProductProcessor hooks bodies that do nothing; meters leaves its span unwritten.
 */
#include "plugin/binding/product.h"

namespace Varo
{
void ProductProcessor::act(std::uint32_t, double) {}

void ProductProcessor::begin_block() {}

void ProductProcessor::take_edits(ProcessorEdits&) {}

void ProductProcessor::meters(std::span<double>) const {}

void ProductProcessor::end_block(std::int32_t, double) {}
} // namespace Varo
