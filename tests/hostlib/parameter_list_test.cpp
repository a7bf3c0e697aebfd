/*
 * Checks the list of parameters read from a plug-in's edit controller, the lookup by title or ID,
 * and the conversion between values and texts. It uses a module whose controller is separate from
 * its component. The fixture loads the module and initializes the instance first, and each test
 * then works on its controller.
 */
#include "hostlib/parameter_list.h"

#include "hostlib/plugin_instance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class ParameterListTest : public testing::Test
{
protected:
  ParameterListTest() { instance.Initialize(); }

  Vst::IEditController& controller() { return *instance.controller(); }

  // Declared before the instance, which is constructed from it.
  std::shared_ptr<Varo::Module> module = std::make_shared<Varo::Module>(VARO_SIDECHAIN_MODULE_BUNDLE);
  Varo::PluginInstance instance{module};
};

TEST_F(ParameterListTest, ReadsEveryParameterInTheControllersOrder)
{
  // Checked first, because controller() dereferences the pointer.
  ASSERT_TRUE(instance.has_separate_controller());
  const Varo::ParameterList list(controller());
  std::vector<std::string> titles;
  for (const Varo::ParameterDescription& parameter : list.all())
  {
    titles.push_back(parameter.title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Gain", "Delay", "Key", "Bypass", "Gain reduction", "Gate", "Program"}));
  const Varo::ParameterDescription& gain = list.all()[0];
  EXPECT_EQ(gain.units, "dB");
  EXPECT_EQ(gain.default_normalized, 1.0);
  EXPECT_TRUE(gain.automatable());
  EXPECT_TRUE(gain.setting());
  const Varo::ParameterDescription& delay = list.all()[1];
  EXPECT_EQ(delay.step_count, 64);
  EXPECT_FALSE(delay.automatable());
  // The place in the list is not the ID: index 5 holds ID 101. Being read-only, this parameter
  // does not count as a setting.
  const Varo::ParameterDescription& gate = list.all()[5];
  EXPECT_EQ(gate.id, 101u);
  EXPECT_TRUE(gate.read_only());
  EXPECT_TRUE(gate.list());
  EXPECT_FALSE(gate.setting());
}

TEST_F(ParameterListTest, FindsAParameterByTitleInAnyCaseOrById)
{
  const Varo::ParameterList list(controller());
  struct Lookup
  {
    const char* name;
    int id;
  };
  // An ID of -1 means that nothing may be found. Titles match in any case but as a whole, so "Gai"
  // fails. A text of digits is taken as an ID, which "7" misses because no parameter has it, and
  // "1x" must not pass as 1.
  for (const Lookup& lookup : {Lookup{"Gain", 0}, Lookup{"gain REDUCTION", 100}, Lookup{"delay", 1}, Lookup{"101", 101},
                               Lookup{"3", 3}, Lookup{"Gai", -1}, Lookup{"7", -1}, Lookup{"", -1}, Lookup{"1x", -1}})
  {
    SCOPED_TRACE(lookup.name);
    const Varo::ParameterDescription* found = list.Find(lookup.name);
    if (lookup.id < 0)
    {
      EXPECT_EQ(found, nullptr);
    }
    else
    {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->id, static_cast<Vst::ParamID>(lookup.id));
    }
  }
  ASSERT_NE(list.Bypass(), nullptr);
  EXPECT_EQ(list.Bypass()->title, "Bypass");
}

TEST_F(ParameterListTest, ValueTextsGoThroughTheController)
{
  // The gain texts here and below fit -60 + 60 * value: 0.9 gives -6.0, and "-30" gives 0.5.
  EXPECT_EQ(Varo::ValueText(controller(), 0, 0.9), "-6.0");
  EXPECT_EQ(Varo::ValueText(controller(), 2, 1.0), "External");
  EXPECT_EQ(Varo::ValueText(controller(), 101, 0.5), "Hold");
  // No parameter has the ID 55, so there is no text at all, not an empty one.
  EXPECT_EQ(Varo::ValueText(controller(), 55, 0.5), std::nullopt);

  // The unit may be part of the typed text, though the text for a value comes without it.
  EXPECT_EQ(Varo::ParseValueText(controller(), 0, "-6.0 dB"), 0.9);
  EXPECT_EQ(Varo::ParseValueText(controller(), 0, "-30"), 0.5);
  EXPECT_EQ(Varo::ParseValueText(controller(), 2, "Internal"), 0.0);
  EXPECT_EQ(Varo::ParseValueText(controller(), 2, "Sometimes"), std::nullopt);
  EXPECT_EQ(Varo::ParseValueText(controller(), 0, "loud"), std::nullopt);
}
} // namespace
