#pragma once
// The rigid-body world. Stand-in until the rigid world lands: it holds no bodies,
// so a step changes nothing; it counts its steps and contact-pool builds, and keeps
// the collision callback the bridge installs.

#include <cstdint>

class cPhysWorld;

// Generates the contacts of the world's bodies; called by the world in its step.
using tPhysWorldCallback = void (*)(cPhysWorld* world);

class cPhysWorld
{
public:
    cPhysWorld() = default;
    virtual ~cPhysWorld() = default;
    cPhysWorld(const cPhysWorld&) = delete;
    cPhysWorld& operator=(const cPhysWorld&) = delete;

    // One step of that length in seconds.
    virtual void Update(float step);
    // Frees the contact pool, if any, and creates it anew.
    virtual void InitContactList();

    tPhysWorldCallback m_pfnCollisionCallback = nullptr;

    // What the stand-in counts, for tests.
    int32_t m_nSteps = 0;
    float m_fLastStep = 0.0f;
    int32_t m_nContactListBuilds = 0;
};
