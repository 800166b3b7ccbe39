#include "engine/model/DynaSkeletonHooks.h"

namespace {

// Constructed on first use: the animation code registers from a static initialiser.
tDynaSkeletonHooks& Hooks()
{
    static tDynaSkeletonHooks s_Hooks;
    return s_Hooks;
}

} // namespace

void SetDynaSkeletonHooks(const tDynaSkeletonHooks* hooks)
{
    Hooks() = hooks ? *hooks : tDynaSkeletonHooks();
}

const tDynaSkeletonHooks& GetDynaSkeletonHooks()
{
    return Hooks();
}
