// The keys of the entity base and its block of the editor class file.

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspRecords.h"

tKeyList cObjEntity::s_KeyList;
const tEditorClass cObjEntity::s_EditorClass = { 1, 0x00FFFFFF, "base object for everything", "",
                                                 { tVect3(1, 1, 1), tVect3(-1, -1, -1) } };
bool cObjEntity::s_bKeysExported = false;

namespace {

cKeyVectorProperty s_kPosition("position", "object's position", 0.0f, 1.0f, 2.0f);
cKeyVectorProperty s_kAngle("angle", "object's orientation", 0.0f, 0.0f, 0.0f);
cKeyFloatProperty s_kMass("mass", "object's mass [Kg]", 1.0f);
cKeyFileNameProperty s_kModelName("model_name", "file used to describe the model", "");

// The list and the four properties are defined above in this file, so they are constructed before
// this initialiser uses them.
[[maybe_unused]] const int s_nKeys = cObjEntity::s_KeyList.Add({ &s_kPosition, &s_kAngle, &s_kMass, &s_kModelName });

// Map positions are in centimetres.
constexpr float POSITION_SCALE = 0.01f;
// A mass key left at about its default lets the mass come from a brush model's boxes.
constexpr float DERIVED_MASS_LOW = 0.9f;
constexpr float DERIVED_MASS_HIGH = 1.1f;
// A mesh model sizes only a body that has no size yet.
constexpr float UNSIZED_BODY = 0.01f;

bool IsKey(const char* key, const cKeyProperty& property)
{
    // strcasecmp needs a real string, which is why HandleKey turns a null key away first.
    return strcasecmp(key, property.m_pszName) == 0;
}

// The volume of a level brush model's brushes, for the physics manager's mass.
float BrushVolume(cModel* model)
{
    // The cast gives null for a null model and for any other model class, and the volume is then
    // 0.
    const auto* brushes = dynamic_cast<const cBspModel*>(model);
    if (!brushes)
        return 0.0f;
    float volume = 0.0f;
    // Half extents multiply to an eighth of the box: halves of 0.5, 1 and 2 give 8 * 1 = 8. Hulls
    // that overlap are counted in full each.
    for (const tBspBrushModelHull& hull : brushes->GetHulls())
        volume += 8.0f * hull.m_vHalf.x * hull.m_vHalf.y * hull.m_vHalf.z;
    return volume;
}

[[maybe_unused]] const bool s_bBrushVolumeHook = (cPhysManager::s_pfnBrushVolume = BrushVolume, true);

} // namespace

void cObjEntity::ExportKeys(FILE* file)
{
    guard(cObjEntity::ExportKeys);
    // The flag is static, so the block is written once however many entities are asked.
    if (s_bKeysExported)
        return;
    s_bKeysExported = true;
    WriteClassKeys(file, &s_Replicator, s_EditorClass, s_KeyList);
    unguard;
}

int cObjEntity::HandleKey(const char* key, const char* value)
{
    guard(cObjEntity::HandleKey);
    if (!key)
        return 0;
    if (IsKey(key, s_kPosition)) {
        tVect3 position;
        s_kPosition.Read(value, &position);
        // A map value of 250 becomes 2.5.
        VecScale(&position, POSITION_SCALE);
        SetPos(&position);
        // The body gets m_vPos and not the key's value, because SetPos ignores the call while the
        // entity is attached.
        if (m_pPhysObj)
            m_pPhysObj->SetPosition(m_vPos);
        return 1;
    }
    if (IsKey(key, s_kAngle)) {
        tVect3 angles;
        s_kAngle.Read(value, &angles);
        SetAngle(&angles);
        if (m_pPhysObj) {
            float rotation[9];
            EntityRotMatrix(&m_vAngles, rotation);
            m_pPhysObj->SetOrientation(rotation);
        }
        return 1;
    }
    if (IsKey(key, s_kMass)) {
        // The value is also kept for the model_name branch, so a mass key has to arrive before
        // model_name to affect the choice made there. One that arrives later sets the body's mass
        // directly.
        s_fMass = s_kMass.Read(value);
        if (m_pPhysObj)
            m_pPhysObj->SetMass(s_fMass);
        return 1;
    }
    if (IsKey(key, s_kModelName)) {
        char* name = s_kModelName.Read(value);
        // The entity owns the string Read returns, so the former name is freed before the pointer
        // is replaced.
        if (m_pszModelName)
            cDebugSystem::SafeFree(m_pszModelName);
        m_pszModelName = name;
        SetModel(m_pszModelName);
        // The key counts as handled even when no model was loaded or there is no body to size.
        if (!m_pModel || !m_pPhysObj)
            return 1;
        tVect3 half;
        // Half the box's extent: from -1 to 3 on an axis gives 2.
        VecSub(&half, &m_AABB.max, &m_AABB.min);
        VecScale(&half, 0.5f);
        const int type = m_pModel->GetModelType();
        if (type == cModel::MODEL_MESH) {
            if (VecLength(&m_pPhysObj->m_vDimensions) <= UNSIZED_BODY)
                m_pPhysObj->SetDimensions(half);
        } else if (type == cModel::MODEL_BRUSH) {
            m_pPhysObj->SetDimensions(half);
            float mass = s_fMass;
            // Both bounds are exclusive. A mass of 1 is derived from the brushes, while 50 is
            // taken as given.
            if (s_fMass > DERIVED_MASS_LOW && s_fMass < DERIVED_MASS_HIGH) {
                // A body that is not yet linked has no manager of its own, so the object manager's
                // is used. With neither, the mass stays at the key's value.
                cPhysManager* physics = m_pPhysObj->m_pPhysManager;
                if (!physics && m_pObjManager)
                    physics = m_pObjManager->m_pPhysManager;
                if (physics)
                    mass = physics->ComputeObjectMass(m_pPhysObj, m_pModel);
            }
            m_pPhysObj->SetMass(mass);
        }
        return 1;
    }
    return 0;
    unguard;
}
