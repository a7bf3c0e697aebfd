#pragma once

#include "support/loaded_plugin_test.h"
#include "support/mono_block.h"
#include "support/test_signals.h"

#include "hostlib/memory_stream.h"
#include "hostlib/module.h"
#include "hostlib/mono_processing.h"
#include "hostlib/parameter_changes.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/interfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Varo::Testing
{
inline constexpr Vst::ParamID bypass_id = 0x62706173;
inline constexpr Vst::ParamID preset_id = 0x70727374;

// The built module, loaded once for the whole program as a host loads it.
std::shared_ptr<const Module> ExpanderModule();

// A fresh instance of the expander, initialised as hosts do.
class ExpanderTest : public LoadedPluginTest
{
protected:
  ExpanderTest();

  template <typename Interface>
  Ptr<Interface> Query()
  {
    return Ptr<Vst::IComponent>::share(instance.component()).query<Interface>();
  }

  // The 44 bytes of the controller's state.
  std::vector<std::uint8_t> State();
  Vst::tresult SetState(std::vector<std::uint8_t> bytes, StreamFaults faults = {});

  // Runs `input` through the plug-in in blocks of `block` samples.
  template <typename Sample>
  std::vector<Sample> Render(MonoProcessing& processing, const std::vector<Sample>& input, size_t block,
                             Vst::IParameterChanges* first_block_changes = nullptr)
  {
    std::vector<Sample> output(input.size());
    for (size_t done = 0; done < input.size(); done += block)
    {
      const size_t size = std::min(block, input.size() - done);
      EXPECT_EQ(processing.Process(std::span<const Sample>(input.data() + done, size),
                                   std::span<Sample>(output.data() + done, size),
                                   done == 0 ? first_block_changes : nullptr),
                Vst::kResultOk);
    }
    return output;
  }
};

// One block as ProcessData, for the calls a tidy host would not make.
template <typename Sample>
using RawBlock = MonoBlock<Sample>;
} // namespace Varo::Testing
