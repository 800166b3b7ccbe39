/*
 * Constructs the one shared link on first call, so filling it before main works.
 */
#include "engine/render/pipeline/BlendTerrainLink.h"

tBlendTerrainLink& BlendTerrainLink()
{
    static tBlendTerrainLink link;
    return link;
}
