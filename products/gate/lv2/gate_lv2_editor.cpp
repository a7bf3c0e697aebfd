/*
 * Joins an LV2 host's ports to the gate's editor view. Edits from the view go to the host as plain
 * values, and port values come back to the view normalised. Learn's outcome arrives through Show,
 * which records it in `learned`; Idle copies that record, adds the current meter values and pushes
 * the result as one frame into the queue the view is given.
 */
#include "products/gate/lv2/gate_lv2_editor.h"

#include "plugin/platform/editor_window.h"
#include "plugin/platform/module_resources.h"
#include "products/gate/binding/gate_editor_link.h"
#include "products/gate/editor/gate_lettering.h"
#include "products/gate/parameters/gate_parameters.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
GateLv2Editor::GateLv2Editor(Lv2EditorHost& host) : host(host) {}

GateLv2Editor::~GateLv2Editor()
{
  if (view)
  {
    view->removed();
  }
}

const GlyphAtlas* GateLv2Editor::Atlas() const
{
  return GateLettering(ModuleResources());
}

bool GateLv2Editor::Open(void* parent, Vst::IPlugFrame& frame)
{
  // Checked before the view is made, so that a failure here leaves `view` null, which Size and the
  // destructor allow for.
  if (Atlas() == nullptr)
  {
    return false;
  }
  // GateViewClient is a private base, so the conversion must be made here, inside the class.
  view = MakeObject<GatePlugView>(static_cast<GateViewClient&>(*this));
  view->setFrame(&frame);
  return view->attached(parent, EditorWindow::PlatformType()) == Vst::kResultOk;
}

Vst::ViewRect GateLv2Editor::Size() const
{
  Vst::ViewRect size{};
  if (view)
  {
    view->getSize(&size);
  }
  return size;
}

double GateLv2Editor::ParameterValue(int id) const
{
  const auto parameter = static_cast<std::uint32_t>(id);
  // An ID that is no control, such as a meter's, reads as 0.
  return host.Table().IsControl(parameter) ? host.Table().Controls()[parameter].normalized(host.Value(parameter)) : 0;
}

void GateLv2Editor::BeginEdit(int id)
{
  host.Touch(static_cast<std::uint32_t>(id), true);
}

void GateLv2Editor::PerformEdit(int id, double normalized)
{
  const auto parameter = static_cast<std::uint32_t>(id);
  if (host.Table().IsControl(parameter))
  {
    host.Write(parameter, host.Table().Controls()[parameter].plain(normalized));
  }
}

void GateLv2Editor::EndEdit(int id)
{
  host.Touch(static_cast<std::uint32_t>(id), false);
}

GateUserPresetPlace GateLv2Editor::UserPresets() const
{
  return GateUserPresets();
}

// LV2 hosts have no menu for a parameter to offer.
void GateLv2Editor::PopupContextMenu(Vst::IPlugView&, int, int, int) {}

void GateLv2Editor::Show(std::uint32_t id)
{
  // Learn has finished when its outcome turns from none to one: with the
  // threshold it set, which the editor makes an edit of.
  if (id != gate_learn_meter)
  {
    return;
  }
  const bool finished = host.Value(gate_learn_meter) > 0.5;
  // Only the change from none counts: a meter shown again at the same outcome adds nothing, and
  // its return to 0 readies the next count.
  if (finished && !learn_outcome)
  {
    // The meter reads 1 for a threshold set and 2 for no quiet passage.
    learned.learn_set = host.Value(gate_learn_meter) < 1.5;
    learned.learn_threshold_db = static_cast<float>(host.Value(gate_threshold));
    ++learned.learn_count;
  }
  learn_outcome = finished;
}

void GateLv2Editor::Idle()
{
  // One frame per refresh, as long as the time since the last one.
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - last_frame).count();
  last_frame = now;
  const double rate = host.SampleRate() > 0 ? host.SampleRate() : 48000.0;
  // Starting from `learned` repeats Learn's last outcome in each frame.
  LevelFrame frame = learned;
  frame.input_db = static_cast<float>(host.Value(gate_input_meter));
  frame.output_db = static_cast<float>(host.Value(gate_output_meter));
  frame.gain_reduction_db = static_cast<float>(host.Value(gate_gain_reduction_meter));
  frame.detector_db = frame.input_db;
  const double state = host.Value(gate_state_meter);
  // Cuts halfway between the list's positions 0, 1 and 2.
  frame.state = state < 0.5 ? GateState::closed : state < 1.5 ? GateState::hold : GateState::open;
  frame.sidechain_present = host.Value(gate_sidechain_meter) > 0.5;
  frame.sample_rate = static_cast<float>(rate);
  // A sixtieth of a second at 48 kHz gives 800 samples; the clamp keeps at least 1 and at most
  // 1048576.
  frame.samples = static_cast<std::int32_t>(std::clamp(std::lround(seconds * rate), 1L, 1L << 20));
  levels->Push(frame);
}

std::unique_ptr<Lv2Editor> MakeGateLv2Editor(Lv2EditorHost& host)
{
  return std::make_unique<GateLv2Editor>(host);
}
} // namespace Varo
