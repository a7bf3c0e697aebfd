/*
 * Holds the one double instantiation that the header declares extern.
 */
#include "dsp/gain_expander_filter.h"

namespace Varo
{
template class GainExpanderFilter<double>;
} // namespace Varo
