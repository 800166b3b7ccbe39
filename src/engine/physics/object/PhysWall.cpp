/*
 * Provides the set-up shared by static bodies and the wall, which moves by its set speeds alone.
 * With inverse mass and inverse inertia at zero, impulses scaled by them change nothing, so in a
 * contact the other body does the solving, against the wall's linear speed.
 */
#include "engine/physics/object/PhysWall.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"

void MakeStaticBody(cPhysObj* body)
{
    guard(MakeStaticBody);
    body->m_fMass = 0.0f;
    body->m_fInvMass = 0.0f;
    // The weight the core's set-up gave the body becomes the zero force, under its id,
    // so that no force of the mass it had is left in the table.
    if (body->m_nWeightForceId == -1)
        body->m_nWeightForceId = body->AddPermForce2(g_vZero);
    else
        body->ModifyPermForce(body->m_nWeightForceId, g_vZero);
    Mat33Copy(body->m_mBodyInertia, g_mZero33);
    Mat33Copy(body->m_mWorldInvInertia, g_mZero33);
    body->m_nLevelFromGround = 0;
    unguard;
}

cPhysWall::cPhysWall()
{
    guard(cPhysWall::cPhysWall);
    Init();
    unguard;
}

void cPhysWall::Init()
{
    guard(cPhysWall::Init);
    MakeStaticBody(this);
    unguard;
}

void cPhysWall::Integrate(float dt)
{
    guard(cPhysWall::Integrate);
    tVect3 move;
    VecScaleTo(&move, &m_vLinearSpeed, dt);
    VectAddTo(&m_vPosition, &move);
    tVect3 turn;
    VecScaleTo(&turn, &m_vAngularSpeed, dt);
    Rotate(turn);
    unguard;
}

void cPhysWall::SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed)
{
    guard(cPhysWall::SolveColisions);
    if (!other || IsStaticKind(other))
        return;
    int32_t otherMoved = 0;
    int32_t selfMoved = 0;
    GetOutOfColisionWithBody(record, other, &otherMoved, &selfMoved);
    // When the wall was the one displaced, the other body gets no impulse.
    if (selfMoved)
        return;
    record->m_vPoint2 = other->m_vPosition;
    // A null first argument tells the other body that it solves against a surface and not against
    // a body.
    other->SolveColisions(nullptr, record, m_vLinearSpeed);
    unguard;
}

int32_t cPhysWall::TestStop()
{
    return VecLengthSq(&m_vLinearSpeed) < 0.01f && VecLengthSq(&m_vAngularSpeed) < 0.01f ? 1 : 0;
}
