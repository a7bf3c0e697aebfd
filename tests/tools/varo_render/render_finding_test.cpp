/*
 * Checks where varo-render looks for its plug-in modules and in which order. The fixture copies
 * the program into an installation's layout under the temporary root. Tests then place module
 * bundles in candidate folders, run the copy with a chosen environment, and read from the first
 * line of --list-params which bundle was loaded. The last test runs the program in its build
 * instead, through Render, where the build's own modules must be found.
 */
#include "tools/varo_render/render_fixture.h"

namespace Varo::Testing
{
namespace
{
// varo-render copied out of the build into an installation's layout
// (stage/bin), so that it finds modules only where an installed program
// would: beside itself, in the hosts' folders, in its installation's.
class RenderFindingTest : public RenderTest
{
protected:
  // RenderTest's constructor has finished by now, so root is set before program is derived from
  // it. copy_file also copies the permissions, which keeps the copy executable.
  RenderFindingTest() : program(root / "stage" / "bin" / "varo-render")
  {
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(VARO_RENDER_PROGRAM, program);
  }

  // Copies a built module's bundle into `folder`.
  void Place(const char* module, const std::filesystem::path& folder) const
  {
    std::filesystem::create_directories(folder);
    // A bundle is a folder, so it is copied with all its contents under its own name. Nothing is
    // overwritten: placing a bundle twice in the same folder throws, so an old one must be removed
    // first.
    std::filesystem::copy(module, folder / std::filesystem::path(module).filename(),
                          std::filesystem::copy_options::recursive);
  }

  // The first line of --list-params: the plug-in and the module it came from.
  ProgramResult List(const std::vector<std::string>& environment, const std::string& plugin = "") const
  {
    std::vector<std::string> arguments{"--list-params"};
    if (!plugin.empty())
    {
      arguments.insert(arguments.end(), {"--plugin", plugin});
    }
    ProgramSetup setup;
    setup.environment = environment;
    // Starts the copy, where Render would start the program in the build. RunSetup adds VST3_PATH
    // and HOME only if the given environment has no entry for them.
    return RunProgram(program, arguments, folder, capture, RunSetup(setup));
  }

  static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

  // --help's text with its wrapped lines joined again.
  static std::string Unwrapped(const std::string& text)
  {
    std::string joined;
    for (std::size_t index = 0; index < text.size(); ++index)
    {
      // A line break and the spaces that indent the next line become a single space, so a phrase
      // can be found wherever help happens to wrap it.
      if (text[index] == '\n')
      {
        while (index + 1 < text.size() && text[index + 1] == ' ')
        {
          ++index;
        }
        joined += ' ';
        continue;
      }
      joined += text[index];
    }
    return joined;
  }

