/*
 * Compiles the smoother for double here, so including files need not.
 */
#include "dsp/gain_smoother_filter.h"

namespace Varo
{
template class GainSmootherFilter<double>;
} // namespace Varo
