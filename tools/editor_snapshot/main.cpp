// Opens the editor of a built VST 3 module in a window of a private X server,
// through the module's editor view exactly as a Linux host would, and saves
// what the window shows as a PNG, optionally with a saved state restored first.
//   editor_snapshot MODULE.so OUTPUT.png [STATE]
#include "tools/view_host/linux/editor_snapshot.h"
#include "tools/view_host/linux/loaded_module.h"

#include "hostlib/memory_stream.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Varo
{
namespace
{
// The plug-in is terminated however the snapshot ends.
class Initialized
{
public:
  explicit Initialized(Ptr<Vst::IComponent> component) : component(std::move(component))
  {
    if (!this->component || this->component->initialize(nullptr) != Vst::kResultOk)
    {
      throw std::runtime_error("the module made no working plug-in");
    }
  }
  ~Initialized() { component->terminate(); }
  Initialized(const Initialized&) = delete;
  Initialized& operator=(const Initialized&) = delete;

  const Ptr<Vst::IComponent> component;
};

// Every reference to the plug-in goes before the module is unloaded.
void Snapshot(LoadedModule& module, Display* display, const std::string& output, const std::string& state_file)
{
  const Initialized plugin(module.CreateFirstClass());
  const Ptr<Vst::IEditController> controller = plugin.component.query<Vst::IEditController>();
  if (!controller)
  {
    throw std::runtime_error("the plug-in has no X11 editor view");
  }
  if (!state_file.empty())
  {
    std::ifstream file(state_file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes));
    if (!file || controller->setState(stream.get()) != Vst::kResultOk)
    {
      throw std::runtime_error("the plug-in did not take the state in " + state_file);
    }
  }
  SnapshotEditor(*controller, display, output);
}
} // namespace
} // namespace Varo

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4)
  {
    std::cerr << "usage: editor_snapshot MODULE.so OUTPUT.png [STATE]\n";
    return 2;
  }
  return Varo::RunOnVirtualDisplay("editor_snapshot", 640, 480,
                                   [&](Display* display)
                                   {
                                     std::string error;
                                     const std::unique_ptr<Varo::LoadedModule> module =
                                       Varo::LoadedModule::Load(argv[1], error);
                                     if (!module)
                                     {
                                       throw std::runtime_error(error);
                                     }
                                     Varo::Snapshot(*module, display, argv[2], argc == 4 ? argv[3] : "");
                                   });
}
