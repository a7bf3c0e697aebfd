/*
 * Provides the double instantiation that the header's extern template declares.
 */
#include "dsp/butterworth_filter.h"

namespace Varo
{
template class ButterworthFilter<double>;
} // namespace Varo
