#include "dsp/apply_gain_filter.h"

namespace Varo
{
template class ApplyGainFilter<double>;
} // namespace Varo
