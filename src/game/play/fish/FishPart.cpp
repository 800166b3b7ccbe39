/*
 * Turns the velocity of the playing animation into movement of the fish that owns the model.
 * SetAnim records where a speed blend starts and ends; Update advances that blend, turns the
 * velocity into world space and moves either the entity or, through UpdatePhys, its fight body.
 */
#include "game/play/fish/FishPart.h"

#include <cmath>

#include "engine/anim/ModelAnim.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/play/host/WorldState.h"

cModelReplicator cFishPart::s_Replicator("FishPart", cFishPart::CreateModel, &cModelPart::s_Replicator);

namespace {

constexpr float kMinDriveSpeed = 0.01f;

tVect3 AnimVelocity(const cModelAnimBone* anim)
{
    return tVect3(anim->m_vVelocity.x * anim->m_fSpeed, anim->m_vVelocity.y * anim->m_fSpeed,
                  anim->m_vVelocity.z * anim->m_fSpeed);
}

float Length(const tVect3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The rows of a 3x3 to unit length: the model's world rotation carries its scale in its
// rows, while a body's orientation is a rotation alone, its size being in its dimensions.
void UnitRows(float* m)
{
    for (int r = 0; r < 3; ++r) {
        const float length = Length(tVect3(m[3 * r], m[3 * r + 1], m[3 * r + 2]));
        if (length == 0.0f)
            continue;
        for (int c = 0; c < 3; ++c)
            m[3 * r + c] /= length;
    }
}

} // namespace

void* cFishPart::CreateModel()
{
    auto* part = new cFishPart;
    NewHelper(part);
    return part;
}

// Undoes CreateModel: DeleteHelper needs the part alive, so the delete comes last.
void cFishPart::Destroy()
{
    DeleteHelper(this);
    delete this;
}

int cFishPart::SetAnim(int index, float time, float blend)
{
    const int result = cModelPart::SetAnim(index, time, blend);
    // A failed change leaves the running blend as it was.
    if (!result)
        return result;
    const cModelAnimBone* anim = GetAnim(m_nCurAnim);
    // The blend starts from the old target, not from the speed reached so far, so a change in
    // mid-blend makes the speed jump.
    m_fPrevSpeed = m_fTargetSpeed;
    m_fTargetSpeed = anim ? Length(AnimVelocity(anim)) : 0.0f;
    m_fBlendTime = 0.0f;
    return result;
}

bool cFishPart::BlendedSpeed(float elapsed, float& speed)
{
    if (m_fBlendTime >= BLEND_TIME) {
        speed = m_fTargetSpeed;
        return false;
    }
    // Half the elapsed seconds is the share of the new speed: from 1 to 3, one second in, 1 + 2 *
    // 0.5 = 2.
    float s = m_fPrevSpeed + (m_fTargetSpeed - m_fPrevSpeed) * (m_fBlendTime * 0.5f);
    // Past either end the blend is over.
    if ((s < m_fPrevSpeed && s < m_fTargetSpeed) || (s > m_fPrevSpeed && s > m_fTargetSpeed)) {
        s = m_fTargetSpeed;
        m_fBlendTime = BLEND_TIME;
    }
    // Advanced after the speed is taken, so the first update after SetAnim still runs at the
    // previous speed.
    m_fBlendTime += elapsed;
    speed = s;
    return true;
}

void cFishPart::Update(float elapsed)
{
    guard(cFishPart::Update);
    cObjEntity* owner = m_pModel ? m_pModel->GetOwner() : nullptr;
    cModelPart::Update(elapsed);
    const cModelAnimBone* anim = GetAnim(m_nCurAnim);
    if (!anim)
        return;
    tVect3 v = AnimVelocity(anim);
    float speed = 0.0f;
    if (BlendedSpeed(elapsed, speed)) {
        const float length = Length(v);
        // An animation without movement has no direction, so local +z stands in and the fish
        // glides to a stop along it.
        v = length != 0.0f ? tVect3(v.x / length, v.y / length, v.z / length) : tVect3(0.0f, 0.0f, 1.0f);
        v = tVect3(v.x * speed, v.y * speed, v.z * speed);
    }
    // Zeroed only after BlendedSpeed, so the blend runs on while the fish are frozen.
    if (g_nFreezeFish)
        v = g_vZero;
    if (m_pModel) {
        float rot[9];
        m_pModel->GetRot(rot);
        const tVect3 local = v;
        // The rows are the model's axes in the world and carry its scale, so a model scaled by 2
        // covers twice the distance.
        v = tVect3(local.x * rot[0] + local.y * rot[3] + local.z * rot[6],
                   local.x * rot[1] + local.y * rot[4] + local.z * rot[7],
                   local.x * rot[2] + local.y * rot[5] + local.z * rot[8]);
    }
    // A part without an owner goes this way too, because UpdatePhys returns on null while the
    // other branch reads the owner.
    if (!owner || owner->m_pPhysObj) {
        UpdatePhys(elapsed, v);
    } else {
        tVect3 position = owner->m_vPos;
        if (!(m_byFishFlags & FLAG_SKIP_MOVE))
            position = tVect3(position.x + v.x * elapsed, position.y + v.y * elapsed, position.z + v.z * elapsed);
        // The cap holds even when the movement is skipped.
        if (!(m_byFishFlags & FLAG_MAY_SURFACE) && position.y > g_fWaterLevel)
            position.y = g_fWaterLevel;
        if (position.x != owner->m_vPos.x || position.y != owner->m_vPos.y || position.z != owner->m_vPos.z)
            owner->SetPos(&position);
    }
    m_byFishFlags &= uint8_t(~FLAG_SKIP_MOVE);
    unguard;
}

void cFishPart::UpdatePhys(float elapsed, const tVect3& velocity)
{
    guard(cFishPart::UpdatePhys);
    cObjEntity* owner = m_pModel ? m_pModel->GetOwner() : nullptr;
    if ((m_byFishFlags & FLAG_NO_PHYS_DRIVE) || !owner || !owner->m_pPhysObj || !owner->m_pPhysObj->m_pBody)
        return;
    // Below this speed the orientation is not passed on either, so a still or frozen fish leaves
    // its body as it is.
    if (Length(velocity) < kMinDriveSpeed)
        return;
    // Starting from the body's own position keeps what the physics has moved it by.
    const tVect3& at = owner->m_pPhysObj->m_pBody->m_vPosition;
    owner->m_pPhysObj->SetPosition(
        tVect3(at.x + velocity.x * elapsed, at.y + velocity.y * elapsed, at.z + velocity.z * elapsed));
    float rot[9];
    m_pModel->GetRot(rot);
    UnitRows(rot);
    owner->m_pPhysObj->SetOrientation(rot);
    unguard;
}
