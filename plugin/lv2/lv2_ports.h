#pragma once

#include "plugin/lv2/lv2_product.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// What a port of ours carries.
enum class Lv2PortRole
{
  audio_input,
  // An auxiliary input's channel (a sidechain): hosts may leave it out.
  auxiliary_input,
  audio_output,
  // A control's plain value.
  control,
  // The bypass control the other way round, as lv2:enabled: 1 processes.
  enabled,
  // A momentary control: its rising edge acts.
  trigger,
  // The value in effect of a control the processor sets itself.
  shown,
  meter,
  latency
};

// One port, at its index in the plug-in's port list.
struct Lv2Port
{
  Lv2PortRole role;
  std::string symbol;
  std::string name;
  // The control's or meter's row; null for audio and latency.
  const ProductParameter* row = nullptr;
  // The bus and its channel, for audio.
  int bus = 0;
  int channel = 0;

  bool audio() const
  {
    return role == Lv2PortRole::audio_input || role == Lv2PortRole::auxiliary_input ||
           role == Lv2PortRole::audio_output;
  }
  bool input() const
  {
    return role == Lv2PortRole::audio_input || role == Lv2PortRole::auxiliary_input || role == Lv2PortRole::control ||
           role == Lv2PortRole::enabled || role == Lv2PortRole::trigger;
  }
};

// Every port of a variant in index order: the audio inputs (main bus first),
// the audio outputs, one input per control in ID order, an output per shown
// control, one per meter, and the latency where the product has one. Throws
// std::logic_error when two would share a symbol.
std::vector<Lv2Port> Lv2Ports(const Lv2Product& product, const Lv2Variant& variant);

// A name as a port symbol: lower case, words joined by "_" ("SC high-pass"
// is "sc_high_pass").
std::string PortSymbol(std::string_view name);
} // namespace Varo
