#pragma once

#include "plugin/binding/module_facts.h"
#include "plugin/binding/product.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Varo
{
class Lv2Editor;
class Lv2EditorHost;

// One plug-in of a bundle: the product with its buses at one channel count,
// under a URI of its own, as LV2 hosts expect a mono and a stereo plug-in.
struct Lv2Variant
{
  std::string_view uri;
  // As hosts list it.
  std::string_view name;
  int channels;
};

// A product as an LV2 bundle: its descriptor and processor, and what LV2
// asks beyond them. The bundle's binary and the tool that writes its Turtle
// both read it, so the two cannot disagree.
struct Lv2Product
{
  const ProductDescriptor& product;
  // The name, version and maker, as the VST 3 module declares them.
  const ModuleFacts& facts;
  // The product's own URI, under the project's: the variants', the editor's
  // and the state's start from it. Hosts store them: they never change.
  std::string_view uri;
  // The LV2 class hosts file the plug-in under ("GatePlugin").
  std::string_view plugin_class;
  std::span<const Lv2Variant> variants;
  // Controls the processor sets itself (a threshold it learnt): each gets an
  // output port that shows the value in effect, since LV2 hosts own the
  // input ports.
  std::span<const std::uint32_t> shown_controls;
  std::unique_ptr<ProductProcessor> (*make_processor)();
  // The product's editor in a window of the host's; null for none.
  std::unique_ptr<Lv2Editor> (*make_editor)(Lv2EditorHost& host) = nullptr;
};

// The product of the bundle being built: each product's LV2 entry defines it
// once, for the bundle's binary and for the tool that describes it.
const Lv2Product& BundleProduct();

// Where every URI of ours starts. It starts from the maker's address but is
// spelled out here, as hosts keep it in their sessions whatever the address
// becomes.
inline constexpr std::string_view lv2_project_uri = "https://www.ketterwood.com/plugins/lv2/";

// The editor's URI, shared by the variants.
inline std::string Lv2EditorUri(const Lv2Product& product)
{
  return std::string(product.uri) + "#editor";
}

// The key the saved state is stored under.
inline std::string Lv2StateKey(const Lv2Product& product)
{
  return std::string(product.uri) + "#state";
}
} // namespace Varo
