/*
 * Gives marker entities cubic bounds around their position and draws such a cube through the
 * renderer.
 */
#include "common/objects/NodeBoxes.h"

#include "engine/core/math/OOBB.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/front/Render.h"

void SetNodeBox(cObjEntity* entity, float half)
{
    const tVect3& at = entity->m_vPos;
    // With half 0.5, an entity at x 4 spans 3.5 to 4.5.
    entity->m_AABB.min = tVect3(at.x - half, at.y - half, at.z - half);
    entity->m_AABB.max = tVect3(at.x + half, at.y + half, at.z + half);
}

void DrawNodeBox(const tVect3& at, float half, uint32_t colour)
{
    if (!g_pRender)
        return;
    tOOBB box;
    MakeBox(half, half, half, &box);
    box.m_vPosition = at;
    TransformBox(&box);
    g_pRender->DrawBox(&box, colour);
}
