/*
 * Holds the state common to the bodies and the services around a step: mass, forces, snapshots,
 * activation, damage and ground level. Construction runs MainInit for defaults, then stores the
 * caller's values, then Init, which registers the weight. Forces live in two fixed tables:
 * permanent ones are addressed by an id that stays valid, instantaneous ones are dropped by
 * resetting their count. SetState keeps the last two states in a pair of snapshots, from which
 * Return2PrevState takes the older pose. An inverse mass of 0 marks an immovable body throughout,
 * and the mass, inertia and ground code treats it as a case of its own.
 */
#include "engine/physics/body/PhysObj.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/physics/WorldConstants.h"

namespace {

// 1/x, or 0 for a zero element: a body without inertia about an axis gets no
// rotational response about it, rather than an infinite one.
float InvertOrZero(float x)
{
    return x != 0.0f ? 1.0f / x : 0.0f;
}

// Leaves out the body inertia, which is why MainInit fills that field of the snapshots separately.
void CopyState(cPhysState* to, const cPhysState& from)
{
    to->m_vLinearSpeed = from.m_vLinearSpeed;
    to->m_vAngularSpeed = from.m_vAngularSpeed;
    to->m_vPosition = from.m_vPosition;
    Mat33Copy(to->m_mBasis, from.m_mBasis);
    Mat33Copy(to->m_mBasis2, from.m_mBasis2);
    Mat33Copy(to->m_mWorldInvInertia, from.m_mWorldInvInertia);
    to->m_nLevelFromGround = from.m_nLevelFromGround;
}

} // namespace

cPhysObj::cPhysObj()
{
    guard(cPhysObj::cPhysObj);
    MainInit();
    Init();
    unguard;
}

cPhysObj::cPhysObj(float mass)
{
    guard(cPhysObj::cPhysObj1);
    MainInit();
    // Must stand between the two calls: MainInit would overwrite it with 1, and Init derives the
    // weight from it. Mass 0 is stored as inverse mass 0, an immovable body.
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    Init();
    unguard;
}

cPhysObj::cPhysObj(float mass, const tVect3& position)
{
    guard(cPhysObj::cPhysObj2);
    MainInit();
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_vPosition = position;
    Init();
    unguard;
}

cPhysObj::cPhysObj(float mass, const tVect3& position, const tVect3& velocity)
{
    guard(cPhysObj::cPhysObj3);
    MainInit();
    m_fInvMass = mass == 0.0f ? 0.0f : 1.0f / mass;
    m_vPosition = position;
    m_vLinearSpeed = velocity;
    Init();
    unguard;
}

// The body owns both snapshots. BackupState only swaps the two pointers, so each is still deleted
// once.
cPhysObj::~cPhysObj()
{
    delete m_pNewState;
    m_pNewState = nullptr;
    delete m_pOldState;
    m_pOldState = nullptr;
}

