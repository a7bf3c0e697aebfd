/*
 * Checks what a host gets from the plug-in's view without opening an editor window: views are
 * attached with a window type this build does not open, or to a plug-in that has no editor. The
 * fixture binds an expander to a Vst3Plugin, takes views from createView and hands mouse clicks
 * straight to the Editor behind them. What reaches the host is read from a recording component
 * handler, and ownership from reference counts and a flag the expander sets as it is destroyed. A
 * menu request can be seen only if the handler is set before the click.
 */
#include "plugin/view/recording_component_handler.h"

#include "support/file_resources.h"

#include "plugin/platform/editor_window.h"
#include "products/expander/binding/expander_vst3_plugin.h"
#include "products/expander/chain/varo_expander.h"
#include "products/expander/editor/editor_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
// An expander whose end a test can see.
class ObservedExpander final : public VaroExpander
{
public:
  // The member refers to the caller's flag, so the flag must outlive the expander.
  ObservedExpander(const ResourceLookup& resources, bool& destroyed) : VaroExpander(resources), destroyed(destroyed) {}
  ~ObservedExpander() override { destroyed = true; }

private:
  bool& destroyed;
};

// A plug-in that never builds an editor: the expander always finds its
// images once any instance of the process has cached them.
class PluginWithoutEditor final : public PluginBase
{
public:
  PluginWithoutEditor() : PluginBase("1-1", 0, 0, 0) {}
  void ApplySampleRate() override {}
  void ApplyParam(int) override {}
  void ProcessAudio(const double* const*, double**, int32_t) override {}
};

// A host frame that does nothing but count who holds it.
class PassiveFrame final : public RefCounted<Vst::IPlugFrame>
{
public:
  Vst::tresult resizeView(Vst::IPlugView*, Vst::ViewRect*) override { return Vst::kResultFalse; }

  // The pair of calls reads the count without changing it: release returns what is left, and one
  // of those is the test's own. With the test and a view holding the frame, the count goes 2, 3, 2
  // and the answer is 1.
  Vst::uint32 OtherReferences()
  {
    addRef();
    return release() - 1;
  }

private:
  ~PassiveFrame() override = default;
};

// The platform type this build's editor window does not open in.
Vst::FIDString OtherPlatformType()
{
  // Compares the text, not the pointers. A build that opens in an HWND gets the X11 type here, and
  // any other build gets the HWND type.
  return std::strcmp(EditorWindow::PlatformType(), Vst::kPlatformTypeHWND) == 0 ? Vst::kPlatformTypeX11EmbedWindowID
                                                                                : Vst::kPlatformTypeHWND;
}

class PlugViewTest : public ::testing::Test
{
protected:
  // A new object starts with one reference, which adopt takes over without adding another. There
  // is no host context, hence the null passed to initialize.
  static Ptr<Vst3Plugin> Bind(std::unique_ptr<PluginBase> bound)
  {
    auto made = Ptr<Vst3Plugin>::adopt(new Vst3Plugin(std::move(bound)));
    made->initialize(nullptr);
    return made;
  }

  // Takes over the reference createView hands out. The pointer is null when the plug-in makes no
  // view for the name.
  Ptr<Vst::IPlugView> CreateView(const char* name) { return Ptr<Vst::IPlugView>::adopt(plugin->createView(name)); }

  // A right-button click on the centre of the knob for `index`, as the
  // editor's window delivers it.
  void RightClickKnob(int index)
  {
    // Goes past the window and calls the editor directly, so the click works with no view
    // attached. The plug-in must have an editor, as the pointer is not checked.
    Editor& editor = *plugin->Plugin().GetEditor();
    const int x = KnobCentreX(index);
    editor.OnMouseDown(x, knob_centre_y, MouseModifiers{.right = true});
    editor.OnMouseUp(x, knob_centre_y, MouseModifiers{});
  }

  static int KnobCentreX(int index) { return EditorLayout::knob_lefts[static_cast<std::size_t>(index)] + 21; }
  static constexpr int knob_centre_y = EditorLayout::knob_top + 21;

