#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace Varo
{
// One parameter record: range, default, response curve and display. The plain
// value is an atomic because the host's thread stores into it outside the
// plug-in mutex while the audio thread may read it.
class Parameter
{
public:
  enum class Kind
  {
    unset,
    real,
  };

  // The first value text could be longer than this only for huge numbers.
  static constexpr size_t text_size = 32;

  void Define(const char* name, double default_value, double minimum, double maximum, double step, const char* label,
              double shape);

  double Value() const { return value.load(std::memory_order_relaxed); }
  void Set(double plain) { value.store(plain, std::memory_order_relaxed); }
  // The value limited to the range; NaN passes unchanged.
  double Clamp(double plain) const;

  double PlainFromNormalized(double normalized);
  // The plain value PlainFromNormalized would store, without storing it.
  double StoredPlainOf(double normalized) const;
  // The plain value of a normalised one, not limited to the range.
  double PlainOf(double normalized) const;
  double NormalizedFromPlain(double plain) const;
  double NormalizedFromPlain() const { return NormalizedFromPlain(Value()); }
  // The display text, without unit, into a buffer of text_size characters.
  void FormatValue(double plain, char* text) const;

  Kind kind() const { return record_kind; }
  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  double Default() const { return default_value; }
  double Shape() const { return shape; }
  int32_t DisplayPrecision() const { return display_precision; }
  const std::string& Name() const { return name; }
  const std::string& Label() const { return label; }
  const std::string& Group() const { return group; }
  bool Automatable() const { return automatable; }

private:
  Kind record_kind = Kind::unset;
  std::atomic<double> value = 0;
  double minimum = 0;
  double maximum = 1;
  double step = 1;
  double shape = 1;
  double default_value = 0;
  int32_t display_precision = 0;
  std::string name;
  std::string label;
  std::string group;
  bool automatable = true;
};
} // namespace Varo
