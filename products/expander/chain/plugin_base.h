#pragma once

#include "products/expander/chain/plugin_host.h"
#include "products/expander/chain/plugin_mutex.h"
#include "products/expander/parameters/parameter.h"
#include "products/expander/parameters/preset.h"
#include "ui/controls/editor.h"
#include "ui/controls/editor_host.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Varo
{
// The host-independent part of a plug-in: parameter records, presets, the
// plug-in mutex, and the three operations a concrete plug-in provides. The
// mutex is re-entrant because edits, restores and processing take it and then
// call ApplyParam, which takes it again on the same thread.
class PluginBase : public EditorHost
{
public:
  PluginBase(const char* channel_io, int parameter_count, int preset_count, int latency);
  PluginBase(const PluginBase&) = delete;
  PluginBase& operator=(const PluginBase&) = delete;
  virtual ~PluginBase();

  // Called after the sampling rate changed: filters' rates and coefficients.
  virtual void ApplySampleRate() = 0;
  // Called when processing is set up, before any block: blocks will be at
  // most `frames` long. Whatever a block needs is sized here, not on the
  // audio thread.
  virtual void ApplyBlockSize(int32_t frames);
  // Called after the value of parameter `index` changed.
  virtual void ApplyParam(int index) = 0;
  // Called before an edit from the editor sets parameter `index` to `plain`,
  // without the mutex: costly work for the new value done here keeps the
  // audio thread from waiting on it. ApplyParam must still give the same
  // result when it is not called or when other values changed meanwhile.
  virtual void PrepareParam(int index, double plain);
  // Processes one block of channel arrays, `frames` long.
  virtual void ProcessAudio(const double* const* inputs, double** outputs, int32_t frames) = 0;
  virtual void OnActivate(bool active);

  PluginMutex& Mutex() { return mutex; }

  int ParameterCount() const { return static_cast<int>(parameters.size()); }
  // The parameter of `index`, or null when there is none.
  Parameter* GetParam(int index);
  const Parameter* GetParam(int index) const;

  double SampleRate() const { return sample_rate.load(std::memory_order_relaxed); }
  void SetSampleRate(double rate) { sample_rate.store(rate, std::memory_order_relaxed); }
  const std::string& ChannelIo() const { return channel_io; }
  int Latency() const { return latency; }

  void SetHost(PluginHost* new_host) { host = new_host; }

  // What the editor's gestures do.
  void BeginEdit(int index) override;
  void EndEdit(int index) override;
  void SetParamFromEditor(int index, double normalized) override;
  void PopupContextMenu(int index, int x, int y) override;

  // Takes over the editor and sets its controls from the current values.
  void AdoptEditor(std::unique_ptr<Editor> new_editor);
  // The editor, built by BuildEditor when it is first asked for: decoding
  // its images is work for a host that opens a view, not for every instance.
  Editor* GetEditor();

  // Moves the editor's knobs for a value set from the plug-in side.
  void ShowParamValue(int index, double value, bool normalized);
  void ShowAllParamValues();

  // The parameter block: each plain value as a little-endian double.
  bool SerializeParams(std::vector<uint8_t>& buffer);
  size_t UnserializeParams(const std::vector<uint8_t>& buffer, size_t start);
  // How many restores, of a state or a preset, have changed any value so far:
  // a binding compares it around a restore to tell the host to read again.
  uint64_t RestoresThatChanged() const { return restores_that_changed.load(std::memory_order_relaxed); }

  void StoreDefaultPreset();
  bool RestorePreset(int index);
  int PresetCount() const { return static_cast<int>(presets.size()); }
  // The name of preset `index`, or null when there is none.
  const char* PresetName(int index) const;

protected:
  // The editor of a plug-in that has one.
  virtual std::unique_ptr<Editor> BuildEditor() { return nullptr; }

private:
  PluginMutex mutex;
  std::vector<Parameter> parameters;
  std::vector<Preset> presets;
  std::string channel_io;
  int latency;
  std::atomic<double> sample_rate = 44100.0;
  std::atomic<uint64_t> restores_that_changed = 0;
  PluginHost* host = nullptr;
  std::unique_ptr<Editor> editor;
  // The editor once it shows values: the audio thread reads it to move knobs.
  std::atomic<Editor*> shown_editor = nullptr;
  std::mutex editor_building;
  bool editor_asked = false;
};
} // namespace Varo
