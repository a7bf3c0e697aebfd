/*
 * Instantiates the level detector for double, which its header declares extern.
 */
#include "dsp/level_detector_filter.h"

namespace Varo
{
template class LevelDetectorFilter<double>;
} // namespace Varo
