// Host rectangles at the ends of the int range, given to both products'
// views: neither overflows (the sanitizer build checks), the expander's view
// keeps its one size and the gate's takes the nearest of its five.
#include "products/gate/editor/recording_gate_client.h"

#include "support/file_resources.h"

#include "products/expander/binding/expander_plug_view.h"
#include "products/expander/binding/expander_vst3_plugin.h"
#include "products/expander/chain/varo_expander.h"
#include "products/gate/editor/gate_plug_view.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace Varo::Testing
{
namespace
{
constexpr int largest = std::numeric_limits<int>::max();
constexpr int smallest = std::numeric_limits<int>::min();

struct HostileRectangle
{
  const char* name;
  Vst::ViewRect rect;
  // What the gate's view makes of it: the scale, and where the rectangle's
  // corner ends up.
  int gate_scale;
  int gate_left;
  int gate_top;
};

// The gate is 640 by 360 at 100 percent and 1280 by 720 at 200. A rectangle reversed in both
// directions takes the smallest scale. Where the chosen size would run past the largest int, the
// corner moves back just far enough. In LargestScaleAgainstTheEnd, 1300 by 700 takes 200 percent:
// the left edge plus 1280 still fits, but the top plus 720 would pass the end by 20, so the top
// goes to largest - 720.
const HostileRectangle hostile_rectangles[] = {
  {"FarCornerBeforeTheOrigin", {largest, largest, 0, 300}, 100, largest - 640, largest - 360},
  {"TheWholeIntRange", {smallest, smallest, largest, largest}, 200, smallest, smallest},
  {"ReversedAcrossTheWholeRange", {largest, largest, smallest, smallest}, 100, largest - 640, largest - 360},
  {"EveryEndAtTheLargestInt", {largest, largest, largest, largest}, 100, largest - 640, largest - 360},
  {"EveryEndAtTheSmallestInt", {smallest, smallest, smallest, smallest}, 100, smallest, smallest},
  {"FromTheOriginToTheLargestInt", {0, 0, largest, largest}, 200, 0, 0},
  {"FromTheOriginToTheSmallestInt", {0, 0, smallest, smallest}, 100, 0, 0},
  {"WideAndFlat", {smallest, 0, largest, 0}, 200, smallest, 0},
  // Only the top has to move for the far edge to fit.
  {"LargestScaleAgainstTheEnd", {largest - 1300, largest - 700, largest, largest}, 200, largest - 1300, largest - 720},
  {"NegativeCorner", {-2000, -1000, -2000 + 960, -1000 + 540}, 150, -2000, -1000},
};

// As an array, all four edges compare in one EXPECT_EQ and are printed when they differ.
std::array<int, 4> Ends(const Vst::ViewRect& rect)
{
  return {rect.left, rect.top, rect.right, rect.bottom};
}

class HostileViewSize : public ::testing::TestWithParam<HostileRectangle>
{
};

TEST_P(HostileViewSize, TheExpandersViewRecordsItAndKeepsItsOneSize)
{
  const FileResources images{VARO_IMAGE_FOLDER};
  const auto plugin = Ptr<Vst3Plugin>::adopt(new Vst3Plugin(std::make_unique<VaroExpander>(images)));
  plugin->initialize(nullptr);
  const auto view = Ptr<Vst::IPlugView>::adopt(plugin->createView("editor"));
  ASSERT_TRUE(view);
  const Vst::ViewRect given = GetParam().rect;

  Vst::ViewRect rect = given;
  // The expander's view refuses and leaves the rectangle alone, where the gate's view accepts and
  // rewrites it.
  EXPECT_EQ(view->checkSizeConstraint(&rect), Vst::kResultFalse);
  EXPECT_EQ(Ends(rect), Ends(given));
  EXPECT_EQ(view->onSize(&rect), Vst::kResultOk);
  EXPECT_EQ(Ends(static_cast<const PlugView&>(*view).LastSize()), Ends(given));
  // The recorded rectangle doesn't reach getSize, which goes on answering 369 by 100 from the
  // origin.
  Vst::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), Vst::kResultOk);
  EXPECT_EQ(Ends(size), (std::array<int, 4>{0, 0, 369, 100}));
}

TEST_P(HostileViewSize, TheGatesViewTakesTheNearestOfferedSizeWithinTheIntRange)
{
  const HostileRectangle& hostile = GetParam();
  RecordingGateClient client;
  // In every row but NegativeCorner the expected scale isn't 150, so a view that opened at the
  // saved scale and ignored onSize would fail.
  client.saved_scale = 150;
  const Ptr<GatePlugView> view = MakeObject<GatePlugView>(client);
  const int width = GateView::WidthAt(hostile.gate_scale);
  const int height = GateView::HeightAt(hostile.gate_scale);

  Vst::ViewRect rect = hostile.rect;
  EXPECT_EQ(view->checkSizeConstraint(&rect), Vst::kResultTrue);
  EXPECT_EQ(Ends(rect), (std::array<int, 4>{hostile.gate_left, hostile.gate_top, hostile.gate_left + width,
                                            hostile.gate_top + height}));

  // checkSizeConstraint has rewritten rect, so it starts again from the hostile one and onSize has
  // to find the scale by itself.
  rect = hostile.rect;
  EXPECT_EQ(view->onSize(&rect), Vst::kResultOk);
  EXPECT_EQ(view->ScalePercent(), hostile.gate_scale);
  Vst::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), Vst::kResultOk);
  EXPECT_EQ(Ends(size), (std::array<int, 4>{0, 0, width, height}));
}

// GoogleTest makes these names part of the test names, so each must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rectangles, HostileViewSize, ::testing::ValuesIn(hostile_rectangles),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace Varo::Testing
