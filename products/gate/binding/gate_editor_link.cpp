/*
 * Carries traffic between the gate's editor view, the plug-in and the host. The view reads values
 * and sends edits and menu requests through here, and an edit reaches both the controller and the
 * host. The editor's settings live here as well: RestoreSettings replaces them, SaveScale changes
 * one, and SaveSettings writes them out.
 */
#include "products/gate/binding/gate_editor_link.h"

#include "VaroGate/module_facts.h"
#include "base/presets/vst3_preset_file.h"
#include "plugin/binding/stream_bytes.h"
#include "plugin/platform/module_resources.h"
#include "products/gate/editor/gate_lettering.h"
#include "products/gate/editor/gate_plug_view.h"
#include "products/gate/parameters/gate_parameters.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace Varo
{
GateEditorLink::GateEditorLink(ProductPlugin& plugin, GateProcessor& processor) : plugin(plugin), processor(processor)
{
}

Vst::IPlugView* GateEditorLink::CreateView(Vst::FIDString name)
{
  // Without the lettering atlas the host gets null, just as it does for an unknown view name.
  if (name == nullptr || std::strcmp(name, "editor") != 0 || Atlas() == nullptr)
  {
    return nullptr;
  }
  try
  {
    Vst::FUnknown* owner = static_cast<Vst::IAudioProcessor*>(&plugin);
    // The view shares ownership of the plug-in, which in turn holds this link, so both outlive an
    // open view. Detaching hands the view's own reference to the host.
    return MakeObject<GatePlugView>(*this, Ptr<Vst::FUnknown>::share(owner)).detach();
  }
  catch (const std::exception&)
  {
    // An exception must not cross the plug-in interface into the host, so a failed construction
    // also ends in null.
    return nullptr;
  }
}

Vst::tresult GateEditorLink::RestoreSettings(Vst::IBStream& state)
{
  const ByteSource stream = StreamSource(state);
  // The reader returns nothing both for an empty stream and for a malformed one. The wrapper notes
  // whether any byte arrived, which tells the two apart below.
  bool delivered = false;
  const std::optional<GateEditorState> restored = ReadGateEditorState(
    [&](std::uint8_t* buffer, std::size_t count)
    {
      const std::size_t read = stream(buffer, count);
      delivered = delivered || read > 0;
      return read;
    });
  if (!restored)
  {
    // An empty state (a preset file's without the editor's) changes nothing.
    return delivered ? Vst::kResultFalse : Vst::kResultOk;
  }
  // Reached only after a complete read, so a failed restore leaves the earlier settings as they
  // were.
  settings = *restored;
  // Learn starts once, for the preset that asks; no save asks again.
  settings.start_learn = false;
  scale_chosen = true;
  // Asks the restored copy, because the flag in the settings has just been cleared. Without a host
  // handler no edit could be delivered, and the request is dropped.
  if (restored->start_learn && plugin.Host().Handler())
  {
    // As the user's click would: the host hands it to the processor.
    BeginEdit(gate_learn);
    // A value of 1 passes the 0.5 mark that GateProcessor::act tests. No edit back to 0 is needed
    // here, as the processor sends it when Learn finishes.
    PerformEdit(gate_learn, 1);
    EndEdit(gate_learn);
  }
  return Vst::kResultOk;
}

Vst::tresult GateEditorLink::SaveSettings(Vst::IBStream& state) const
{
  return WriteStream(state, GateEditorStateBytes(settings)) ? Vst::kResultOk : Vst::kResultFalse;
}

const GlyphAtlas* GateEditorLink::Atlas() const
{
  return GateLettering(ModuleResources());
}

double GateEditorLink::ParameterValue(int id) const
{
  return plugin.getParamNormalized(static_cast<Vst::ParamID>(id));
}

void GateEditorLink::BeginEdit(int id)
{
  plugin.Host().BeginEdit(static_cast<Vst::ParamID>(id));
}

void GateEditorLink::PerformEdit(int id, double normalized)
{
  // The controller holds the value the host is told, as for any edit.
  plugin.setParamNormalized(static_cast<Vst::ParamID>(id), normalized);
  plugin.Host().PerformEdit(static_cast<Vst::ParamID>(id), normalized);
}

void GateEditorLink::EndEdit(int id)
{
  plugin.Host().EndEdit(static_cast<Vst::ParamID>(id));
}

void GateEditorLink::PopupContextMenu(Vst::IPlugView& view, int id, int x, int y)
{
  plugin.Host().PopupContextMenu(view, static_cast<Vst::ParamID>(id), x, y);
}

std::optional<int> GateEditorLink::SavedScale() const
{
  // Until a scale has been chosen the answer is empty, whatever percentage the settings hold.
  return scale_chosen ? std::optional<int>(settings.scale_percent) : std::nullopt;
}

void GateEditorLink::SaveScale(int scale_percent)
{
  settings.scale_percent = scale_percent;
  scale_chosen = true;
}

GateUserPresetPlace GateEditorLink::UserPresets() const
{
  const bool windows = EditorWindow::IsPlatformType(Vst::kPlatformTypeHWND);
  // The variable may be unset, in which case getenv returns null; an empty string is passed on in
  // its place.
  const char* home = std::getenv(windows ? "USERPROFILE" : "HOME");
  const ModuleFacts& facts = Facts::VaroGate;
  return {UserPresetFolder(windows, home != nullptr ? home : "", facts.vendor, facts.name),
          PresetClassId(facts.class_id[0], facts.class_id[1], facts.class_id[2], facts.class_id[3])};
}
} // namespace Varo
