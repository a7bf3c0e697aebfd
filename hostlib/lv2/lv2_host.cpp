/*
 * Loads LV2 plug-ins through lilv and runs them without a UI. A world finds the installed plug-ins
 * and holds the nodes that classify ports; an instance borrows the world and its URI map, so the
 * world must outlive it. The instance's constructor builds the host features, instantiates the
 * plug-in, sorts its ports and connects control and atom buffers, while Run connects the audio
 * ports anew. Activate has to come before Run. State travels either through lilv or, for one key,
 * directly through the plug-in's state interface.
 */
#include "hostlib/lv2/lv2_host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Varo
{
namespace
{
// Bytes of each atom buffer: plenty for what a plug-in tells an absent UI.
constexpr std::size_t atom_capacity = 8192;

LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri)
{
  return static_cast<UridMap*>(handle)->Map(uri);
}

const char* UnmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
  return static_cast<const UridMap*>(handle)->Unmap(urid);
}
} // namespace

// Both features carry `this` as their handle, so the map must keep its address for as long as a
// plug-in may use them.
UridMap::UridMap() : map_feature{this, MapUri}, unmap_feature{this, UnmapUrid} {}

// A URID is the position in the list plus one, because LV2 reserves 0: the first URI gets 1, the
// second 2, and a URI seen before gets its old number back. The strings sit behind pointers, so
// text handed out by Unmap stays put when the list grows.
LV2_URID UridMap::Map(const char* uri)
{
  for (std::size_t index = 0; index < uris.size(); ++index)
  {
    if (*uris[index] == uri)
    {
      return static_cast<LV2_URID>(index + 1);
    }
  }
  uris.push_back(std::make_unique<std::string>(uri));
  return static_cast<LV2_URID>(uris.size());
}

const char* UridMap::Unmap(LV2_URID urid) const
{
  // 0 and numbers not handed out yet give null.
  return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

Lv2World::Lv2World() : lilv_world(lilv_world_new())
{
  lilv_world_load_all(lilv_world);
  MakeNodes();
}

Lv2World::Lv2World(const std::string& path) : lilv_world(lilv_world_new())
{
  LilvNode* folders = lilv_new_string(lilv_world, path.c_str());
  // Has to be set before lilv_world_load_all, which searches the folders named here.
  lilv_world_set_option(lilv_world, LILV_OPTION_LV2_PATH, folders);
  lilv_node_free(folders);
  lilv_world_load_all(lilv_world);
  MakeNodes();
}

void Lv2World::MakeNodes()
{
  audio_port = lilv_new_uri(lilv_world, LILV_URI_AUDIO_PORT);
  control_port = lilv_new_uri(lilv_world, LILV_URI_CONTROL_PORT);
  atom_port = lilv_new_uri(lilv_world, LV2_ATOM__AtomPort);
  input_port = lilv_new_uri(lilv_world, LILV_URI_INPUT_PORT);
  output_port = lilv_new_uri(lilv_world, LILV_URI_OUTPUT_PORT);
}

Lv2World::~Lv2World()
{
  // The nodes were made from the world, so they are freed before it.
  for (LilvNode* node : {audio_port, control_port, atom_port, input_port, output_port})
  {
    lilv_node_free(node);
  }
  lilv_world_free(lilv_world);
}

const LilvPlugin* Lv2World::Plugin(const std::string& uri) const
{
  LilvNode* node = lilv_new_uri(lilv_world, uri.c_str());
  // The node serves the lookup alone; the plug-in found belongs to the world and is not freed by
  // the caller.
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilv_world), node);
  lilv_node_free(node);
  if (plugin == nullptr)
  {
    throw std::runtime_error("The LV2 plug-in " + uri + " is not installed (scripts/setup bench installs it)");
  }
  return plugin;
}

