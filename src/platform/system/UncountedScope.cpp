/*
 * Gives each thread its own nesting depth, starting at 0.
 */
#include "platform/system/UncountedScope.h"

namespace platform {

thread_local int UncountedScope::s_nDepth = 0;

} // namespace platform
