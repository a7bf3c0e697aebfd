/*
 * Instantiates the double version once, matching the header's extern template declaration.
 */
#include "dsp/gain_computer_filter.h"

namespace Varo
{
template class GainComputerFilter<double>;
} // namespace Varo
