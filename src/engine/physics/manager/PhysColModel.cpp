/*
 * Holds one pointer to a registered hook table, answers shape and brush queries through it, and
 * turns a model-frame brush into a world box.
 */
#include "engine/physics/manager/PhysColModel.h"

#include <algorithm>

namespace {

const tPhysColModels* s_pColModels = nullptr;

} // namespace

void RegisterPhysColModels(const tPhysColModels* table)
{
    s_pColModels = table;
}

const tPhysColModels* GetPhysColModels()
{
    return s_pColModels;
}

int GetColModelShape(cModel* model, tPhysColModel* out)
{
    // With a null model, no table or an empty hook the result is 0 and out is not written, so test
    // the result before reading out.
    return model && s_pColModels && s_pColModels->Shape ? s_pColModels->Shape(model, out) : 0;
}

int GetColModelBrush(cModel* model, int index, tBrushBox* out)
{
    return model && s_pColModels && s_pColModels->Brush ? s_pColModels->Brush(model, index, out) : 0;
}

void PlaceBrushBox(const tBrushBox& brush, const tVect3& position, const float* rotation, tOOBB* box)
{
    const tVect3 centre = TurnByMatrix(brush.m_vCentre, rotation);
    box->m_vPosition = tVect3(position.x + centre.x, position.y + centre.y, position.z + centre.z);
    box->m_vAxisX = TurnByMatrix(brush.m_avAxes[0], rotation);
    box->m_vAxisY = TurnByMatrix(brush.m_avAxes[1], rotation);
    box->m_vAxisZ = TurnByMatrix(brush.m_avAxes[2], rotation);
    // Half extents (2, -1, 3) become (2, 0, 3), which makes the radius sqrt(13), about 3.61.
    box->m_vExtents = tVect3(std::max(brush.m_vHalf.x, 0.0f), std::max(brush.m_vHalf.y, 0.0f),
                             std::max(brush.m_vHalf.z, 0.0f));
    box->m_fRadius = VecLength(&box->m_vExtents);
    TransformBox(box);
}