// Set-up for construction: it allocates the snapshots without releasing earlier ones. The flags
// are set here, before Init, because registering a force there sets the active flag, which a later
// assignment would lose.
void cPhysObj::MainInit()
{
    guard(cPhysObj::MainInit);
    InitForces();
    m_fTimeStep = PHYS_STEP;
    m_dwFlags = PHYS_DEFAULT_FLAGS;
    m_fRestitution = 0.0f;
    m_fFriction = 0.7f;
    m_fFrictionSpeedFactor = 7.0f;
    m_fLinearFriction = g_WorldConstants.m_fAirFriction;
    m_fSavedFriction = g_WorldConstants.m_fAirFriction;
    m_fWaterFriction = 0.2f;
    m_fWaterLevel = 0.0f;
    m_fBuoyancy = 1.085f;
    m_afPenalty[0] = 0.9f;
    m_afPenalty[1] = 1.15f;
    m_afPenalty[2] = 0.9f;
    m_afPenalty[3] = 1.15f;
    m_nRoundDigits = 5;
    m_afSpeedFilters[0] = 12.0f;
    m_afSpeedFilters[1] = 6.0f;
    SetMaxSpeeds(24.0f, 8.0f);
    m_nRestingPoints = 0;
    m_nContacts = 0;
    m_nBodies = 0;
    m_nGroundTouch = 0;
    for (int i = 0; i < PHYS_CONTACTS; ++i) {
        m_aContacts[i] = tContactEntry();
        m_aBodiesInContact[i] = tBodyInContact();
    }
    m_bRestingSurfaceValid = 0;
    m_vLastPosition = g_vZero;
    m_vLastSpeed = g_vZero;
    m_vRotationPoint = g_vZero;
    m_vContactArm = g_vZero;
    m_vLastRotation = g_vZero;
    m_vSpeedIncrement = g_vZero;
    m_fDamage = 0.0f;
    m_fLastColImpulse = 0.0f;
    m_fLastFrictionImpulse = 0.0f;
    m_fMass = 1.0f;
    m_nOffGroundCount = 1;
    m_nLevelFromGround = LEVEL_NO_GROUND;
    m_vPosition = g_vZero;
    Mat33Copy(m_mBasis, g_mIdentity33);
    Mat33Copy(m_mBasis2, g_mIdentity33);
    // With zero inertia InvertOrZero keeps the world inverse at zero, so the body has no
    // rotational response until an inertia is filled in.
    Mat33Copy(m_mBodyInertia, g_mZero33);
    Mat33Copy(m_mWorldInvInertia, g_mZero33);
    m_vTotalTorque = g_vZero;
    m_vTotalForce = g_vZero;
    m_vPermTorque = g_vZero;
    m_vInstTorque = g_vZero;
    m_vInstForce = g_vZero;
    m_vPermForce = g_vZero;
    m_vLinearSpeed = g_vZero;
    m_vAngularSpeed = g_vZero;
    m_aAxes[0] = g_vAxisX;
    m_aAxes[1] = g_vAxisY;
    m_aAxes[2] = g_vAxisZ;
    m_vColHalfSize = g_vZero;
    m_nObjIndex = -1;
    m_nManIndex = -1;
    // An id of -1 tells SetPermForce that the force is not registered yet, so the first Init adds
    // it and later ones rewrite it.
    m_nSecondForceId = -1;
    m_nWeightForceId = -1;
    m_nThirdForceId = -1;
    m_nBodyKind = 4;
    m_fInvMass = 1.0f;
    // Both snapshots start as the state just set, so that a roll-back before the
    // first SetState returns the body to its own start, not to undefined values.
    m_pNewState = new cPhysState;
    m_pOldState = new cPhysState;
    CopyState(m_pNewState, *this);
    CopyState(m_pOldState, *this);
    Mat33Copy(m_pNewState->m_mBodyInertia, g_mZero33);
    Mat33Copy(m_pOldState->m_mBodyInertia, g_mZero33);
    for (int i = 0; i < PHYS_FORCE_CALLBACKS; ++i)
        m_apfnForceCallbacks[i] = nullptr;
    m_nForceCallbacks = 0;
    m_pForceCallbackData = nullptr;
    unguard;
}

// Empties both tables but leaves the stored force ids alone. MainInit sets those to -1 afterwards;
// an id kept from before would point at a cleared slot.
void cPhysObj::InitForces()
{
    guard(cPhysObj::InitForces);
    m_nPermForces = 0;
    m_nInstForces = 0;
    m_vInstForce = g_vZero;
    m_vPermForce = g_vZero;
    for (int i = 0; i < PHYS_PERM_FORCES; ++i)
        m_aPermForces[i] = { i, g_vZero, g_vZero };
    for (int i = 0; i < PHYS_INST_FORCES; ++i)
        m_aInstForces[i] = { i, g_vZero, g_vZero };
    unguard;
}

// Lets Init run any number of times without using up another slot. If the table is full the id
// stays -1, and the next call tries to add the force again.
void cPhysObj::SetPermForce(int32_t* id, const tVect3& force)
{
    if (*id == -1)
        *id = AddPermForce2(force);
    else
        ModifyPermForce(*id, force);
}

// Derives mass and weight from the inverse mass: 0.5 gives mass 2 and twice the gravity as force.
// With inverse mass 0 the weight is zero and m_fMass keeps its earlier value, which Unlock relies
// on; for a body built with mass 0 that is the 1 from MainInit.
void cPhysObj::Init()
{
    guard(cPhysObj::Init);
    tVect3 weight = g_vZero;
    if (m_fInvMass != 0.0f) {
        m_fMass = 1.0f / m_fInvMass;
        weight.y = g_WorldConstants.m_fGravity / m_fInvMass;
    }
    SetPermForce(&m_nWeightForceId, weight);
    SetPermForce(&m_nSecondForceId, g_vZero);
    unguard;
}

void cPhysObj::SetMaxSpeeds(float linear, float angular)
{
    m_fMaxLinearSpeed = linear;
    m_fMaxAngularSpeed = angular;
}

void cPhysObj::Build(int32_t kind)
{
    m_nBodyKind = kind;
}

