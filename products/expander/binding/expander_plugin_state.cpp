/*
 * Moves the plug-in's state between memory and the host's streams: the serialized parameter block
 * first, the bypass flag right behind it. The writer takes the plug-in mutex itself, while the two
 * readers count on the caller's lock.
 */
#include "products/expander/binding/expander_plugin_state.h"

#include "products/expander/parameters/state_layout.h"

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
  std::vector<uint8_t> flag;
  StateLayout::AppendFlag(flag, bypass.load());
  stream.write(flag.data(), static_cast<Vst::int32>(flag.size()), nullptr);
  return Vst::kResultOk;
}

Vst::tresult ReadPluginState(PluginBase& plugin, std::atomic<bool>& bypass, Vst::IBStream& stream)
{
  // Bytes the stream does not deliver keep the current values.
  std::vector<uint8_t> block;
  // This also sets how many bytes are asked for.
  plugin.SerializeParams(block);
  stream.read(block.data(), static_cast<Vst::int32>(block.size()), nullptr);
  // Applied before the flag is read, so a failure below leaves the new parameters in place beside
  // the old bypass.
  plugin.UnserializeParams(block, 0);

  uint8_t flag[StateLayout::flag_size] = {};
  if (stream.read(flag, static_cast<Vst::int32>(sizeof flag), nullptr) != Vst::kResultOk)
  {
    return Vst::kResultFalse;
  }
  bypass = StateLayout::ReadFlag(flag);
  plugin.ShowAllParamValues();
  return Vst::kResultOk;
}

Vst::tresult ReadComponentState(PluginBase& plugin, std::atomic<bool>& bypass, Vst::IBStream& stream)
{
  // The current state underneath, in case a stream reports success without
  // counting what it delivered.
  std::vector<uint8_t> bytes;
  plugin.SerializeParams(bytes);
  StateLayout::AppendFlag(bytes, bypass.load());
  const auto size = static_cast<Vst::int32>(bytes.size());
  Vst::int32 delivered = -1;
  // For a state of 44 bytes, a count of 44 or an untouched -1 goes on, and a count of 20 leaves
  // everything as it is.
  if (stream.read(bytes.data(), size, &delivered) != Vst::kResultOk || (delivered != -1 && delivered != size))
  {
    return Vst::kResultOk;
  }
  plugin.UnserializeParams(bytes, 0);
  bypass = StateLayout::ReadFlag(bytes.data() + StateLayout::BlockSize(plugin.ParameterCount()));
  plugin.ShowAllParamValues();
  return Vst::kResultOk;
}
} // namespace Varo