  const std::filesystem::path program;
};

TEST_F(RenderFindingTest, AModuleIsFoundWhereHostsAndTheInstallationPutIt)
{
  const std::filesystem::path beside = program.parent_path();
  const std::filesystem::path home = root / "home";
  const std::filesystem::path collection = root / "collection";
  const std::filesystem::path installed = root / "stage" / "lib" / "vst3";
  struct PlaceCase
  {
    const char* name;
    // Where the bundles are, in the order of the search.
    std::vector<std::filesystem::path> folders;
    std::vector<std::string> environment;
    std::filesystem::path found_in;
  };
  // Nothing creates this folder, so the search of the host folders finds no module.
  const std::string no_host_folders = "VST3_PATH=" + (root / "none").string();
  const std::string home_only = "HOME=" + home.string();
  // The first four cases use one folder each. The last two fill two folders and name the one that
  // must win: beside the program comes before the host folders, and those before the installation.
  const PlaceCase cases[] = {
    {"beside the program", {beside}, {no_host_folders}, beside},
    {"in ~/.vst3", {home / ".vst3"}, {home_only, "VST3_PATH="}, home / ".vst3"},
    {"in a folder VST3_PATH names",
     {collection},
     {"VST3_PATH=" + (root / "none").string() + ":" + collection.string()},
     collection},
    {"in the installation's own folder", {installed}, {no_host_folders}, installed},
    {"beside the program before ~/.vst3", {beside, home / ".vst3"}, {home_only, "VST3_PATH="}, beside},
    {"in ~/.vst3 before the installation's folder",
     {home / ".vst3", installed},
     {home_only, "VST3_PATH="},
     home / ".vst3"},
  };
  for (const PlaceCase& place : cases)
  {
    SCOPED_TRACE(place.name);
    for (const std::filesystem::path& where :
         {beside / "VaroExpander.vst3", beside / "VaroGate.vst3", home / ".vst3", collection, installed})
    {
      // The cases share one root, so the bundles of the case before must go. Beside the program
      // only the bundles are removed, because that folder also holds the program. A path that does
      // not exist is no error for remove_all.
      std::filesystem::remove_all(where);
    }
    for (const std::filesystem::path& where : place.folders)
    {
      Place(VARO_EXPANDER_MODULE, where);
      Place(gate_module, where);
    }
    const ProgramResult expander = List(place.environment);
    ASSERT_EQ(expander.exit_code, 0) << expander.err;
    EXPECT_EQ(FirstLine(expander.out),
              "VaroExpander by Ketterwood: " + (place.found_in / "VaroExpander.vst3").string());
    // The extension is optional. The working folder holds no VaroGate.vst3 here, so that name is
    // searched for like the bare one.
    for (const char* name : {"VaroGate", "VaroGate.vst3"})
    {
      const ProgramResult gate = List(place.environment, name);
      ASSERT_EQ(gate.exit_code, 0) << gate.err;
      EXPECT_EQ(FirstLine(gate.out), "VaroGate by Ketterwood: " + (place.found_in / "VaroGate.vst3").string());
    }
  }
}

TEST_F(RenderFindingTest, OutsideItsBuildTheProgramSaysWhereItLookedAndNeverUsesTheBuild)
{
  const ProgramResult result = List({"VST3_PATH=" + (root / "plug-ins").string()});
  EXPECT_EQ(result.exit_code, 2);
  // The message lists the folders in the order of the search, including those that do not exist:
  // this test creates neither plug-ins nor stage/lib.
  EXPECT_EQ(result.err, "varo-render: found no VaroExpander.vst3 in " + program.parent_path().string() +
                          " (beside varo-render), " + (root / "plug-ins").string() + " (a host folder), " +
                          (root / "stage" / "lib" / "vst3").string() +
                          " (its own installation): install it there, or give its path with --plugin\n");
  ProgramSetup setup;
  setup.environment = {"VST3_PATH=" + (root / "plug-ins").string()};
  const ProgramResult help = RunProgram(program, {"--help"}, folder, capture, RunSetup(setup));
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part :
       {"(its own installation) (the environment variable VST3_PATH", "default VaroExpander. Now: found nowhere"})
  {
    EXPECT_NE(Unwrapped(help.out).find(part), std::string::npos) << help.out;
  }
  EXPECT_EQ(help.out.find("the build it runs from"), std::string::npos) << help.out;
}

TEST_F(RenderFindingTest, InItsBuildTheProgramFindsTheModulesBuiltBesideIt)
{
  const ProgramResult gate = Render({"--list-params", "--plugin", "VaroGate"});
  ASSERT_EQ(gate.exit_code, 0) << gate.err;
  EXPECT_EQ(FirstLine(gate.out), "VaroGate by Ketterwood: " + std::string(gate_module));
  const ProgramResult help = Render({"--help"});
  EXPECT_NE(Unwrapped(help.out).find("default VaroExpander. Now: " + std::string(VARO_EXPANDER_MODULE)),
            std::string::npos)
    << help.out;
  // A path is a path: a bundle of the current folder is not looked for elsewhere.
  Place(gate_module, folder);
  // The bundle now in the working folder wins over the build's, and the relative name is reported
  // as a full path.
  const ProgramResult here = Render({"--list-params", "--plugin", "VaroGate.vst3"});
  ASSERT_EQ(here.exit_code, 0) << here.err;
  EXPECT_EQ(FirstLine(here.out), "VaroGate by Ketterwood: " + (folder / "VaroGate.vst3").string());
}
} // namespace
} // namespace Varo::Testing
