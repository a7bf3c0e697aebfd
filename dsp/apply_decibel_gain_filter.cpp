/*
 * Compiles the double version once, matching the header's extern template declaration.
 */
#include "dsp/apply_decibel_gain_filter.h"

namespace Varo
{
template class ApplyDecibelGainFilter<double>;
} // namespace Varo
