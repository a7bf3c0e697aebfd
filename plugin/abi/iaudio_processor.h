/*
 * Declares the audio side of a plug-in and the structures that cross the binary interface with it.
 * A host describes the coming work in a ProcessSetup through setupProcessing, then passes one
 * ProcessData per block to process. That block points to the bus buffers, parameter changes and
 * events for both directions. Field order and sizes are part of the contract with separately built
 * modules, and the assertions stop the build when they shift.
 */
#pragma once

#include "plugin/abi/funknown.h"
#include "plugin/abi/ievent_list.h"
#include "plugin/abi/iparameter_changes.h"

#include <bit>
#include <cstddef>

namespace Vst
{
// Values of `symbolicSampleSize`, which also decides which member of the AudioBusBuffers union is
// meant.
inline constexpr int32 kSample32 = 0;
inline constexpr int32 kSample64 = 1;

inline constexpr int32 kRealtime = 0;
inline constexpr int32 kPrefetch = 1;
inline constexpr int32 kOffline = 2;

// Each speaker is one bit, so an arrangement is a union of speakers: kStereo is 1 | 2 = 3.
inline constexpr SpeakerArrangement kSpeakerL = 1;
inline constexpr SpeakerArrangement kSpeakerR = 2;
inline constexpr SpeakerArrangement kSpeakerM = SpeakerArrangement{1} << 19;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

// One bit for each speaker, so one channel for each bit.
constexpr int32 ChannelCount(SpeakerArrangement arrangement)
{
  // kStereo has two bits set and gives 2; kMono has only bit 19 set and gives 1, however large its
  // value.
  return std::popcount(arrangement);
}

struct ProcessSetup
{
  int32 processMode;
  int32 symbolicSampleSize;
  // The upper limit for `numSamples` in the blocks that follow, so that a plug-in can allocate its
  // buffers beforehand.
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers
{
  int32 numChannels;
  // One bit per channel, the lowest for channel 0; a set bit marks that channel as silent.
  uint64 silenceFlags;
  // Both pointers share the same storage and nothing here tells them apart; read the one that
  // `symbolicSampleSize` selects.
  union
  {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct ProcessData
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  // An array of `numInputs` buses, as `outputs` is one of `numOutputs`.
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  void* processContext;
};

static_assert(offsetof(ProcessSetup, processMode) == 0);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8);
// Three int32 fields end at byte 12, and the double is aligned to 8, so four bytes of padding
// precede it.
static_assert(offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(ProcessSetup) == 24);

static_assert(offsetof(AudioBusBuffers, numChannels) == 0);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(offsetof(AudioBusBuffers, channelBuffers64) == 16);
static_assert(sizeof(AudioBusBuffers) == 24);

static_assert(offsetof(ProcessData, processMode) == 0);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4);
static_assert(offsetof(ProcessData, numSamples) == 8);
static_assert(offsetof(ProcessData, numInputs) == 12);
static_assert(offsetof(ProcessData, numOutputs) == 16);
// Five int32 fields end at byte 20 and are padded to 24, where the 8-byte pointers start. A build
// with 4-byte pointers fails here.
static_assert(offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, outputParameterChanges) == 48);
static_assert(offsetof(ProcessData, inputEvents) == 56);
static_assert(offsetof(ProcessData, outputEvents) == 64);
static_assert(offsetof(ProcessData, processContext) == 72);
static_assert(sizeof(ProcessData) == 80);

// Callers reach these methods by their position in the vtable, so reordering or inserting one
// breaks modules already built.
class IAudioProcessor : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;
};
} // namespace Vst
