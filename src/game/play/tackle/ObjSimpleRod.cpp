/*
 * Passes the guide's cast actions on to the rod model and its rope. Init stores the guide pointer
 * that Launch and Brake go through, and InitLine then builds the rope, which asks back for the
 * launch bone to place its tip. Update, Draw and UpdateAABB combine the entity's own work with the
 * rope's. Control also runs the other way: when the line's end lands the rope calls Brake, which
 * reaches the guide.
 */
#include "game/play/tackle/ObjSimpleRod.h"

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/world/BspPasses.h"
#include "game/play/tackle/ObjSimpleRope.h"
#include "game/play/tackle/SimpleRodHolder.h"

IMPLEMENT_ENTITY_CLASS(cObjSimpleRod, "obj_simple_rod", &cObjEntity::s_Replicator)

cObjSimpleRod::~cObjSimpleRod()
{
    delete m_pRope;
    m_pRope = nullptr;
}

void cObjSimpleRod::Destroy()
{
    delete this;
}

void cObjSimpleRod::DestroyPhysModel()
{
    delete m_pPhysObj;
    m_pPhysObj = nullptr;
}

void cObjSimpleRod::Spawn()
{
    guard(cObjSimpleRod::Spawn);
    SetModel(SKIN);
    // The cached bone belongs to the model set before, so it is cleared ahead of the lookup;
    // GetLaunchBone would otherwise go on returning the old pointer.
    m_pLaunchBone = nullptr;
    GetLaunchBone();
    cObjEntity::Spawn();
    unguard;
}

void cObjSimpleRod::Init(cSimpleRodHolder* guide)
{
    guard(cObjSimpleRod::Init);
    m_pGuide = guide;
    Activate(0);
    cObjEntity* holder = guide ? guide->HolderEntity() : nullptr;
    if (!holder || !holder->m_pModel)
        return;
    // Tag 0 is a tag like any other: only -1 says the model has none.
    const int tag = holder->m_pModel->GetTagIndex(HAND_TAG);
    if (holder->GetSlot() >= 0 && tag >= 0)
        Attach(holder->GetSlot(), tag, 1, g_vZero);
    unguard;
}

void cObjSimpleRod::InitLine()
{
    guard(cObjSimpleRod::InitLine);
    if (m_pRope)
        return;
    m_pRope = new cObjSimpleRope;
    // Init leaves the rope off, even on a rod already shown, until Activate(1), PrepareCast,
    // Launch or Retrieve changes its state.
    m_pRope->Init(this);
    m_pRope->Spawn();
    unguard;
}

cBoneStatic* cObjSimpleRod::GetLaunchBone()
{
    // A failed search leaves the pointer null, so the next call searches again.
    if (!m_pLaunchBone && m_pModel)
        m_pLaunchBone = m_pModel->FindBone(LAUNCH_BONE);
    return m_pLaunchBone;
}

void cObjSimpleRod::Activate(int on)
{
    guard(cObjSimpleRod::Activate);
    if (!on) {
        m_nEntityFlags |= FLAG_HIDDEN;
    } else {
        m_nEntityFlags &= ~FLAG_HIDDEN;
        if (cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr)
            part->StopAnimation(1);
    }
    if (m_pRope)
        m_pRope->Activate(on);
    unguard;
}

void cObjSimpleRod::PrepareCast()
{
    if (m_pRope)
        m_pRope->PrepareCast();
}

void cObjSimpleRod::Launch()
{
    guard(cObjSimpleRod::Launch);
    if (m_pRope && m_pGuide)
        m_pRope->Launch(VecTimes(m_pGuide->GetLaunchDir(), LAUNCH_SPEED));
    unguard;
}

void cObjSimpleRod::Retrieve()
{
    guard(cObjSimpleRod::Retrieve);
    if (cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr)
        part->SetAnim(REEL_ANIM);
    if (m_pRope)
        m_pRope->Retrieve(REEL_SPEED);
    unguard;
}

void cObjSimpleRod::Brake()
{
    if (m_pGuide)
        m_pGuide->StopSound();
}

void cObjSimpleRod::Update(float frameTime)
{
    guard(cObjSimpleRod::Update);
    if (m_pRope)
        m_pRope->Update(frameTime);
    cObjEntity::Update(frameTime);
    unguard;
}

void cObjSimpleRod::Draw()
{
    guard(cObjSimpleRod::Draw);
    // Nothing reads the hidden bit for the rod: it keeps its own model and rope out.
    if (!BspDrawingMainPass() || (m_nEntityFlags & FLAG_HIDDEN))
        return;
    cObjEntity::Draw();
    if (m_pRope)
        m_pRope->Draw();
    unguard;
}

void cObjSimpleRod::UpdateAABB()
{
    // The box starts inverted so that the first point grown into it sets both corners: x = 3 gives
    // min.x = max.x = 3. With no model and no rope points it stays inverted.
    m_AABB.min = tVect3(EMPTY_BOX, EMPTY_BOX, EMPTY_BOX);
    m_AABB.max = tVect3(-EMPTY_BOX, -EMPTY_BOX, -EMPTY_BOX);
    if (m_pModel) {
        tAABB model;
        m_pModel->GetAABB(&model);
        cObjSimpleRope::Grow(&m_AABB, model.min);
        cObjSimpleRope::Grow(&m_AABB, model.max);
    }
    if (m_pRope)
        m_pRope->UpdateAABB(&m_AABB);
}
