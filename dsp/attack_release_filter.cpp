/*
 * Instantiates the smoother for double, as the header's extern template expects.
 */
#include "dsp/attack_release_filter.h"

namespace Varo
{
template class AttackReleaseFilter<double>;
} // namespace Varo
