// A .vstpreset file read from arbitrary bytes: it is refused with a reason, or
// what it gave writes out and reads back the same, holds no more bytes than
// the file, and belongs to its own class only.
#include "fuzz/promise.h"

#include "base/presets/vst3_preset_file.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using namespace Varo;
  using Fuzzing::Require;
  const std::span<const std::uint8_t> bytes(data, size);
  const PresetReadResult read = ReadPresetFile(bytes);
  Require(read.preset.has_value() == read.error.empty(), "a refusal, and only a refusal, gives its reason");
  if (!read.preset)
  {
    return 0;
  }
  const PresetFile& preset = *read.preset;
  // Chunks may overlap; each lies after the header.
  Require(preset.component_state.size() <= size - preset_header_size, "the component state is of the file's bytes");
  Require(!preset.controller_state || preset.controller_state->size() <= size - preset_header_size,
          "the controller state is of the file's bytes");
  Require(preset.class_id.size() == preset_class_id_size, "the class ID has its 32 characters");
  Require(!preset.info || (IsUtf8(preset.info->name) && IsUtf8(preset.info->comment)), "meta information is UTF-8");
  Require(ReadPresetFile(bytes, preset.class_id).preset.has_value(), "a file is a preset of its own class");
  const std::string other = preset.class_id == std::string(preset_class_id_size, '0')
                              ? std::string(preset_class_id_size, '1')
                              : std::string(preset_class_id_size, '0');
  Require(!ReadPresetFile(bytes, other).preset, "a file is a preset of no other class");

  const PresetReadResult again = ReadPresetFile(PresetFileBytes(preset), preset.class_id);
  Require(again.preset.has_value(), "what was read writes out as a file that reads");
  Require(again.preset->component_state == preset.component_state, "the component state reads back");
  Require(again.preset->controller_state == preset.controller_state, "the controller state reads back");
  Require(again.preset->info.has_value() == preset.info.has_value(), "meta information is kept");
  Require(!preset.info ||
            (again.preset->info->name == preset.info->name && again.preset->info->comment == preset.info->comment),
          "the name and comment read back");
  return 0;
}