  FileResources images{VARO_IMAGE_FOLDER};
  // Declared before the plug-in because members are destroyed in reverse order: the expander's
  // destructor still writes to this flag when the plug-in goes.
  bool destroyed = false;
  Ptr<Vst3Plugin> plugin = Bind(std::make_unique<ObservedExpander>(images, destroyed));
};

TEST_F(PlugViewTest, EveryRequestForTheEditorMakesANewView)
{
  const Ptr<Vst::IPlugView> first = CreateView("editor");
  const Ptr<Vst::IPlugView> second = CreateView("editor");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // Both views are still held here, so the second cannot have been given the address of a first
  // one already freed.
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(first.query<Vst::IPlugView>());
}

TEST_F(PlugViewTest, OnlyTheNameEditorGivesAView)
{
  // The name must match exactly: a change of case, a trailing space or an extra character gives no
  // view.
  for (const char* name : {"Editor", "EDITOR", "editor ", "editor2", "", "view"})
  {
    EXPECT_FALSE(CreateView(name)) << '"' << name << '"';
  }
  EXPECT_FALSE(CreateView(nullptr));
}

TEST_F(PlugViewTest, ReportsTheEditorsSizeWhetherAttachedOrNot)
{
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  int parent = 0;
  const auto size_now = [&]
  {
    // Starts at -1 so that a getSize which answered OK but wrote nothing would fail the
    // comparison.
    Vst::ViewRect size{-1, -1, -1, -1};
    EXPECT_EQ(view->getSize(&size), Vst::kResultOk);
    return std::vector<int>{size.left, size.top, size.right, size.bottom};
  };
  const std::vector<int> editor_size{0, 0, 369, 100};
  EXPECT_EQ(size_now(), editor_size);
  // Attaching with the other type answers OK but opens no window, so the int's address is enough
  // as a parent.
  EXPECT_EQ(view->attached(&parent, OtherPlatformType()), Vst::kResultOk);
  EXPECT_EQ(size_now(), editor_size);
  EXPECT_EQ(view->removed(), Vst::kResultOk);
  EXPECT_EQ(size_now(), editor_size);
  EXPECT_EQ(view->getSize(nullptr), Vst::kInvalidArgument);
}

