#include "dsp/in_pointer_filter.h"

namespace Varo
{
template class InPointerFilter<double>;
} // namespace Varo
