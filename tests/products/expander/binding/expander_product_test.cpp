// VaroExpander as the shared product framework sees it: its table agrees
// with the expander's own parameter records, and its state codec with the
// 44-byte layout.
#include "products/expander/binding/expander_product.h"
#include "products/expander/parameters/expander_product_parameters.h"
#include "products/expander/parameters/parameter.h"
#include "products/expander/parameters/parameter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace Varo
{
namespace
{
void Define(Parameter& parameter, std::size_t index)
{
  const ParameterDefinition& definition = expander_parameters[index];
  parameter.Define(definition.name, definition.default_value, definition.minimum, definition.maximum, definition.step,
                   definition.label, definition.shape);
}

// Holds references to both arguments, so they must outlive the returned source. The caller sets
// position to 0 to read from the start; it must not exceed the size of bytes, or the unsigned
// difference below wraps.
ByteSource Bytes(const std::vector<std::uint8_t>& bytes, std::size_t& position)
{
  return [&bytes, &position](std::uint8_t* buffer, std::size_t count)
  {
    const std::size_t delivered = std::min(count, bytes.size() - position);
    std::copy_n(bytes.data() + position, delivered, buffer);
    position += delivered;
    return delivered;
  };
}

TEST(ExpanderProduct, EachRowMovesAndReadsAsTheExpandersOwnRecord)
{
  const ParameterTable& table = ExpanderParameterTable();
  // The one control beyond the records is the bypass. It has no definition to compare with, so the
  // loop stops before it.
  ASSERT_EQ(table.ControlCount(), expander_parameters.size() + 1);
  for (std::size_t index = 0; index < expander_parameters.size(); ++index)
  {
    const ProductParameter& row = table.Controls()[index];
    Parameter record;
    Define(record, index);
    EXPECT_EQ(row.name, record.Name());
    EXPECT_EQ(row.minimum, record.Minimum());
    EXPECT_EQ(row.maximum, record.Maximum());
    EXPECT_EQ(row.default_value, record.Default());
    for (const double travel : {0.0, 0.1, 0.25, 1.0 / 3, 0.5, 0.9, 1.0})
    {
      // Comparing bit patterns also tells 0.0 from -0.0, which a comparison of doubles takes as
      // equal. Both sides must therefore do the same arithmetic, down to the rounding.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(row.plain(travel)),
                std::bit_cast<std::uint64_t>(record.StoredPlainOf(travel)))
        << row.name << " at " << travel;
    }
  }
}

TEST(ExpanderProduct, ValuesReadInTheirUnits)
{
  const ParameterTable& table = ExpanderParameterTable();
  const std::vector<std::pair<std::size_t, const char*>> texts = {
    {0, "10.0 ms"}, {2, "-12.5 dB"}, {3, "4.0:1"}, {4, "-2.0"}, {expander_bypass, "On"}};
  // Indexed by control, like the IDs in texts, so the order must be that of the table.
  const std::vector<double> values = {10, 10, -12.5, 4, -2, 1};
  for (const auto& [id, text] : texts)
  {
    EXPECT_EQ(table.Controls()[id].format(values[id]), text);
  }
  EXPECT_TRUE(table.Controls()[expander_bypass].bypass);
  EXPECT_EQ(table.MeterCount(), 0u);
}

TEST(ExpanderProduct, TheStateIsTheParameterBlockThenTheBypassFlag)
{
  const StateCodec& state = ExpanderProduct().state;
  const std::vector<double> values = {1.5, 99, -60, 100, -4, 1};
  const std::vector<std::uint8_t> bytes = state.write(values);
  // Five values of 8 bytes make 40, and the flag adds 4.
  ASSERT_EQ(bytes.size(), 44u);
  // The flag is a 32-bit integer with its low byte first.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<std::uint8_t>{1, 0, 0, 0}));

  std::vector<double> read(values.size(), 0);
  std::size_t position = 0;
  ASSERT_TRUE(state.read(Bytes(bytes, position), read));
  EXPECT_EQ(read, values);

  // The whole state or nothing, as the VST 3 component reads it.
  const std::vector<std::uint8_t> short_state(bytes.begin(), bytes.end() - 1);
  // The read before has moved position to the end of the 44 bytes, which is beyond this 43-byte
  // state.
  position = 0;
  std::vector<double> untouched(values.size(), 7);
  EXPECT_FALSE(state.read(Bytes(short_state, position), untouched));

  // Values beyond the ranges, and NaN, come back within them.
  std::vector<double> wild = {1000, -5, std::numeric_limits<double>::quiet_NaN(), 0, 3, 0};
  const std::vector<std::uint8_t> wild_bytes = state.write(wild);
  position = 0;
  ASSERT_TRUE(state.read(Bytes(wild_bytes, position), read));
  // 1000 falls to the maximum 100, -5 and 0 rise to the minimum 1, and 3 falls to the maximum 0.
  // NaN has no nearest end and comes back as 0.
  EXPECT_EQ(read, (std::vector<double>{100, 1, 0, 1, 0, 0}));
}
} // namespace
} // namespace Varo