TEST_F(PlugViewTest, SupportsOnlyThePlatformsOwnWindowType)
{
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  struct Case
  {
    Vst::FIDString type;
    Vst::tresult answer;
  };
  // Kept in a named string because the table below stores only its c_str() pointer, which must
  // stay valid through the loop.
  const std::string lower_case = []
  {
    std::string text = EditorWindow::PlatformType();
    for (char& letter : text)
    {
      // tolower is undefined for negative values other than EOF, which a signed char can hold,
      // hence the cast to unsigned char first.
      letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return text;
  }();
  for (const Case& test : std::vector<Case>{{EditorWindow::PlatformType(), Vst::kResultTrue},
                                            {OtherPlatformType(), Vst::kResultFalse},
                                            {lower_case.c_str(), Vst::kResultFalse},
                                            {"", Vst::kResultFalse},
                                            {nullptr, Vst::kResultFalse}})
  {
    EXPECT_EQ(view->isPlatformTypeSupported(test.type), test.answer) << (test.type ? test.type : "null");
  }
}

TEST_F(PlugViewTest, AttachingWithAnotherWindowTypeOpensNothingAndAnswersOk)
{
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  int parent = 0;
  EXPECT_EQ(view->attached(&parent, OtherPlatformType()), Vst::kResultOk);
  EXPECT_FALSE(plugin->EditorWindowOpen());
  // A null type is treated like an unknown one: the answer is still OK and no window opens.
  EXPECT_EQ(view->attached(&parent, nullptr), Vst::kResultOk);
  EXPECT_FALSE(plugin->EditorWindowOpen());
  // No window was opened, yet removed answers OK, and again when repeated. A host may therefore
  // call it whatever came of attached.
  EXPECT_EQ(view->removed(), Vst::kResultOk);
  EXPECT_EQ(view->removed(), Vst::kResultOk);
}

TEST_F(PlugViewTest, WithoutAnEditorTheViewShowsNothing)
{
  // Replaces the fixture's expander before the view is made, so the view belongs to the plug-in
  // without an editor.
  plugin = Bind(std::make_unique<PluginWithoutEditor>());
  ASSERT_EQ(plugin->Plugin().GetEditor(), nullptr);
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  ASSERT_TRUE(view);
  int parent = 0;
  Vst::ViewRect size{};
  EXPECT_EQ(view->isPlatformTypeSupported(EditorWindow::PlatformType()), Vst::kResultFalse);
  // Without an editor even the build's own window type is refused, with kResultFalse rather than
  // the OK given for a foreign type.
  EXPECT_EQ(view->attached(&parent, EditorWindow::PlatformType()), Vst::kResultFalse);
  EXPECT_FALSE(plugin->EditorWindowOpen());
  EXPECT_EQ(view->getSize(&size), Vst::kResultFalse);
  EXPECT_EQ(view->removed(), Vst::kResultOk);
}

TEST_F(PlugViewTest, NeitherResizesNorTakesFocusWheelOrKeys)
{
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  Vst::ViewRect rect{0, 0, 800, 600};
  struct Case
  {
    const char* call;
    std::function<Vst::tresult()> make;
    Vst::tresult answer;
  };
  // The lambdas capture the view and the rectangle by reference and run only in the loop below,
  // while both still exist. onSize alone answers OK; the resulting size is checked after the loop.
  const std::vector<Case> cases{
    {"onSize", [&] { return view->onSize(&rect); }, Vst::kResultOk},
    {"canResize", [&] { return view->canResize(); }, Vst::kResultFalse},
    {"checkSizeConstraint", [&] { return view->checkSizeConstraint(&rect); }, Vst::kResultFalse},
    {"onFocus", [&] { return view->onFocus(1); }, Vst::kResultFalse},
    {"onWheel", [&] { return view->onWheel(1.0f); }, Vst::kResultFalse},
    {"onKeyDown", [&] { return view->onKeyDown(u'a', 0, 0); }, Vst::kResultFalse},
    {"onKeyUp", [&] { return view->onKeyUp(u'a', 0, 0); }, Vst::kResultFalse},
  };
  for (const Case& test : cases)
  {
    EXPECT_EQ(test.make(), test.answer) << test.call;
  }
  // The size the host offered changes nothing.
  Vst::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), Vst::kResultOk);
  EXPECT_EQ(size.right, 369);
  EXPECT_EQ(size.bottom, 100);
}

TEST_F(PlugViewTest, HoldsTheFrameItIsGivenUntilReplacedOrGone)
{
  const Ptr<PassiveFrame> frame = MakeObject<PassiveFrame>();
  Ptr<Vst::IPlugView> view = CreateView("editor");
  EXPECT_EQ(view->setFrame(frame.get()), Vst::kResultOk);
  // The view holds one reference of its own. Setting null gives it back, and so does destroying a
  // view that still has a frame, as the last step checks.
  EXPECT_EQ(frame->OtherReferences(), 1u);
  EXPECT_EQ(view->setFrame(nullptr), Vst::kResultOk);
  EXPECT_EQ(frame->OtherReferences(), 0u);
  view->setFrame(frame.get());
  view.reset();
  EXPECT_EQ(frame->OtherReferences(), 0u);
}

TEST_F(PlugViewTest, KeepsItsPluginAliveUntilTheViewGoes)
{
  Ptr<Vst::IPlugView> view = CreateView("editor");
  // Drops the fixture's reference, so the view is the last to keep the plug-in, and the expander
  // in it, alive.
  plugin.reset();
  EXPECT_FALSE(destroyed);
  Vst::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), Vst::kResultOk);
  view.reset();
  EXPECT_TRUE(destroyed);
}

using ContextMenuTest = PlugViewTest;

