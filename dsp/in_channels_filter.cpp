/*
 * Provides the double instantiation of the channel-array source that its header declares extern.
 */
#include "dsp/in_channels_filter.h"

namespace Varo
{
template class InChannelsFilter<double>;
} // namespace Varo
