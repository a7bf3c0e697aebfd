#pragma once

#include "plugin/binding/product.h"
#include "products/expander/chain/expander_chain.h"

#include <memory>

namespace Varo
{
// The expander's chain as the shared product framework drives it: plain
// settings through ExpanderChain::apply, as the module's own object sets
// them, and Bypass as a copy of the input, since the expander has no latency.
class ExpanderProcessor final : public ProductProcessor
{
public:
  void prepare(const ProcessorSetup& setup) override;
  // A fresh chain: the filters keep no memory of what came before.
  void reset() override;
  void set(std::span<const double> values) override;
  void process(const ProcessorBuses& buses, std::int32_t frames) override;

private:
  void Build();

  std::unique_ptr<ExpanderChain> chain;
  ExpanderSettings settings;
  std::int32_t max_frames = 0;
  bool bypass = false;
};
} // namespace Varo