// Two views are live, yet the five clicks all name the first one made. The parameter ID equals the
// knob's index, and the menu pops up at the point of the click.
TEST_F(ContextMenuTest, OpensOnTheFirstLiveViewForTheKnobsParameterAtTheClick)
{
  const auto handler = MakeObject<RecordingComponentHandler>(true);
  plugin->setComponentHandler(handler.get());
  Ptr<Vst::IPlugView> first = CreateView("editor");
  Ptr<Vst::IPlugView> second = CreateView("editor");
  for (int index = 0; index < 5; ++index)
  {
    RightClickKnob(index);
  }
  std::vector<RecordingComponentHandler::MenuRequest> requests;
  std::vector<RecordingContextMenu::Popup> popups;
  for (int index = 0; index < 5; ++index)
  {
    requests.push_back({first.get(), static_cast<Vst::ParamID>(index)});
    popups.push_back({KnobCentreX(index), knob_centre_y});
  }
  EXPECT_EQ(handler->menu_requests, requests);
  EXPECT_EQ(handler->menu->popups, popups);
  // Each createContextMenu call hands out a reference that the caller must release. If none were
  // released, the five clicks would leave 5 here instead of 0.
  EXPECT_EQ(handler->menu->OtherReferences(), 0u) << "the menu was not released";
  EXPECT_TRUE(handler->edits.empty()) << "a right-click began an edit";

  // A view leaves the list when it goes; the next one is named instead.
  handler->menu_requests.clear();
  // Saved before the view is released, because the expected request needs its address. Only the
  // pointer's value is compared later.
  Vst::IPlugView* const second_view = second.get();
  first.reset();
  RightClickKnob(2);
  second.reset();
  // No view is left at this click, so it adds no request and the list keeps its single entry.
  RightClickKnob(2);
  EXPECT_EQ(handler->menu_requests, (std::vector<RecordingComponentHandler::MenuRequest>{{second_view, 2}}));
}

TEST_F(ContextMenuTest, NamesTheViewTheHostWasGiven)
{
  const auto handler = MakeObject<RecordingComponentHandler>(true);
  plugin->setComponentHandler(handler.get());
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  RightClickKnob(0);
  ASSERT_EQ(handler->menu_requests.size(), 1u);
  // Compares addresses: the request must carry the very interface pointer createView returned.
  EXPECT_EQ(handler->menu_requests[0].view, view.get());
}

TEST_F(ContextMenuTest, NothingHappensWithoutTheHostsMenuSide)
{
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  struct Case
  {
    const char* host;
    Ptr<RecordingComponentHandler> handler;
    std::size_t requests;
  };
  std::vector<Case> cases{{"no component handler", nullptr, 0},
                          {"a handler without IComponentHandler3", MakeObject<RecordingComponentHandler>(false), 0},
                          {"a handler that makes no menu", MakeObject<RecordingComponentHandler>(true), 1}};
  // This handler still records the request but returns a null menu, which is why its case expects
  // one request and the others none.
  cases.back().handler->menu = nullptr;
  for (const Case& test : cases)
  {
    plugin->setComponentHandler(test.handler.get());
    RightClickKnob(3);
    // With no handler there is nothing to inspect; that case only shows that the click does no
    // harm.
    if (test.handler)
    {
      EXPECT_EQ(test.handler->menu_requests.size(), test.requests) << test.host;
      EXPECT_TRUE(test.handler->edits.empty()) << test.host;
    }
  }
}

TEST_F(ContextMenuTest, TerminateForgetsTheViews)
{
  const auto handler = MakeObject<RecordingComponentHandler>(true);
  const Ptr<Vst::IPlugView> view = CreateView("editor");
  plugin->terminate();
  // The handler is set after terminate so that an empty request list comes from the forgotten view
  // and not from a missing handler.
  plugin->setComponentHandler(handler.get());
  RightClickKnob(1);
  EXPECT_TRUE(handler->menu_requests.empty());
  Vst::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), Vst::kResultOk) << "the view outlives terminate";
}
} // namespace
} // namespace Varo::Testing