// Masses up to 0.00001, negative ones included, make the body immovable. m_fMass is not written
// here, so it remains the mass that Init last saw and Unlock can go back to it.
void cPhysObj::SetMass(float mass)
{
    guard(cPhysObj::SetMass);
    if (mass <= 0.00001f) {
        m_fInvMass = 0.0f;
        Mat33Copy(m_mBodyInertia, g_mZero33);
        Mat33Copy(m_mWorldInvInertia, g_mZero33);
        // An immovable body counts as ground itself, the same rule that ResetLevelFromGround
        // keeps.
        m_nLevelFromGround = 0;
        ModifyPermForce(m_nWeightForceId, g_vZero);
        return;
    }
    if (m_fInvMass == 0.0f) {
        // Leaving the immovable state: the body's own set-up gives it weight and
        // inertia for the new mass, which scaling the zero values could not.
        m_fInvMass = 1.0f / mass;
        Init();
        return;
    }
    // A heavy body (inverse mass at most 0.0001) scales like any other.
    const float k = mass * m_fInvMass;
    for (int i = 0; i < 9; ++i) {
        m_mWorldInvInertia[i] *= 1.0f / k;
        m_mBodyInertia[i] *= k;
    }
    if (m_nWeightForceId >= 0 && m_nWeightForceId < PHYS_PERM_FORCES) {
        tVect3 weight = m_aPermForces[m_nWeightForceId].m_vForce;
        VecScale(&weight, k);
        ModifyPermForce(m_nWeightForceId, weight);
    }
    m_fInvMass = 1.0f / mass;
    unguard;
}

// Builds R * D * R transposed, where R is the basis and D the inverted diagonal of the body
// inertia. Elements off that diagonal are ignored, so the inertia must be given along the body's
// own axes. With inertia 2, 4, 0 and an identity basis the result has 0.5, 0.25, 0 on its
// diagonal; a quarter turn about z swaps the first two. It must run again whenever the basis or
// the inertia changes.
void cPhysObj::SetInvInertia()
{
    guard(cPhysObj::SetInvInertia);
    if (m_fInvMass == 0.0f)
        return;
    const float d[3] = { InvertOrZero(m_mBodyInertia[0]), InvertOrZero(m_mBodyInertia[4]),
                         InvertOrZero(m_mBodyInertia[8]) };
    const float* r = m_mBasis;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_mWorldInvInertia[3 * i + j] =
                r[3 * i] * r[3 * j] * d[0] + r[3 * i + 1] * r[3 * j + 1] * d[1] + r[3 * i + 2] * r[3 * j + 2] * d[2];
    unguard;
}

// Speeds are cleared as well, because SetMass leaves them as they are and an immovable body may
// still carry a velocity.
void cPhysObj::Lock()
{
    guard(cPhysObj::Lock);
    SetMass(0.0f);
    SetLinearSpeed(g_vZero);
    SetAngularSpeed(g_vZero);
    unguard;
}

void cPhysObj::Unlock()
{
    guard(cPhysObj::Unlock);
    if (m_fInvMass == 0.0f && m_fMass > 0.00001f && std::isfinite(m_fMass)) {
        // The immovable state kept neither weight nor inertia: the body's own
        // Init builds them again for the mass it had.
        m_fInvMass = 1.0f / m_fMass;
        Init();
        return;
    }
    // Reached by a body that still has a finite mass: it is scaled back to the mass Init last
    // recorded.
    SetMass(m_fMass);
    unguard;
}

// Swaps pointers instead of copying. Afterwards m_pNewState still holds the older contents, so it
// has to be overwritten at once, as SetState does.
void cPhysObj::BackupState()
{
    cPhysState* newest = m_pNewState;
    m_pNewState = m_pOldState;
    m_pOldState = newest;
}

// After calls in state A and then in state B, the new snapshot holds B and the old one A, and
// Return2PrevState goes back to A.
void cPhysObj::SetState()
{
    guard(cPhysObj::SetState);
    BackupState();
    CopyState(m_pNewState, *this);
    unguard;
}

// Restores position and orientation only; speeds, ground level and the world inverse inertia keep
// their present values.
void cPhysObj::Return2PrevState()
{
    guard(cPhysObj::Return2PrevState);
    m_vPosition = m_pOldState->m_vPosition;
    Mat33Copy(m_mBasis, m_pOldState->m_mBasis);
    Mat33Copy(m_mBasis2, m_pOldState->m_mBasis2);
    unguard;
}