Lv2Instance::Lv2Instance(Lv2World& world, const std::string& uri, double sample_rate, std::int32_t max_block)
  : block_length(max_block), rate(static_cast<float>(sample_rate)), world(world), plugin(world.Plugin(uri))
{
  UridMap& urids = world.urids();
  sequence_type = urids.Map(LV2_ATOM__Sequence);
  chunk_type = urids.Map(LV2_ATOM__Chunk);

  const LV2_URID int_type = urids.Map(LV2_ATOM__Int);
  float_type = urids.Map(LV2_ATOM__Float);
  // An option holds only the address of its value. That is why block length and rate are members
  // and not locals: the addresses must stay valid while the plug-in lives.
  const auto option = [](LV2_URID key, LV2_URID type, std::uint32_t size, const void* value)
  { return LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, key, size, type, value}; };
  // Maximum and nominal length are both the announced block length. The zeroed entry ends the
  // list.
  options = {option(urids.Map(LV2_BUF_SIZE__maxBlockLength), int_type, sizeof(block_length), &block_length),
             option(urids.Map(LV2_BUF_SIZE__nominalBlockLength), int_type, sizeof(block_length), &block_length),
             option(urids.Map(LV2_BUF_SIZE__minBlockLength), int_type, sizeof(min_block_length), &min_block_length),
             option(urids.Map(LV2_PARAMETERS__sampleRate), float_type, sizeof(rate), &rate),
             LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  map_feature = {LV2_URID__map, urids.map()};
  unmap_feature = {LV2_URID__unmap, urids.unmap()};
  options_feature = {LV2_OPTIONS__options, options.data()};
  bounded_feature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
  // Null ends the list. It is kept as a member because saving and restoring state pass the same
  // features again.
  features = {&map_feature, &unmap_feature, &options_feature, &bounded_feature, nullptr};

  instance = lilv_plugin_instantiate(plugin, sample_rate, features.data());
  if (instance == nullptr)
  {
    throw std::runtime_error("The LV2 plug-in " + uri + " refused to be instantiated");
  }
  // The parsed path is allocated by lilv, so it is copied and then given back with lilv_free.
  char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_library_uri(plugin)), nullptr);
  binary = path != nullptr ? path : "";
  lilv_free(path);

  const std::uint32_t port_count = lilv_plugin_get_num_ports(plugin);
  std::vector<float> defaults(port_count);
  lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
  for (std::uint32_t index = 0; index < port_count; ++index)
  {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    const bool input = lilv_port_is_a(plugin, port, world.input_port);
    if (lilv_port_is_a(plugin, port, world.control_port))
    {
      // lilv reports a port without a default as NaN; such a control starts at 0.
      const float value = std::isnan(defaults[index]) ? 0.0f : defaults[index];
      // The direction is not looked at, so control outputs are listed too and Get can read what
      // the plug-in writes there.
      controls.push_back({lilv_node_as_string(lilv_port_get_symbol(plugin, port)), index, value});
    }
    else if (lilv_port_is_a(plugin, port, world.audio_port))
    {
      (input ? audio_inputs : audio_outputs).push_back(index);
    }
    else if (lilv_port_is_a(plugin, port, world.atom_port))
    {
      (input ? atom_inputs : atom_outputs).push_back(index);
    }
    else
    {
      // The destructor does not run when a constructor throws, so the instance is freed by hand.
      lilv_instance_free(instance);
      throw std::runtime_error("The LV2 plug-in " + uri + " has a port of a kind this host does not offer");
    }
  }
  // Connected only now that the vector holding the values keeps its place.
  for (Control& control : controls)
  {
    lilv_instance_connect_port(instance, control.index, &control.value);
  }
  for (std::uint32_t index : atom_inputs)
  {
    // Counted in 64-bit words, 8192 / 8 = 1024, which suits the 8-byte alignment atoms need.
    auto& buffer = atom_buffers.emplace_back(atom_capacity / sizeof(std::uint64_t));
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
    // An atom's size leaves out its own header, so a size of just the body header means a sequence
    // without events. Run does not touch these input buffers again.
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->atom.type = sequence_type;
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    lilv_instance_connect_port(instance, index, buffer.data());
  }
  for (std::uint32_t index : atom_outputs)
  {
    // Output buffers are added after the input ones, an order Run relies on to find them.
    lilv_instance_connect_port(instance, index,
                               atom_buffers.emplace_back(atom_capacity / sizeof(std::uint64_t)).data());
  }
}

Lv2Instance::~Lv2Instance()
{
  // LV2 allows deactivate only on an activated instance.
  if (active)
  {
    lilv_instance_deactivate(instance);
  }
  lilv_instance_free(instance);
}

// Throws for an unknown symbol; HasControl asks the same question without throwing.
std::size_t Lv2Instance::ControlIndex(const std::string& symbol) const
{
  for (std::size_t index = 0; index < controls.size(); ++index)
  {
    if (controls[index].symbol == symbol)
    {
      return index;
    }
  }
  throw std::runtime_error("The LV2 plug-in has no control port \"" + symbol + "\"");
}

void Lv2Instance::Set(const std::string& symbol, float value)
{
  // This is the variable the port is connected to, so the plug-in sees the new value at its next
  // run.
  controls[ControlIndex(symbol)].value = value;
}

float Lv2Instance::Get(const std::string& symbol) const
{
  return controls[ControlIndex(symbol)].value;
}

bool Lv2Instance::HasControl(const std::string& symbol) const
{
  for (const Control& control : controls)
  {
    if (control.symbol == symbol)
    {
      return true;
    }
  }
  return false;
}

// lilv calls this while saving, with the instance from Save as `self`. It answers with the address
// of the live control value, not a copy.
const void* Lv2Instance::PortValue(const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type)
{
  auto& instance = *static_cast<Lv2Instance*>(self);
  Control& control = instance.controls[instance.ControlIndex(symbol)];
  *size = sizeof(float);
  *type = instance.float_type;
  return &control.value;
}

