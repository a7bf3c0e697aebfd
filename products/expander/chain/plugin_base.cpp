/*
 * Keeps the parameter values, presets and editor of a plug-in, with a re-entrant mutex around
 * changes of value. An editor edit or a restore first stores the value and then calls ApplyParam
 * under that mutex, so the concrete plug-in can read it back from the parameter. Knobs are moved
 * through an atomic pointer that stays null until an editor is adopted.
 */
#include "products/expander/chain/plugin_base.h"

#include "products/expander/parameters/state_layout.h"

#include <bit>
#include <cmath>

namespace Varo
{
PluginBase::PluginBase(const char* channel_io, int parameter_count, int preset_count, int latency)
  : parameters(static_cast<size_t>(parameter_count)), presets(static_cast<size_t>(preset_count)),
    channel_io(channel_io), latency(latency)
{
}

PluginBase::~PluginBase() = default;

void PluginBase::ApplyBlockSize(int32_t) {}

void PluginBase::PrepareParam(int, double) {}

void PluginBase::OnActivate(bool)
{
  // Taken and released at once: the call returns only after a section that another thread holds
  // has ended.
  std::lock_guard lock(mutex);
}

Parameter* PluginBase::GetParam(int index)
{
  return index >= 0 && index < ParameterCount() ? &parameters[static_cast<size_t>(index)] : nullptr;
}

const Parameter* PluginBase::GetParam(int index) const
{
  return index >= 0 && index < ParameterCount() ? &parameters[static_cast<size_t>(index)] : nullptr;
}

void PluginBase::BeginEdit(int index)
{
  if (host != nullptr)
  {
    host->BeginEdit(index);
  }
}

void PluginBase::EndEdit(int index)
{
  if (host != nullptr)
  {
    host->EndEdit(index);
  }
}

void PluginBase::SetParamFromEditor(int index, double normalized)
{
  Parameter* parameter = GetParam(index);
  if (parameter == nullptr)
  {
    return;
  }
  // The parameter still holds its old value here, so the new one has to be passed along.
  PrepareParam(index, parameter->StoredPlainOf(normalized));
  std::lock_guard lock(mutex);
  parameter->PlainFromNormalized(normalized);
  if (host != nullptr)
  {
    host->PerformEdit(index, normalized);
  }
  // Comes after the store, because ApplyParam gets only the index and looks the value up itself.
  ApplyParam(index);
}

void PluginBase::PopupContextMenu(int index, int x, int y)
{
  if (host != nullptr)
  {
    host->PopupContextMenu(index, x, y);
  }
}

void PluginBase::ShowParamValue(int index, double value, bool normalized)
{
  const Parameter* parameter = GetParam(index);
  if (parameter == nullptr)
  {
    return;
  }
  Editor* shown_on = shown_editor.load(std::memory_order_acquire);
  if (shown_on == nullptr)
  {
    return;
  }
  double shown = normalized ? value : parameter->NormalizedFromPlain(value);
  // A knob cannot show NaN; it shows the value the parameter holds instead.
  if (!std::isfinite(shown))
  {
    shown = parameter->NormalizedFromPlain();
  }
  shown_on->SetParameterFromPlug(index, shown);
}

Editor* PluginBase::GetEditor()
{
  // A lock of its own: the audio thread never waits while images decode.
  std::lock_guard building(editor_building);
  // The flag is set before building, so a build that gives null is not tried again and later calls
  // return null too.
  if (!editor_asked)
  {
    editor_asked = true;
    if (std::unique_ptr<Editor> built = BuildEditor())
    {
      AdoptEditor(std::move(built));
    }
  }
  return editor.get();
}

void PluginBase::AdoptEditor(std::unique_ptr<Editor> new_editor)
{
  std::lock_guard lock(mutex);
  // The assignment below destroys the previous editor; a load made from here on gets null until
  // the new one is in place.
  shown_editor.store(nullptr, std::memory_order_release);
  editor = std::move(new_editor);
  shown_editor.store(editor.get(), std::memory_order_release);
  for (int index = 0; index < ParameterCount(); ++index)
  {
    ShowParamValue(index, parameters[static_cast<size_t>(index)].NormalizedFromPlain(), true);
  }
}

void PluginBase::ShowAllParamValues()
{
  for (int index = 0; index < ParameterCount(); ++index)
  {
    ShowParamValue(index, parameters[static_cast<size_t>(index)].Value(), false);
  }
}

bool PluginBase::SerializeParams(std::vector<uint8_t>& buffer)
{
  std::lock_guard lock(mutex);
  for (const Parameter& parameter : parameters)
  {
    // Appends without clearing, so a caller can put data of its own in front; five parameters add
    // 40 bytes.
    StateLayout::AppendValue(buffer, parameter.Value());
  }
  return true;
}

size_t PluginBase::UnserializeParams(const std::vector<uint8_t>& buffer, size_t start)
{
  std::lock_guard lock(mutex);
  size_t position = start;
  bool changed = false;
  for (Parameter& parameter : parameters)
  {
    // The buffer must hold a value for every parameter from `start` on; its size is not tested
    // here.
    const double value = StateLayout::ReadValue(buffer.data() + position);
    position += StateLayout::value_size;
    // NaN would pass the range limit and reach the filters.
    const double restored = std::isnan(value) ? parameter.Default() : parameter.Clamp(value);
    // Compared after clamping, so an out-of-range value that lands on the one already held is no
    // change. Comparing bits makes 0.0 and -0.0 differ.
    changed = changed || std::bit_cast<uint64_t>(restored) != std::bit_cast<uint64_t>(parameter.Value());
    parameter.Set(restored);
  }
  if (changed)
  {
    ++restores_that_changed;
  }
  // A second loop, so that ApplyParam finds the whole restored set whichever parameter it reads.
  // It runs even when nothing changed.
  for (int index = 0; index < ParameterCount(); ++index)
  {
    ApplyParam(index);
  }
  return position;
}

void PluginBase::StoreDefaultPreset()
{
  for (Preset& preset : presets)
  {
    // Fills the first free slot with the current values, so the parameters must be defined before;
    // with no slot free, nothing happens.
    if (!preset.initialized)
    {
      preset.initialized = true;
      preset.name.assign(1, '-');
      preset.chunk.clear();
      SerializeParams(preset.chunk);
      return;
    }
  }
}

bool PluginBase::RestorePreset(int index)
{
  if (index < 0 || index >= PresetCount())
  {
    return false;
  }
  // Held over both calls below, so the knobs show the values of this restore; UnserializeParams
  // takes it again on the same thread.
  std::lock_guard lock(mutex);
  const Preset& preset = presets[static_cast<size_t>(index)];
  if (!preset.initialized)
  {
    return false;
  }
  UnserializeParams(preset.chunk, 0);
  ShowAllParamValues();
  return true;
}

const char* PluginBase::PresetName(int index) const
{
  return index >= 0 && index < PresetCount() ? presets[static_cast<size_t>(index)].name.c_str() : nullptr;
}
} // namespace Varo
