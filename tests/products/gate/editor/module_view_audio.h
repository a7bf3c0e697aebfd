#pragma once

#include "hostlib/mono_processing.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/interfaces.h"
#include "ui/core/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

namespace Varo::Testing
{
// How the tests that run audio through the built module drive it.
inline constexpr double module_sample_rate = 48000;
inline constexpr int module_block = 480;

inline std::uint32_t Colour(const Bitmap& picture, int x, int y)
{
  return picture.At(x, y) & 0xFFFFFFu;
}

// VaroGate's editor view from the instance's controller at 100 %, where it
// is 640 × 360.
inline void OpenViewAt100(PluginInstance& instance, Ptr<Vst::IPlugView>& view)
{
  ASSERT_NE(instance.controller(), nullptr);
  view = Ptr<Vst::IPlugView>::adopt(instance.controller()->createView("editor"));
  ASSERT_TRUE(view);
  const auto scaling = view.query<Vst::IPlugViewContentScaleSupport>();
  ASSERT_TRUE(scaling);
  ASSERT_EQ(scaling->setContentScaleFactor(1.0f), Vst::kResultOk);
  Vst::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), Vst::kResultOk);
  ASSERT_EQ(size.right - size.left, 640);
  ASSERT_EQ(size.bottom - size.top, 360);
}

// A second of a 1 kHz sine with the given peak, block by block; `after` is
// told where each block started.
inline void PlaySine(MonoProcessing& processing, double peak_db, const std::function<void(int)>& after)
{
  const double amplitude = std::pow(10.0, peak_db / 20);
  std::vector<float> input(module_block);
  std::vector<float> output(module_block);
  for (int start = 0; start < static_cast<int>(module_sample_rate); start += module_block)
  {
    for (int index = 0; index < module_block; ++index)
    {
      input[static_cast<std::size_t>(index)] =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000 * (start + index) / module_sample_rate));
    }
    ASSERT_EQ(processing.Process(std::span<const float>(input), std::span<float>(output)), Vst::kResultOk);
    after(start);
  }
}
} // namespace Varo::Testing
