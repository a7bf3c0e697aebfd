#include "dsp/power_filter.h"

namespace Varo
{
template class PowerFilter<double>;
} // namespace Varo
