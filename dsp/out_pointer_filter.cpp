/*
 * Emits the double sink's code once; including files only refer to it.
 */
#include "dsp/out_pointer_filter.h"

namespace Varo
{
template class OutPointerFilter<double>;
} // namespace Varo
