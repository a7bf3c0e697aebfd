/*
 * Carries traffic between the plug-in and its editor view. Levels go from the audio thread into a
 * queue the view can read, each frame built on the last Learn outcome. Edits go the other way: the
 * controller's copy is set first, then the host is told through the component handler. The link
 * also remembers whether an editor scale was ever chosen.
 */
#include "gate/binding/gate_editor_link.h"

#include "gate/binding/gate_plugin.h"
#include "gate/editor/gate_lettering.h"
#include "gate/editor/gate_plug_view.h"
#include "host/host_context_menu.h"
#include "host/platform/module_resources.h"
#include "host/vst3/component_handler.h"

#include <cstring>
#include <exception>

namespace Varo
{
GateEditorLink::GateEditorLink(GatePlugin& plugin) : plugin(plugin) {}

Vst::IPlugView* GateEditorLink::CreateView(Vst::FIDString name)
{
  // "editor" is the view name VST 3 defines. Without a glyph atlas no view is made either.
  if (name == nullptr || std::strcmp(name, "editor") != 0 || Atlas() == nullptr)
  {
    return nullptr;
  }
  try
  {
    // The plug-in has several interface bases, so the cast goes through IAudioProcessor to say
    // which FUnknown is meant. The view gets a share in the plug-in because it works through this
    // link, which is a member of it.
    Vst::FUnknown* owner = static_cast<Vst::IAudioProcessor*>(&plugin);
    return MakeObject<GatePlugView>(*this, Ptr<Vst::FUnknown>::share(owner)).detach();
  }
  catch (const std::exception&)
  {
    // An exception mustn't cross into the host, so a failed construction becomes the same null
    // answer as an unknown name.
    return nullptr;
  }
}

const GlyphAtlas* GateEditorLink::Atlas() const
{
  return GateLettering(ModuleResources());
}

void GateEditorLink::SendLevels(const GateMeters& meters, std::int32_t samples, double sample_rate)
{
  // Starting from learned means a dropped frame can't lose a Learn outcome: the next one carries
  // it again.
  LevelFrame frame = learned;
  frame.input_db = static_cast<float>(meters.input_db);
  frame.output_db = static_cast<float>(meters.output_db);
  frame.gain_reduction_db = static_cast<float>(meters.gain_reduction_db);
  frame.detector_db = static_cast<float>(meters.detector_db);
  frame.state = meters.state;
  frame.sidechain_present = meters.sidechain_present;
  frame.samples = samples;
  frame.sample_rate = static_cast<float>(sample_rate);
  // A full queue (no editor open) drops the frame: the audio thread never waits.
  levels->Push(frame);
}

void GateEditorLink::LearnFinished(const LearnResult& result)
{
  learned.learn_found = true;
  learned.learn_floor_db = static_cast<float>(result.floor_db);
  learned.learn_set = result.outcome == LearnOutcome::set;
  learned.learn_threshold_db = static_cast<float>(result.threshold_db);
  // Two runs may find the same floor and threshold. The count still moves, say from 1 to 2, which
  // tells a new result from a repeated one.
  ++learned.learn_count;
}

double GateEditorLink::ParameterValue(int id) const
{
  return plugin.getParamNormalized(static_cast<Vst::ParamID>(id));
}

void GateEditorLink::BeginEdit(int id)
{
  if (plugin.component_handler)
  {
    plugin.component_handler->beginEdit(static_cast<Vst::ParamID>(id));
  }
}

void GateEditorLink::PerformEdit(int id, double normalized)
{
  // The controller holds the value the host is told, as for any edit.
  plugin.setParamNormalized(static_cast<Vst::ParamID>(id), normalized);
  // This call is what gets the edit to the audio side: setParamNormalized only stores it, and the
  // processor takes its changes from the host's parameter queues. With no handler the edit stays
  // in the controller.
  if (plugin.component_handler)
  {
    plugin.component_handler->performEdit(static_cast<Vst::ParamID>(id), normalized);
  }
}

void GateEditorLink::EndEdit(int id)
{
  if (plugin.component_handler)
  {
    plugin.component_handler->endEdit(static_cast<Vst::ParamID>(id));
  }
}

void GateEditorLink::PopupContextMenu(Vst::IPlugView& view, int id, int x, int y)
{
  PopupHostContextMenu(plugin.component_handler, view, static_cast<Vst::ParamID>(id), x, y);
}

std::optional<int> GateEditorLink::SavedScale() const
{
  // Until a scale is restored or saved the answer is empty, so the default in editor_state isn't
  // taken for the user's choice.
  return scale_chosen ? std::optional<int>(plugin.editor_state.scale_percent) : std::nullopt;
}

void GateEditorLink::SaveScale(int scale_percent)
{
  plugin.editor_state.scale_percent = scale_percent;
  scale_chosen = true;
}

} // namespace Varo