// The axis is not normalised, so its length multiplies the angle; pass a unit axis to turn by
// exactly the angle given.
void cPhysObj::Rotate(float angle, const tVect3& axis)
{
    guard(cPhysObj::Rotate);
    tVect3 rotation;
    VecScaleTo(&rotation, &axis, angle);
    Rotate(rotation);
    unguard;
}

void cPhysObj::Rotate(const tVect3& rotation)
{
    guard(cPhysObj::Rotate1);
    m_vLastRotation = rotation;
    Truncate5(&m_vLastRotation, m_nRoundDigits);
    cBasis turn;
    turn.rotate(&m_vLastRotation);
    Mat33Mul(m_mBasis, m_mBasis, turn.m_mBasis);
    // The world inverse inertia depends on the basis and would otherwise still describe the
    // orientation before the turn.
    SetInvInertia();
    unguard;
}

// Forces by id

int32_t cPhysObj::AddPermForce2(const tVect3& force)
{
    guard(cPhysObj::AddPermForce2);
    return AddPermForce1(force, g_vZero);
    unguard;
}

// The id is the slot's index and slots are not released one by one, so ids stay valid until
// InitForces. A full table gives -1, which the modifying calls accept and ignore. Adding a force
// wakes the body so that the force takes effect.
int32_t cPhysObj::AddPermForce1(const tVect3& force, const tVect3& point)
{
    guard(cPhysObj::AddPermForce1);
    if (m_nPermForces >= PHYS_PERM_FORCES) {
        Printf(CH_PHYS, "[WARNING] countPforce = %d\n", m_nPermForces);
        Printf(CH_PHYS, "[WARNING] objIndex = %d\n", m_nObjIndex);
        return -1;
    }
    const int32_t id = m_nPermForces++;
    m_aPermForces[id] = { id, force, point };
    ForceActivate();
    return id;
    unguard;
}

tForceEntry* cPhysObj::PermForceOf(int32_t id)
{
    // -1 is the normal mark of an unregistered force and passes silently; other ids outside the
    // table are reported.
    if (id == -1)
        return nullptr;
    if (id < 0 || id >= PHYS_PERM_FORCES) {
        Printf(CH_PHYS, "[WARNING] forceID = %d\n", id);
        Printf(CH_PHYS, "[WARNING] objIndex = %d\n", m_nObjIndex);
        return nullptr;
    }
    return &m_aPermForces[id];
}

void cPhysObj::ModifyPermForce(int32_t id, const tVect3& force, const tVect3& applPoint)
{
    guard(cPhysObj::ModifyPermForce);
    tForceEntry* const entry = PermForceOf(id);
    if (!entry)
        return;
    entry->m_vForce = force;
    entry->m_vPoint = applPoint;
    ForceActivate();
    unguard;
}

void cPhysObj::ModifyPermForce(int32_t id, const tVect3& force)
{
    guard(cPhysObj::ModifyPermForce1);
    tForceEntry* const entry = PermForceOf(id);
    if (!entry)
        return;
    // The application point stays as it was, unlike in the overload that takes one.
    entry->m_vForce = force;
    ForceActivate();
    unguard;
}

// Forces no longer than 0.001 are dropped, so they neither use a slot nor wake the body. With
// activate 0 the force is stored but a sleeping body stays asleep. When the table is full the new
// force is lost after a warning.
void cPhysObj::AddInstForce(const tVect3& force, const tVect3& point, int32_t activate)
{
    guard(cPhysObj::AddInstForce);
    if (m_nInstForces >= PHYS_INST_FORCES) {
        Printf(CH_PHYS, "[WARNING] countIforce = %d\n", m_nInstForces);
        Printf(CH_PHYS, "[WARNING] objIndex = %d\n", m_nObjIndex);
        return;
    }
    if (VecLength(&force) <= 0.001f)
        return;
    const int32_t id = m_nInstForces++;
    m_aInstForces[id] = { id, force, point };
    if (activate)
        ForceActivate();
    unguard;
}

void cPhysObj::AddInstForce2(const tVect3& force, const tVect3& point)
{
    guard(cPhysObj::AddInstForce2);
    AddInstForce(force, point, 1);
    unguard;
}

void cPhysObj::AddInstForce(const tVect3& force, int32_t activate)
{
    guard(cPhysObj::AddInstForce);
    // Checked here too, so that this overload drops the force without the warnings.
    if (m_nInstForces >= PHYS_INST_FORCES)
        return;
    AddInstForce(force, g_vZero, activate);
    unguard;
}

void cPhysObj::AddInstForce1(const tVect3& force)
{
    guard(cPhysObj::AddInstForce1);
    AddInstForce(force, 1);
    unguard;
}

