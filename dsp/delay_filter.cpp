#include "dsp/delay_filter.h"

namespace Varo
{
template class DelayFilter<double>;
} // namespace Varo
