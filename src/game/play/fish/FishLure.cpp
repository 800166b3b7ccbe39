/*
 * Holds the one registered cast, which each lookup calls; setting another replaces it.
 */
#include "game/play/fish/FishLure.h"

namespace {
cFishLure* (*s_pfnCast)(cObjEntity* entity) = nullptr;
} // namespace

cFishLure* AsFishLure(cObjEntity* entity)
{
    return s_pfnCast ? s_pfnCast(entity) : nullptr;
}

void SetFishLureCast(cFishLure* (*cast)(cObjEntity* entity))
{
    s_pfnCast = cast;
}
