/*
 * Saves and restores the parameter block and then the bypass flag, holding the plug-in's mutex
 * throughout so that both belong to one moment.
 */
#include "plugin_state.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Varo
{
Vst::tresult WritePluginState(PluginBase& plugin, const std::atomic<bool>& bypass, Vst::IBStream& stream)
{
  std::lock_guard lock(plugin.Mutex());
  std::vector<uint8_t> block;
  plugin.SerializeParams(block);
  stream.write(block.data(), static_cast<Vst::int32>(block.size()), nullptr);
  const uint8_t flag[4] = {bypass.load() ? uint8_t{1} : uint8_t{0}, 0, 0, 0};
  stream.write(const_cast<uint8_t*>(flag), 4, nullptr);
  return Vst::kResultOk;
}

Vst::tresult ReadPluginState(PluginBase& plugin, std::atomic<bool>& bypass, Vst::IBStream& stream)
{
  std::lock_guard lock(plugin.Mutex());
  // Bytes the stream does not deliver keep the current values.
  std::vector<uint8_t> block;
  // Serialising first also gives the block its size, which is the number of bytes asked of the
  // stream.
  plugin.SerializeParams(block);
  stream.read(block.data(), static_cast<Vst::int32>(block.size()), nullptr);
  plugin.UnserializeParams(block, 0);

  uint8_t flag[4] = {};
  if (stream.read(flag, 4, nullptr) != Vst::kResultOk)
  {
    return Vst::kResultFalse;
  }
  // The lowest byte comes first: 1, 0, 0, 0 reads as 1. Any value but zero turns bypass on.
  const uint32_t value = flag[0] | (flag[1] << 8) | (flag[2] << 16) | (static_cast<uint32_t>(flag[3]) << 24);
  bypass = value != 0;
  plugin.ShowAllParamValues();
  return Vst::kResultOk;
}
} // namespace Varo