void Lv2Instance::SetPortValue(const char* symbol, void* self, const void* value, std::uint32_t size,
                               std::uint32_t type)
{
  auto& instance = *static_cast<Lv2Instance*>(self);
  // A value of another type or size is passed over, and the control keeps what it had.
  if (size == sizeof(float) && type == instance.float_type)
  {
    std::memcpy(&instance.controls[instance.ControlIndex(symbol)].value, value, sizeof(float));
  }
}

// The caller owns the returned state and frees it with lilv_state_free. The four nulls stand for
// the scratch, copy, link and save directories, none of which is offered.
LilvState* Lv2Instance::Save()
{
  return lilv_state_new_from_instance(plugin, instance, world.urids().map(), nullptr, nullptr, nullptr, nullptr,
                                      PortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
}

// Port values come back through SetPortValue into the controls; the plug-in's own properties go to
// its state interface.
void Lv2Instance::Restore(const LilvState* state)
{
  lilv_state_restore(state, instance, SetPortValue, this, 0, features.data());
}

namespace
{
// Collects one property of a direct save: `key` is the one wanted, and `bytes` stays empty until
// the plug-in stores it.
struct StoredValue
{
  LV2_URID key;
  std::vector<std::uint8_t> bytes;
};

// Other keys are answered with success too, so the plug-in carries on to the wanted one. The bytes
// are copied because the value need only last for this call.
LV2_State_Status StoreValue(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                            std::uint32_t, std::uint32_t)
{
  auto& stored = *static_cast<StoredValue*>(handle);
  if (key == stored.key)
  {
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    stored.bytes.assign(bytes, bytes + size);
  }
  return LV2_STATE_SUCCESS;
}
} // namespace

// Runs a full save and keeps one property of it. The result is empty when the plug-in has no state
// interface, did not store the key or stored no bytes.
std::vector<std::uint8_t> Lv2Instance::StoredBytes(const std::string& key)
{
  const auto* state =
    static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
  StoredValue stored{world.urids().Map(key.c_str()), {}};
  if (state != nullptr)
  {
    state->save(lilv_instance_get_handle(instance), StoreValue, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                features.data());
  }
  return stored.bytes;
}

namespace
{
// Refers to the caller's bytes without copying them, so they must last until the plug-in's restore
// returns.
struct RetrievedValue
{
  LV2_URID key;
  LV2_URID type;
  const std::vector<std::uint8_t>& bytes;
};

const void* RetrieveValue(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                          std::uint32_t* flags)
{
  const auto& retrieved = *static_cast<const RetrievedValue*>(handle);
  if (key != retrieved.key)
  {
    // Null tells the plug-in that the state has no such property.
    return nullptr;
  }
  *size = retrieved.bytes.size();
  *type = retrieved.type;
  *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
  return retrieved.bytes.data();
}
} // namespace

void Lv2Instance::RestoreStored(const std::string& key, const std::vector<std::uint8_t>& bytes)
{
  const auto* state =
    static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
  // Without a state interface the call does nothing and reports nothing.
  if (state != nullptr)
  {
    // StoreValue keeps no type, so the bytes are offered as a Chunk; the plug-in sees this one
    // property and no other.
    RetrievedValue retrieved{world.urids().Map(key.c_str()), chunk_type, bytes};
    state->restore(lilv_instance_get_handle(instance), RetrieveValue, &retrieved, 0, features.data());
  }
}

void Lv2Instance::Activate()
{
  lilv_instance_activate(instance);
  // Tells the destructor that a deactivate is due.
  active = true;
}

// `inputs` and `outputs` need a pointer for each audio port of their direction, in port order, and
// `frames` must stay within the block length announced to the constructor.
void Lv2Instance::Run(std::uint32_t frames, const float* const* inputs, float* const* outputs)
{
  for (std::size_t channel = 0; channel < audio_inputs.size(); ++channel)
  {
    // LV2 has no const audio ports; the plug-in only reads its inputs.
    lilv_instance_connect_port(instance, audio_inputs[channel], const_cast<float*>(inputs[channel]));
  }
  for (std::size_t channel = 0; channel < audio_outputs.size(); ++channel)
  {
    lilv_instance_connect_port(instance, audio_outputs[channel], outputs[channel]);
  }
  // An output sequence's size says how much room the plug-in has, each block anew.
  for (std::size_t output = 0; output < atom_outputs.size(); ++output)
  {
    // Skips the input buffers: with one atom input, the first output is buffer 1.
    auto* atom = reinterpret_cast<LV2_Atom*>(atom_buffers[atom_inputs.size() + output].data());
    // The size leaves out the 8-byte atom header, so 8192 bytes of buffer give 8184 bytes of room.
    atom->size = static_cast<std::uint32_t>(atom_capacity - sizeof(LV2_Atom));
    atom->type = chunk_type;
  }
  lilv_instance_run(instance, frames);
}
} // namespace Varo
