#pragma once
// The immovable body of walls and of objects made with mass 0: never pushed, never
// falling, never turned by a force, but moved at set speeds. It resolves its contacts
// itself (its solve priority is the lowest) by pushing the other body out.

#include "engine/physics/body/PhysObj.h"

// Mass 0, a zero weight, no inertia, on the level: the set-up of walls and bands.
void MakeStaticBody(cPhysObj* body);

// In an immovable body's class: no force enters; the level from ground stays 0 and
// the mass stays 0 whatever the game asks; asleep, it keeps its set speeds.
#define DECLARE_STATIC_BODY_SLOTS()                                  \
    void ComputeForcesAndTorques() override {}                       \
    void ResetLevelFromGround() override { m_nLevelFromGround = 0; } \
    int32_t GetLevelFromGround() override { return 0; }              \
    void SetLevelFromGround(int32_t level) override {}               \
    void SetMass(float mass) override {}                             \
    void DeactivateObject(int32_t stop) override { m_dwFlags &= ~PHYS_ACTIVE; }

class cPhysWall : public cPhysObj
{
public:
    cPhysWall();

    DECLARE_STATIC_BODY_SLOTS()
    void Init() override;
    // Moves and turns by its own speeds; no force or gravity enters.
    void Integrate(float dt) override;
    // Pushes the other body out, and lets it solve against the wall's speed unless the
    // wall itself was moved. Nothing against none, a wall or a band.
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override;
    // Both speeds below 0.1.
    int32_t TestStop() override;
};

// Walls and bands never resolve contacts between themselves.
inline bool IsStaticKind(const cPhysObj* body)
{
    return body->m_nBodyKind == 0 || body->m_nBodyKind == 1;
}