// Activation, damage and ground

void cPhysObj::ActivateObject()
{
    m_dwFlags |= PHYS_ACTIVE;
}

void cPhysObj::ForceActivate()
{
    m_dwFlags |= PHYS_ACTIVE;
}

// Without stop, or with PHYS_KEEP_SPEEDS set, the speeds survive the sleep. Pending instantaneous
// forces are discarded in either case, while permanent ones stay registered for the next
// activation.
void cPhysObj::DeactivateObject(int32_t stop)
{
    guard(cPhysObj::DeactivateObject);
    if (stop && !(m_dwFlags & PHYS_KEEP_SPEEDS)) {
        m_vLinearSpeed = g_vZero;
        m_vAngularSpeed = g_vZero;
    }
    m_nInstForces = 0;
    m_vTotalForce = g_vZero;
    m_vTotalTorque = g_vZero;
    m_vLastSpeed = g_vZero;
    m_nOffGroundCount = 1;
    m_dwFlags &= ~PHYS_ACTIVE;
    unguard;
}

void cPhysObj::ForceDeactivate(int32_t stop)
{
    guard(cPhysObj::ForceDeactivate);
    DeactivateObject(stop);
    unguard;
}

void cPhysObj::TakeDamage()
{
    m_dwFlags |= PHYS_TAKES_DAMAGE;
}

void cPhysObj::TakeNoDamage()
{
    m_dwFlags &= ~PHYS_TAKES_DAMAGE;
}

void cPhysObj::ApplyAbsoluteImpulse(float* impulse, int32_t friction, int32_t mode)
{
    guard(cPhysObj::ApplyAbsoluteImpulse);
    if (!(m_dwFlags & PHYS_TAKES_DAMAGE) || friction != 0)
        return;
    // Impulse times inverse mass is a change of speed, so an immovable body takes no damage. For
    // mass 80 an impulse of 800 gives 10 and is added in full; 400 gives 5, under the threshold,
    // and adds nothing.
    const float change = m_fInvMass * *impulse;
    if (change >= 7.75f)
        m_fDamage += change;
    unguard;
}

int32_t cPhysObj::GetLevelFromGround()
{
    return m_nLevelFromGround;
}

void cPhysObj::SetLevelFromGround(int32_t level)
{
    if (m_nLevelFromGround >= 0 && m_nLevelFromGround <= LEVEL_NO_GROUND)
        m_nLevelFromGround = level;
}

// A movable body that touched ground keeps the level it was given; without a touch it falls back
// to LEVEL_NO_GROUND.
void cPhysObj::ResetLevelFromGround()
{
    if (m_fInvMass == 0.0f)
        m_nLevelFromGround = 0;
    else if (m_nGroundTouch == 0)
        m_nLevelFromGround = LEVEL_NO_GROUND;
}

int32_t cPhysObj::IsOnGround()
{
    // A sleeping body counts as standing, whatever its level says.
    if (!(m_dwFlags & PHYS_ACTIVE))
        return 1;
    return m_nLevelFromGround < LEVEL_NO_GROUND ? 1 : 0;
}

// Compares the present level with the newest snapshot, so it must be asked before the next
// SetState, which would copy the 0 into that snapshot and hide the landing.
int32_t cPhysObj::FalledOnGround()
{
    return m_nLevelFromGround == 0 && m_pNewState->m_nLevelFromGround > 100 ? 1 : 0;
}

// Weights each application point by the length of its force and divides by the length of the
// resultant. Parallel forces of 10 at x = 1 and 30 at x = 3 give (10 + 90) / 40 = 2.5.
void cPhysObj::ComputeRotationPoint()
{
    guard(cPhysObj::ComputeRotationPoint);
    tVect3 sum = g_vZero;
    tVect3 term;
    for (int i = 0; i < m_nPermForces; ++i) {
        VecScaleTo(&term, &m_aPermForces[i].m_vPoint, VecLength(&m_aPermForces[i].m_vForce));
        VectAddTo(&sum, &term);
    }
    for (int i = 0; i < m_nInstForces; ++i) {
        VecScaleTo(&term, &m_aInstForces[i].m_vPoint, VecLength(&m_aInstForces[i].m_vForce));
        VectAddTo(&sum, &term);
    }
    totalResultantOfForces();
    const float length = VecLength(&m_vTotalForce);
    // Forces that cancel out leave a zero length; the sum then stays undivided.
    if (length != 0.0f)
        VecSet(&sum, sum.x / length, sum.y / length, sum.z / length);
    m_vRotationPoint = sum;
    unguard;
}
