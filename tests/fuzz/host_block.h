#pragma once

#include "plugin/abi/iaudio_processor.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Varo::Fuzzing
{
// How one bus of a process call is laid out. A careless host may leave out
// the list of channel arrays, or single arrays in it, or claim a channel count
// that is negative or larger than the plug-in's.
struct BusLayout
{
  Vst::int32 channels = 1;
  bool channel_list = true;
  // Which of the first channels have an array; channels past these have none.
  std::vector<bool> arrays{true};
};

// The arrays and bus records of one process call in one sample size. Input
// arrays are filled by the caller; output arrays start at `untouched`, so
// that what the plug-in left alone shows.
class HostBlock
{
public:
  static constexpr double untouched = 0.375;

  HostBlock(bool single, Vst::int32 frames, const std::vector<BusLayout>& inputs, const std::vector<BusLayout>& outputs,
            bool input_list, bool output_list);
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  Vst::ProcessData& Data() { return data; }
  bool Single() const { return single; }
  // The frames of every array, and the frames the block announces.
  std::size_t Frames() const { return frame_count; }
  Vst::int32 Samples() const { return data.numSamples; }

  // Whether the block carries an array for the channel; the bus lists are
  // counted whether or not the bus pointer is given.
  bool HasInput(std::size_t bus, std::size_t channel) const;
  bool HasOutput(std::size_t bus, std::size_t channel) const;
  // The whole list of input arrays can be missing although buses are counted.
  bool InputListGiven() const { return data.inputs != nullptr; }
  bool OutputListGiven() const { return data.outputs != nullptr; }

  double Input(std::size_t bus, std::size_t channel, std::size_t frame) const;
  double Output(std::size_t bus, std::size_t channel, std::size_t frame) const;
  void SetInput(std::size_t bus, std::size_t channel, std::size_t frame, double sample);
  // Every sample of every input array, in order.
  void FillInputs(const std::function<double()>& next_sample);
  // Every output sample of every array, in order.
  std::vector<double> AllOutputs() const;

private:
  struct Channel
  {
    std::vector<float> single;
    std::vector<double> twice;
  };
  struct Bus
  {
    std::vector<Channel> channels;
    std::vector<float*> single_arrays;
    std::vector<double*> double_arrays;
    bool listed = true;
  };

  void Lay(std::vector<Bus>& buses, std::vector<Vst::AudioBusBuffers>& records, const std::vector<BusLayout>& layouts,
           double start);
  static bool Has(const std::vector<Bus>& buses, std::size_t bus, std::size_t channel);
  double Read(const std::vector<Bus>& buses, std::size_t bus, std::size_t channel, std::size_t frame) const;

  bool single;
  std::size_t frame_count;
  std::vector<Bus> input_buses;
  std::vector<Bus> output_buses;
  std::vector<Vst::AudioBusBuffers> input_records;
  std::vector<Vst::AudioBusBuffers> output_records;
  Vst::ProcessData data{};
};
} // namespace Varo::Fuzzing
