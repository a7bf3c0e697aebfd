#pragma once

// Just enough of an LV2 host, through lilv, to run a plug-in as hosts do:
// the URID map it requires, the block-length options, control ports set by
// symbol, empty atom sequences for its UI ports, and its saved state. The
// peer benchmark runs LSP's installed gates with it, the tests our bundles.
#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Varo
{
// Built where Debian's liblilv-dev is (scripts/setup lv2).
// URIs numbered in the order they are first asked for. Plug-ins map theirs
// while they are instantiated, off the timed blocks.
class UridMap
{
public:
  UridMap();

  UridMap(const UridMap&) = delete;
  UridMap& operator=(const UridMap&) = delete;

  LV2_URID Map(const char* uri);
  const char* Unmap(LV2_URID urid) const;

  LV2_URID_Map* map() { return &map_feature; }
  LV2_URID_Unmap* unmap() { return &unmap_feature; }

private:
  std::vector<std::unique_ptr<std::string>> uris;
  LV2_URID_Map map_feature;
  LV2_URID_Unmap unmap_feature;
};

// Every installed bundle, read once, as a host scans at start.
class Lv2World
{
public:
  Lv2World();
  // The bundles in the folders of `path` alone (as LV2_PATH lists them).
  explicit Lv2World(const std::string& path);
  ~Lv2World();

  Lv2World(const Lv2World&) = delete;
  Lv2World& operator=(const Lv2World&) = delete;

  // Throws std::runtime_error when no installed plug-in has `uri`.
  const LilvPlugin* Plugin(const std::string& uri) const;

  LilvWorld* world() const { return lilv_world; }
  // Every plug-in found.
  const LilvPlugins* plugins() const { return lilv_world_get_all_plugins(lilv_world); }
  UridMap& urids() { return urid_map; }

  LilvNode* audio_port = nullptr;
  LilvNode* control_port = nullptr;
  LilvNode* atom_port = nullptr;
  LilvNode* input_port = nullptr;
  LilvNode* output_port = nullptr;

private:
  void MakeNodes();

  LilvWorld* lilv_world = nullptr;
  UridMap urid_map;
};

// One instance of a plug-in, every port connected: controls at their
// defaults until set, audio ports at each block.
class Lv2Instance
{
public:
  // Instantiates the plug-in of `uri` for `max_block` frames at most.
  // Throws std::runtime_error when it is not installed or refuses.
  Lv2Instance(Lv2World& world, const std::string& uri, double sample_rate, std::int32_t max_block);
  ~Lv2Instance();

  Lv2Instance(const Lv2Instance&) = delete;
  Lv2Instance& operator=(const Lv2Instance&) = delete;

  // The control port of `symbol`; throws std::runtime_error for none.
  void Set(const std::string& symbol, float value);
  float Get(const std::string& symbol) const;
  bool HasControl(const std::string& symbol) const;

  // The plug-in's state as a host saves it, port values included, and back.
  // The caller frees what Save returns (lilv_state_free).
  LilvState* Save();
  void Restore(const LilvState* state);
  // What the plug-in's state interface stores under `key`, or nothing; and
  // a restore through it of `bytes` under `key` as a chunk, the ports left
  // as they are.
  std::vector<std::uint8_t> StoredBytes(const std::string& key);
  void RestoreStored(const std::string& key, const std::vector<std::uint8_t>& bytes);

  void Activate();
  // One block of `frames`: a pointer for every audio input and output, in
  // port order. Allocates nothing.
  void Run(std::uint32_t frames, const float* const* inputs, float* const* outputs);

  std::size_t input_count() const { return audio_inputs.size(); }
  std::size_t output_count() const { return audio_outputs.size(); }
  const std::string& binary_path() const { return binary; }

private:
  struct Control
  {
    std::string symbol;
    std::uint32_t index = 0;
    float value = 0;
  };
  std::size_t ControlIndex(const std::string& symbol) const;
  static const void* PortValue(const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type);
  static void SetPortValue(const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type);

  std::vector<Control> controls;
  std::vector<std::uint32_t> audio_inputs;
  std::vector<std::uint32_t> audio_outputs;
  // Atom ports: an empty sequence in, room for one out, reset every block.
  std::vector<std::uint32_t> atom_inputs;
  std::vector<std::uint32_t> atom_outputs;
  std::vector<std::vector<std::uint64_t>> atom_buffers;
  std::vector<LV2_Options_Option> options;
  std::int32_t block_length = 0;
  std::int32_t min_block_length = 1;
  float rate = 0;
  LV2_Feature map_feature{};
  LV2_Feature unmap_feature{};
  LV2_Feature options_feature{};
  LV2_Feature bounded_feature{};
  std::vector<const LV2_Feature*> features;
  LV2_URID sequence_type = 0;
  LV2_URID chunk_type = 0;
  Lv2World& world;
  const LilvPlugin* plugin = nullptr;
  LV2_URID float_type = 0;
  LilvInstance* instance = nullptr;
  bool active = false;
  std::string binary;
};
} // namespace Varo
