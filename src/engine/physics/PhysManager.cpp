#include "engine/physics/PhysManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"

cPhysManager::cPhysManager(int maxObjects, int maxJoints) : m_nMaxObjects(maxObjects), m_nMaxJoints(maxJoints) {}

int cPhysManager::Save(cStream* stream)
{
    guard(cPhysManager::Save);
    return StreamWriteI32(stream, m_nMaxObjects) && StreamWriteI32(stream, m_nMaxJoints) ? 1 : 0;
    unguard;
}

int cPhysManager::Load(cStream* stream)
{
    guard(cPhysManager::Load);
    int32_t objects = 0;
    int32_t joints = 0;
    if (!StreamReadI32(stream, objects) || !StreamReadI32(stream, joints) || objects < 0 || joints < 0)
        return 0;
    m_nMaxObjects = objects;
    m_nMaxJoints = joints;
    return 1;
    unguard;
}
