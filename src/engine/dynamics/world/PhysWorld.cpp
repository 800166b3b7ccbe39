#include "engine/dynamics/world/PhysWorld.h"

void cPhysWorld::Update(float step)
{
    ++m_nSteps;
    m_fLastStep = step;
}

void cPhysWorld::InitContactList()
{
    ++m_nContactListBuilds;
}
