#pragma once

#include <cstdint>
#include <memory>

namespace Varo
{
enum class LearnOutcome
{
  none,
  listening,
  set,
  no_quiet_passage
};

struct LearnResult
{
  LearnOutcome outcome = LearnOutcome::none;
  // With `set`: the new threshold, in dB, within the control's range.
  double threshold_db = 0;
  // With `set` and `no_quiet_passage`: the noise floor found, in dB.
  double floor_db = -100;
};

// Blind Learn: listens to the detector's level in 10 ms frames and finds the
// threshold that keeps the noise out and the wanted signal in. Frames on the
// move (onsets, decays) belong to neither group; the tops of onsets speak for
// the wanted signal. It listens for 3 s, and on up to 12 s while the groups
// are not yet 10 dB apart. The constructor allocates; everything else is
// real-time safe, with bounded work per frame.
class GateLearn
{
public:
  explicit GateLearn(double sample_rate);
  ~GateLearn();
  GateLearn(const GateLearn&) = delete;
  GateLearn& operator=(const GateLearn&) = delete;

  // Starts over, forgetting what was heard.
  void start();
  bool listening() const;

  // `levels` holds `channels` arrays of `frames` detector levels in dB;
  // Learn hears the loudest channel of each sample. `hysteresis_db` is the
  // gate's, for the margin above the floor.
  void listen(const double* const* levels, int channels, int64_t frames, double hysteresis_db);

  // The outcome so far. A finished result (`set` or `no_quiet_passage`) is
  // handed out once, then the outcome returns to `none`.
  LearnResult take_result();
  // The outcome without handing it out.
  const LearnResult& result() const;
  // Keeps a result across a rebuild of the chain.
  void restore(const LearnResult& kept);

private:
  struct Analysis;
  std::unique_ptr<Analysis> analysis;
};
} // namespace Varo
