/*
 * Describes the expander to the shared framework: its parameter table, one mono bus each way, and
 * two functions that turn the values into saved bytes and back. Both follow StateLayout, with the
 * values in index order and the bypass flag after them.
 */
#include "products/expander/binding/expander_product.h"

#include "products/expander/parameters/expander_product_parameters.h"
#include "products/expander/parameters/parameter_table.h"
#include "products/expander/parameters/state_layout.h"

#include <cmath>

namespace Varo
{
namespace
{
constexpr Vst::SpeakerArrangement mono[] = {Vst::kMono};

constexpr BusDescription inputs[] = {{"Input", Vst::kMain, Vst::kMono, true, mono}};
constexpr BusDescription outputs[] = {{"Output", Vst::kMain, Vst::kMono, true, mono}};

constexpr int value_count = static_cast<int>(expander_parameters.size());

std::vector<std::uint8_t> WriteState(std::span<const double> values)
{
  std::vector<std::uint8_t> bytes;
  for (int index = 0; index < value_count; ++index)
  {
    StateLayout::AppendValue(bytes, values[static_cast<std::size_t>(index)]);
  }
  StateLayout::AppendFlag(bytes, values[expander_bypass] > 0.5);
  return bytes;
}

// The whole state or nothing, as the component reads it.
bool ReadState(const ByteSource& source, std::span<double> values)
{
  std::vector<std::uint8_t> bytes(StateLayout::StateSize(value_count));
  // All bytes are fetched before a value is written, so a source that ends early leaves the values
  // untouched.
  if (source(bytes.data(), bytes.size()) != bytes.size())
  {
    return false;
  }
  const ParameterTable& table = ExpanderParameterTable();
  for (int index = 0; index < value_count; ++index)
  {
    const double value =
      StateLayout::ReadValue(bytes.data() + StateLayout::value_size * static_cast<std::size_t>(index));
    // Clamped because the bytes may hold numbers outside a control's range.
    values[static_cast<std::size_t>(index)] = table.Controls()[static_cast<std::size_t>(index)].clamp(value);
  }
  values[expander_bypass] = StateLayout::ReadFlag(bytes.data() + StateLayout::BlockSize(value_count)) ? 1 : 0;
  return true;
}
} // namespace

const ProductDescriptor& ExpanderProduct()
{
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ProductDescriptor expander{
    .parameters = ExpanderParameterTable(),
    .inputs = inputs,
    .outputs = outputs,
    .state = {WriteState, ReadState},
  };
  return expander;
}
} // namespace Varo
