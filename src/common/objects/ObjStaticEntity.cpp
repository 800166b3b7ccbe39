/*
 * Sets up a fixed model with its own scale and draws it. The scale lives in three custom floats of
 * the state record: the constructor fills them, HandleKey may replace them, and CustomDataChanged
 * applies them to the model. Spawn runs the steps in a set order, model, scale, place and then
 * bounds, and Draw later picks lights by those bounds.
 */
#include "common/objects/ObjStaticEntity.h"

#include <cmath>
#include <string>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/terrain/LightEngine.h"

IMPLEMENT_ENTITY_CLASS(cObjStaticEntity, "obj_static", &cObjEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjStaticEntity, cObjEntity, 2, 0x00FFFFFF,
                       "static object in the map - unserializable over network", "", tVect3(1, 1, 1),
                       tVect3(-1, -1, -1))

namespace {

cKeyVectorProperty s_kScale("scale", "object's scale", 1.0f, 1.0f, 1.0f);
// Listed for the editor only: the entity applies none of these bits.
cKeyFlagsProperty s_kFlags(
    "flags", "object flags", 0,
    NewItemListElement(
        1, "AI relevant",
        NewItemListElement(
            2, "Ctb cull",
            NewItemListElement(
                4, "Non-collide",
                NewItemListElement(
                    8, "No water reflection",
                    NewItemListElement(16, "No lightmap shadow",
                                       NewItemListElement(32, "Draw above water",
                                                          NewItemListElement(64, "No ctb in water reflection",
                                                                             nullptr))))))));
[[maybe_unused]] const int s_nKeys = cObjStaticEntity::s_KeyList.Add({ &s_kScale, &s_kFlags });

} // namespace

cObjStaticEntity::cObjStaticEntity()
{
    m_wLinkFlags |= LINK_FIXED;
    m_BspState.m_bExactLink = 1;
    // Without a "scale" key these stay at 1, and CustomDataChanged then leaves the model alone.
    for (int i = 0; i < 3; i++)
        m_State.m_afCustom[i] = 1.0f;
}

int cObjStaticEntity::HandleKey(const char* key, const char* value)
{
    guard(cObjStaticEntity::HandleKey);
    // Only records the scale; the model takes it when Spawn calls CustomDataChanged.
    if (key && strcasecmp(key, s_kScale.m_pszName) == 0) {
        tVect3 scale;
        s_kScale.Read(value, &scale);
        m_State.m_afCustom[0] = scale.x;
        m_State.m_afCustom[1] = scale.y;
        m_State.m_afCustom[2] = scale.z;
        return 1;
    }
    return cObjEntity::HandleKey(key, value);
    unguard;
}

void cObjStaticEntity::Precache()
{
    guard(cObjStaticEntity::Precache);
    if (m_pszModelName && *m_pszModelName && m_pObjManager)
        m_pObjManager->PrecacheModel(m_pszModelName);
    unguard;
}

void cObjStaticEntity::Spawn()
{
    guard(cObjStaticEntity::Spawn);
    // SetModel may replace the name it is given.
    const std::string name = m_pszModelName ? m_pszModelName : "";
    SetModel(name.c_str());
    CustomDataChanged();
    // Places the entity again now that its model exists. The copies keep the arguments apart from
    // the members being set.
    const tVect3 position = m_vPos;
    const tVect3 angles = m_vAngles;
    SetPos(&position);
    SetAngle(&angles);
    // The call names the base because this class's own UpdateAABB does nothing. It comes last so
    // that the box covers the scaled and placed model.
    cObjEntity::UpdateAABB();
    unguard;
}

void cObjStaticEntity::CustomDataChanged()
{
    guard(cObjStaticEntity::CustomDataChanged);
    if (!m_pModel)
        return;
    // One axis outside the tolerance applies all three: (1.05, 1, 1) is ignored, while (1.05, 1.2,
    // 1) is applied whole.
    const tVect3 scale = GetScale();
    if (std::fabs(scale.x - 1.0f) > SCALE_TOLERANCE || std::fabs(scale.y - 1.0f) > SCALE_TOLERANCE ||
        std::fabs(scale.z - 1.0f) > SCALE_TOLERANCE)
        m_pModel->SetScaleRel(&scale);
    unguard;
}

void cObjStaticEntity::Draw()
{
    guard(cObjStaticEntity::Draw);
    if (!m_pModel)
        return;
    // Without a light engine the model is still drawn, just with no lights chosen for it.
    if (g_pLightEngine)
        g_pLightEngine->EnableLights(m_AABB, g_pLightEngine->m_dwAmbient);
    m_pModel->Draw();
    unguard;
}
