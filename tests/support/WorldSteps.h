#pragma once
// Counts the steps of a rigid world while it lives: a body that moves at 1 m/s
// with no gravity, and a collision callback that counts its calls (the world tests
// collisions once in every step while it holds a body). The callback the world
// had comes back at the end.

#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"

namespace test {

class cWorldSteps
{
public:
    explicit cWorldSteps(cPhysWorld* world) : m_pWorld(world), m_pfnPrevious(world->m_pfnCollisionCallback)
    {
        Calls() = 0;
        m_Body.m_dwFlags |= PHYS_BODY_NO_GRAVITY;
        const tVect3 v(1.0f, 0.0f, 0.0f);
        m_Body.SetLinearSpeed(&v);
        world->AddObject(&m_Body);
        world->m_pfnCollisionCallback = Count;
    }
    ~cWorldSteps()
    {
        m_pWorld->RemoveObject(&m_Body);
        m_pWorld->m_pfnCollisionCallback = m_pfnPrevious;
    }
    cWorldSteps(const cWorldSteps&) = delete;
    cWorldSteps& operator=(const cWorldSteps&) = delete;

    int Steps() const { return Calls(); }
    tPhysWorldCallback Previous() const { return m_pfnPrevious; }
    // The length of all the steps taken, in seconds.
    float Stepped() const { return m_Body.m_vPos[0]; }

private:
    static int& Calls()
    {
        static int calls = 0;
        return calls;
    }
    static int32_t Count(cPhysJointContact** pool, int32_t* count, int32_t capacity)
    {
        Calls()++;
        *count = 0;
        return 0;
    }

    cPhysWorld* m_pWorld;
    tPhysWorldCallback m_pfnPrevious;
    cPhysObject m_Body;
};

} // namespace test
