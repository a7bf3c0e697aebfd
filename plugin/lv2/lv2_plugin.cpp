/*
 * Runs a product's processor as an LV2 plug-in and gives the host the C descriptors that lead to
 * it. Activate prepares the processor and has to come before Run. Each run reads the control ports
 * into the plain values, processes the block in pieces through double buffers, then writes shown
 * values, meters and latency to the output ports. Port changes, Set and Restore all meet in the
 * same values and changed flag, which Run passes on to the processor. The descriptor table is
 * built once, and the addresses in it tell the variants apart.
 */
#include "plugin/lv2/lv2_plugin.h"

#include "plugin/lv2/lv2_features.h"

#include "plugin/binding/block_conversion.h"
#include "plugin/binding/denormal_guard.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

namespace Varo
{
namespace
{
// Pieces when the host says nothing of its blocks: longer blocks are served
// in several.
constexpr std::int32_t default_piece = 4096;

// The host's longest block, where it tells it.
std::int32_t PieceFor(const LV2_Feature* const* features, const LV2_URID_Map* map)
{
  const auto* options = static_cast<const LV2_Options_Option*>(Lv2Feature(features, LV2_OPTIONS__options));
  // Option keys and types are mapped numbers, so without the map none can be recognised.
  if (map == nullptr)
  {
    return default_piece;
  }
  const LV2_URID max_length = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID int_type = map->map(map->handle, LV2_ATOM__Int);
  // An entry with key 0 ends the options; a null array skips the loop.
  for (; options != nullptr && options->key != 0; ++options)
  {
    // The value is read as a 32-bit integer only once its type and size say that it is one.
    if (options->key == max_length && options->type == int_type && options->size == sizeof(std::int32_t))
    {
      const std::int32_t length = *static_cast<const std::int32_t*>(options->value);
      if (length > 0)
      {
        // Run splits longer blocks, so cutting the length here loses no frames.
        return std::min(length, largest_block_piece);
      }
    }
  }
  return default_piece;
}

} // namespace

// All buffers get their size here, and the block code only fills them. The seen values start as
// NaN, which equals no port value, so the first run takes in each connected control port that
// holds a number.
Lv2Plugin::Lv2Plugin(const Lv2Product& product, const Lv2Variant& variant, double sample_rate,
                     const LV2_Feature* const* features)
  : product(product), table(product.product.parameters), ports(Lv2Ports(product, variant)),
    processor(product.make_processor()), sample_rate(sample_rate), values(table.Defaults()),
    seen(table.ControlCount(), std::numeric_limits<float>::quiet_NaN()), meter_plain(table.MeterCount())
{
  // Without the URIs mapped (lv2apply maps none) there is no saved state.
  const auto* map = static_cast<const LV2_URID_Map*>(Lv2Feature(features, LV2_URID__map));
  piece_size = PieceFor(features, map);
  if (map != nullptr)
  {
    state_key = map->map(map->handle, Lv2StateKey(product).c_str());
    chunk_type = map->map(map->handle, LV2_ATOM__Chunk);
  }
  connections.assign(ports.size(), nullptr);
  inputs.resize(product.product.inputs.size());
  outputs.resize(product.product.outputs.size());
  for (const Lv2Port& port : ports)
  {
    if (port.audio())
    {
      Bus& bus = (port.input() ? inputs : outputs)[static_cast<std::size_t>(port.bus)];
      // Each audio port adds one channel to its bus: two ports on a bus make it stereo.
      bus.ports.push_back(nullptr);
    }
  }
  for (std::vector<Bus>* side : {&inputs, &outputs})
  {
    // Runs after the ports are counted, because each channel needs its own piece of doubles.
    for (Bus& bus : *side)
    {
      bus.scratch.assign(bus.ports.size(), std::vector<double>(static_cast<std::size_t>(piece_size), 0.0));
      bus.reads.assign(bus.ports.size(), nullptr);
      bus.writes.assign(bus.ports.size(), nullptr);
    }
  }
  input_arrays.assign(inputs.size(), nullptr);
  output_arrays.assign(outputs.size(), nullptr);
}

Lv2Plugin::~Lv2Plugin() = default;

void Lv2Plugin::Connect(std::uint32_t port, void* data)
{
  if (port >= ports.size())
  {
    return;
  }
  // Audio addresses are kept twice, by port index and by bus and channel; ProcessPiece uses the
  // second.
  connections[port] = static_cast<float*>(data);
  const Lv2Port& described = ports[port];
  if (described.audio())
  {
    Bus& bus = (described.input() ? inputs : outputs)[static_cast<std::size_t>(described.bus)];
    bus.ports[static_cast<std::size_t>(described.channel)] = static_cast<float*>(data);
  }
}

void Lv2Plugin::Activate()
{
  std::array<int, AudioBuses::max_buses> input_channels{};
  std::array<int, AudioBuses::max_buses> output_channels{};
  for (std::size_t bus = 0; bus < inputs.size(); ++bus)
  {
    input_channels[bus] = static_cast<int>(inputs[bus].ports.size());
  }
  for (std::size_t bus = 0; bus < outputs.size(); ++bus)
  {
    output_channels[bus] = static_cast<int>(outputs[bus].ports.size());
  }
  // The order matters: prepare, then the values, then the reset, so that the processor starts at
  // the values instead of gliding to them. It then has them all, and changed can be cleared.
  processor->prepare({sample_rate, piece_size, std::span<const int>(input_channels).first(inputs.size()),
                      std::span<const int>(output_channels).first(outputs.size())});
  processor->set(values);
  processor->reset();
  changed = false;
}

// A port counts only when it differs from what it last held. A port that stays still therefore
// does not overwrite a value that came from a restored state or from Set.
void Lv2Plugin::ReadControls()
{
  for (std::size_t index = 0; index < ports.size(); ++index)
  {
    const Lv2Port& port = ports[index];
    const bool control =
      port.role == Lv2PortRole::control || port.role == Lv2PortRole::enabled || port.role == Lv2PortRole::trigger;
    if (!control || connections[index] == nullptr)
    {
      continue;
    }
    const float value = *connections[index];
    float& last = seen[port.row->id];
    // NaN never compares equal: a port stuck at NaN is not news each run.
    if (value == last || (std::isnan(value) && std::isnan(last)))
    {
      continue;
    }
    // A trigger acts when it rises above 0.5: 0, 1, 1, 0, 1 over five runs acts twice. The negated
    // test also takes the initial NaN as low, so a trigger that is at 1 on the first run acts.
    const bool rising = value > 0.5f && !(last > 0.5f);
    last = value;
    if (port.role == Lv2PortRole::trigger)
    {
      if (rising)
      {
        processor->act(port.row->id, port.row->maximum);
      }
      continue;
    }
    // An enabled port is the reverse of its control: 1 on the port gives plain 0, and 0 gives
    // plain 1.
    const double plain = port.role == Lv2PortRole::enabled ? (value > 0.5f ? 0.0 : 1.0) : static_cast<double>(value);
    const double clamped = port.row->clamp(plain);
    // Compared after clamping: with a maximum of 10, a port that moves from 12 to 15 changes
    // nothing.
    if (clamped != values[port.row->id])
    {
      values[port.row->id] = clamped;
      changed = true;
    }
  }
}

// Ignores IDs that are not controls, and momentary controls, which act once and keep no value.
// Anything else is clamped and waits for the next point where Run passes values on.
void Lv2Plugin::Set(std::uint32_t id, double plain)
{
  if (!table.IsControl(id) || table.Controls()[id].momentary)
  {
    return;
  }
  values[id] = table.Controls()[id].clamp(plain);
  changed = true;
}

void Lv2Plugin::ProcessPiece(std::uint32_t offset, std::int32_t frames)
{
  for (std::size_t index = 0; index < inputs.size(); ++index)
  {
    Bus& bus = inputs[index];
    // An auxiliary bus the host leaves out is absent, as an inactive VST 3
    // bus is; a main one reads silence.
    const bool main = product.product.inputs[index].type == Vst::kMain;
    const bool whole = std::none_of(bus.ports.begin(), bus.ports.end(), [](float* port) { return port == nullptr; });
    // One unconnected channel leaves out the whole auxiliary bus: a stereo one with only its left
    // port connected is absent.
    if (!main && !whole)
    {
      input_arrays[index] = nullptr;
      continue;
    }
    for (std::size_t channel = 0; channel < bus.ports.size(); ++channel)
    {
      const float* port = bus.ports[channel];
      // The offset is added only to a connected port; a null one has to stay null to be
      // recognised.
      bus.reads[channel] =
        GuardedInput(port != nullptr ? port + offset : nullptr, true, frames, bus.scratch[channel].data());
    }
    input_arrays[index] = bus.reads.data();
  }
  for (std::size_t index = 0; index < outputs.size(); ++index)
  {
    Bus& bus = outputs[index];
    for (std::size_t channel = 0; channel < bus.ports.size(); ++channel)
    {
      // The processor writes to scratch even where the host connected nothing, so it has a buffer
      // for each channel.
      bus.writes[channel] = bus.scratch[channel].data();
    }
    output_arrays[index] = bus.writes.data();
  }
  processor->process({input_arrays, output_arrays}, frames);
  // Copied out only after processing: an LV2 host may connect an input and an output to the same
  // memory, and writing earlier could overwrite input still to be read.
  for (const Bus& bus : outputs)
  {
    for (std::size_t channel = 0; channel < bus.ports.size(); ++channel)
    {
      if (float* port = bus.ports[channel])
      {
        NarrowSamples(bus.writes[channel], port + offset, frames);
      }
    }
  }
}

void Lv2Plugin::Run(std::uint32_t frames)
{
  // Has to live to the end of the run, so it is a named local.
  DenormalGuard denormals;
  ReadControls();
  processor->begin_block();
  for (std::uint32_t position = 0; position < frames;)
  {
    // With pieces of 4096, a block of 10000 frames runs as 4096, 4096 and 1808.
    const auto piece = static_cast<std::int32_t>(std::min<std::uint32_t>(frames - position, piece_size));
    if (changed)
    {
      processor->set(values);
      changed = false;
    }
    ProcessPiece(position, piece);
    // What the processor changed itself is collected after each piece, so the next piece already
    // runs with the values handed back.
    processor->take_edits(*this);
    position += static_cast<std::uint32_t>(piece);
  }
  // Catches edits from the last piece, and port changes in a run of zero frames, which never
  // enters the loop.
  if (changed)
  {
    processor->set(values);
    changed = false;
  }
  WriteOutputs();
  processor->end_block(static_cast<std::int32_t>(frames), sample_rate);
}

// Comes after the last edits are taken, so the host sees the values now in force. Ports with other
// roles, the inputs among them, are left untouched.
void Lv2Plugin::WriteOutputs()
{
  processor->meters(meter_plain);
  for (std::size_t index = 0; index < ports.size(); ++index)
  {
    float* port = connections[index];
    if (port == nullptr)
    {
      continue;
    }
    const Lv2Port& described = ports[index];
    switch (described.role)
    {
    case Lv2PortRole::shown: *port = static_cast<float>(values[described.row->id]); break;
    case Lv2PortRole::meter: *port = static_cast<float>(meter_plain[*table.MeterIndex(described.row->id)]); break;
    case Lv2PortRole::latency:
    {
      // Latency follows from one control's value and the rate, so it is worked out anew each run.
      const LatencyRule& rule = *product.product.latency;
      *port = static_cast<float>(rule.samples(values[rule.parameter], sample_rate));
      break;
    }
    default: break;
    }
  }
}

LV2_State_Status Lv2Plugin::Save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
  // Zero is never a mapped URID, so there is no key to store under.
  if (state_key == 0)
  {
    return LV2_STATE_ERR_NO_FEATURE;
  }
  const std::vector<std::uint8_t> bytes = product.product.state.write(values);
  return store(handle, state_key, bytes.data(), bytes.size(), chunk_type, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
  if (state_key == 0)
  {
    return LV2_STATE_ERR_NO_FEATURE;
  }
  std::size_t size = 0;
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(retrieve(handle, state_key, &size, &type, &flags));
  if (bytes == nullptr)
  {
    return LV2_STATE_ERR_NO_PROPERTY;
  }
  if (type != chunk_type)
  {
    return LV2_STATE_ERR_BAD_TYPE;
  }
  std::size_t position = 0;
  // Hands out at most what is left: 10 bytes asked for 8 at a time arrive as 8, then 2, then 0.
  const ByteSource source = [bytes, size, &position](std::uint8_t* buffer, std::size_t count)
  {
    const std::size_t delivered = std::min(count, size - position);
    std::copy_n(bytes + position, delivered, buffer);
    position += delivered;
    return delivered;
  };
  // Read into a copy, so a state that fails halfway leaves the current values as they were.
  std::vector<double> restored = values;
  if (!product.product.state.read(source, restored))
  {
    return LV2_STATE_SUCCESS;
  }
  // Taken in by the next run without a reset, so the chain glides there.
  // The ports count as seen as they stand: the state's values hold until
  // the host moves a port (to the same values, when it restores them too).
  values = restored;
  changed = true;
  for (std::size_t index = 0; index < ports.size(); ++index)
  {
    // The input test matters: meter ports have rows too, but seen has room for control IDs only.
    if (ports[index].row != nullptr && ports[index].input() && connections[index] != nullptr)
    {
      seen[ports[index].row->id] = *connections[index];
    }
  }
  return LV2_STATE_SUCCESS;
}

namespace
{
constexpr std::size_t max_variants = 4;

struct Descriptors
{
  const Lv2Product& product;
  std::array<LV2_Descriptor, max_variants> descriptors{};
};

// Declared ahead because the table and its functions need each other: it holds Instantiate, which
// looks its variant up in the table.
Descriptors& BundleDescriptors(const Lv2Product& product);

const Lv2Variant* VariantOf(const LV2_Descriptor* descriptor)
{
  const Descriptors& all = BundleDescriptors(BundleProduct());
  for (std::size_t index = 0; index < all.product.variants.size(); ++index)
  {
    // The host passes back the pointer it was given, so its address alone yields the variant.
    if (descriptor == &all.descriptors[index])
    {
      return &all.product.variants[index];
    }
  }
  return nullptr;
}

Lv2Plugin& PluginOf(LV2_Handle handle)
{
  return *static_cast<Lv2Plugin*>(handle);
}

LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double sample_rate, const char*,
                       const LV2_Feature* const* features)
{
  const Lv2Variant* variant = VariantOf(descriptor);
  // Written as a negation so that a NaN rate is refused as well.
  if (variant == nullptr || !(sample_rate >= 1))
  {
    return nullptr;
  }
  // A standard exception becomes null, LV2's sign of a failed instantiation, and does not pass
  // through the C interface.
  try
  {
    return new Lv2Plugin(BundleProduct(), *variant, sample_rate, features);
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
}

void ConnectPort(LV2_Handle handle, std::uint32_t port, void* data)
{
  PluginOf(handle).Connect(port, data);
}

void Activate(LV2_Handle handle)
{
  PluginOf(handle).Activate();
}

void Run(LV2_Handle handle, std::uint32_t frames)
{
  PluginOf(handle).Run(frames);
}

// Nothing to undo: Activate prepares and resets the processor each time.
void Deactivate(LV2_Handle) {}

void Cleanup(LV2_Handle handle)
{
  // Matches the new in Instantiate; the handle is invalid afterwards.
  delete &PluginOf(handle);
}

LV2_State_Status SaveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, std::uint32_t,
                           const LV2_Feature* const*)
{
  return PluginOf(handle).Save(store, state);
}

LV2_State_Status RestoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                              std::uint32_t, const LV2_Feature* const*)
{
  return PluginOf(handle).Restore(retrieve, state);
}

const void* ExtensionData(const char* uri)
{
  // Static because the host goes on using the pointer after the call.
  static const LV2_State_Interface state{SaveState, RestoreState};
  return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

Descriptors& BundleDescriptors(const Lv2Product& product)
{
  // Built on the first call, from that call's product; later calls get the same table whatever
  // they pass. The addresses handed to the host thus stay fixed.
  static Descriptors all = [&product]
  {
    Descriptors made{product};
    for (std::size_t index = 0; index < product.variants.size() && index < max_variants; ++index)
    {
      // The URI is borrowed, not copied, so its text has to end in a null and last as long as the
      // table.
      made.descriptors[index] = {product.variants[index].uri.data(),
                                 Instantiate,
                                 ConnectPort,
                                 Activate,
                                 Run,
                                 Deactivate,
                                 Cleanup,
                                 ExtensionData};
    }
    return made;
  }();
  return all;
}
} // namespace

const LV2_Descriptor* Lv2Descriptor(const Lv2Product& product, std::uint32_t index)
{
  Descriptors& all = BundleDescriptors(product);
  // Hosts count up from 0 until they get null, so null past the last variant ends the listing.
  return index < product.variants.size() && index < max_variants ? &all.descriptors[index] : nullptr;
}
} // namespace Varo
