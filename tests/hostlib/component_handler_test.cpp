/*
 * Checks the host's handler, which keeps a record of what a plug-in's controller calls on it. The
 * tests make those calls themselves and read the record back through Calls or Count, looking at
 * kinds, arguments and order, also with several threads calling at once. A context menu made by
 * the handler writes its popup into the same record.
 */
#include "hostlib/component_handler.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace
{
using Varo::ComponentHandler;
using Kind = Varo::HandlerCall::Kind;

TEST(ComponentHandler, RecordsEveryCallWithItsArguments)
{
  auto handler = Varo::MakeObject<ComponentHandler>();
  handler->beginEdit(2);
  handler->performEdit(2, 0.25);
  handler->endEdit(2);
  handler->restartComponent(4);
  handler->setDirty(1);
  handler->requestOpenEditor("editor");
  handler->startGroupEdit();
  handler->finishGroupEdit();

  const std::vector<Varo::HandlerCall> calls = handler->Calls();
  ASSERT_EQ(calls.size(), 8u);
  // In the order of the calls above, so the loop checks the order as well as the kinds.
  const Kind kinds[] = {Kind::kBeginEdit, Kind::kPerformEdit,       Kind::kEndEdit,        Kind::kRestartComponent,
                        Kind::kSetDirty,  Kind::kRequestOpenEditor, Kind::kStartGroupEdit, Kind::kFinishGroupEdit};
  for (std::size_t i = 0; i < calls.size(); ++i)
  {
    EXPECT_EQ(calls[i].kind, kinds[i]) << i;
  }
  EXPECT_EQ(calls[1].id, 2u);
  EXPECT_EQ(calls[1].value, 0.25);
  EXPECT_EQ(calls[2].id, 2u);
  EXPECT_EQ(calls[3].flags, 4);
  EXPECT_EQ(calls[4].flags, 1);
  EXPECT_EQ(calls[5].name, "editor");
  EXPECT_EQ(handler->Count(Kind::kPerformEdit), 1u);

  handler->Clear();
  EXPECT_TRUE(handler->Calls().empty());
}

TEST(ComponentHandler, EditsFromSeveralThreadsAreAllKeptInEachThreadsOrder)
{
  auto handler = Varo::MakeObject<ComponentHandler>();
  constexpr int kThreads = 4;
  constexpr int kEdits = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
  {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back(
      [&handler, t]
      {
        for (int i = 0; i < kEdits; ++i)
        {
          // The ID names the thread and the value counts up from 0, so a lost or swapped edit can
          // be told from the record alone.
          handler->performEdit(static_cast<Vst::ParamID>(t), i);
        }
      });
  }
  for (std::thread& thread : threads)
  {
    thread.join();
  }
  const std::vector<Varo::HandlerCall> calls = handler->Calls();
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(kThreads * kEdits));
  // A missing ID starts at 0, which is each thread's first value. Threads may interleave freely;
  // only the order within one ID is checked.
  std::map<Vst::ParamID, double> next;
  for (const Varo::HandlerCall& call : calls)
  {
    EXPECT_EQ(call.value, next[call.id]) << "thread " << call.id;
    // Goes on from the value found, not the one expected, so one lost edit gives one failure and
    // not one for each edit after it.
    next[call.id] = call.value + 1;
  }
}

TEST(ComponentHandler, ContextMenuRecordsItsPopupForTheParameter)
{
  auto handler = Varo::MakeObject<ComponentHandler>();
  // A made-up address that is only stored and compared; following it would crash.
  auto* view = reinterpret_cast<Vst::IPlugView*>(0x1000);
  const Vst::ParamID id = 3;
  auto menu = Varo::Ptr<Vst::IContextMenu>::adopt(handler->createContextMenu(view, &id));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->getItemCount(), 0);
  EXPECT_EQ(menu->popup(120, 40), Vst::kResultOk);
  // Let go before the record is read, so the count of 2 also shows that releasing a menu records
  // nothing.
  menu.reset();

  const std::vector<Varo::HandlerCall> calls = handler->Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, Kind::kCreateContextMenu);
  EXPECT_EQ(calls[0].view, view);
  EXPECT_EQ(calls[0].id, 3u);
  EXPECT_EQ(calls[1].kind, Kind::kPopup);
  // popup is given only a position, so the ID must come from the menu's creation.
  EXPECT_EQ(calls[1].id, 3u);
  EXPECT_EQ(calls[1].x, 120);
  EXPECT_EQ(calls[1].y, 40);
}

TEST(ComponentHandler, WithoutContextMenusTheRequestIsRecordedAndAnsweredWithNone)
{
  auto handler = Varo::MakeObject<ComponentHandler>();
  handler->set_context_menus(false);
  EXPECT_EQ(handler->createContextMenu(nullptr, nullptr), nullptr);
  const std::vector<Varo::HandlerCall> calls = handler->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, Kind::kCreateContextMenu);
  // id_given tells a request without a parameter from one for parameter 0.
  EXPECT_FALSE(calls[0].id_given);
}

TEST(ComponentHandler, AnswersAllThreeHandlerInterfaces)
{
  auto handler = Varo::MakeObject<ComponentHandler>();
  auto as_first = Varo::Ptr<Vst::IComponentHandler>::share(handler.get());
  EXPECT_TRUE(as_first.query<Vst::IComponentHandler2>());
  EXPECT_TRUE(as_first.query<Vst::IComponentHandler3>());
  // A handler is not itself a menu; menus come from createContextMenu. This also catches a query
  // that says yes to everything.
  EXPECT_FALSE(as_first.query<Vst::IContextMenu>());
}
} // namespace
