#include "dsp/dry_wet_filter.h"

namespace Varo
{
template class DryWetFilter<double>;
} // namespace Varo
