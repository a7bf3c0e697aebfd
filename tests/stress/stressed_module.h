#pragma once

#include "support/module_descriptions.h"

#include "hostlib/parameter_changes.h"
#include "plugin/abi/interfaces.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Varo::Testing
{
// One product's plug-in object as the shared stress test drives it, called
// directly so that ThreadSanitizer sees every line: how its values convert,
// how its states hold them, and the calls of its own third thread (an editor,
// or a controller). A stress program is built for one product, which
// MakeStressedModule makes.
class StressedModule
{
public:
  explicit StressedModule(const ModuleDescription& description) : description(description) {}
  virtual ~StressedModule() = default;
  StressedModule(const StressedModule&) = delete;
  StressedModule& operator=(const StressedModule&) = delete;

  // One object is all three.
  virtual Vst::IComponent& component() = 0;
  virtual Vst::IAudioProcessor& processor() = 0;
  virtual Vst::IEditController& controller() = 0;

  // The plain value the state holds once the control at `index` of the
  // automated ones takes `normalized`; and its default.
  virtual double PlainOf(std::size_t index, double normalized) = 0;
  virtual double Default(std::size_t index) = 0;
  // The plain values of the automated controls a state holds, none when the
  // bytes are no state; a state with these values and Bypass, whose values
  // may lie past their ranges (restoring limits them).
  virtual std::optional<std::vector<double>> ValuesIn(const std::vector<std::uint8_t>& state) = 0;
  virtual std::vector<std::uint8_t> StateWith(const std::vector<double>& values, bool bypass) = 0;
  // Whether plain `value` lies inside the range of the automated control at `index`.
  virtual bool InRange(std::size_t index, double value) = 0;
  // Whether the controller's own edits set the values a state holds.
  virtual bool ControllerEditsAreSettings() const = 0;

  // What now and then goes with a block besides the automation and Bypass.
  virtual void OccasionalChanges(ParameterChanges& changes, std::mt19937& random) = 0;
  // The meters each block reports.
  virtual Vst::int32 Meters() const = 0;

  // The product's own thread, and whether it set `value` for the control at `index`.
  virtual std::string ThirdThread() const = 0;
  virtual bool ThirdThreadCall(std::mt19937& random) = 0;
  virtual bool ThirdThreadSet(std::size_t index, double value) = 0;
  // A host call only this product answers, or none.
  virtual std::optional<bool> OwnHostCall(std::mt19937& random) = 0;

  const ModuleDescription& description;
};

// The product this program is built for, initialised with a host context,
// and its name.
std::unique_ptr<StressedModule> MakeStressedModule();
const char* StressedProduct();
} // namespace Varo::Testing
