#include "engine/sound/SndManager.h"

#include "engine/core/debug/DebugSystem.h"

cSndManager* g_pSndManager = nullptr;

cSndManager::cSndManager() {}
cSndManager::~cSndManager() {}

int cSndManager::NewListener()
{
    for (size_t i = 0; i < m_Listeners.size(); ++i) {
        if (!m_Listeners[i].m_bUsed) {
            m_Listeners[i] = tListener{ true, g_vZero, g_vAxisZ, g_vAxisY };
            return int(i);
        }
    }
    m_Listeners.push_back(tListener{ true, g_vZero, g_vAxisZ, g_vAxisY });
    return int(m_Listeners.size()) - 1;
}

void cSndManager::DeleteListener(int id)
{
    if (id >= 0 && size_t(id) < m_Listeners.size())
        m_Listeners[size_t(id)].m_bUsed = false;
}

const cSndManager::tListener* cSndManager::GetListener(int id) const
{
    if (id < 0 || size_t(id) >= m_Listeners.size() || !m_Listeners[size_t(id)].m_bUsed)
        return nullptr;
    return &m_Listeners[size_t(id)];
}

void cSndManager::Set_tVect3(int id, int param, const tVect3& value)
{
    if (id < 0 || size_t(id) >= m_Listeners.size())
        return;
    tListener& listener = m_Listeners[size_t(id)];
    switch (param) {
    case LISTENER_POSITION:
        listener.m_vPosition = value;
        break;
    case LISTENER_FORWARD:
        listener.m_vForward = value;
        break;
    case LISTENER_UP:
        listener.m_vUp = value;
        break;
    default:
        break;
    }
}

void DoneSound()
{
    guard(DoneSound);
    if (g_pSndManager) {
        delete g_pSndManager;
        g_pSndManager = nullptr;
    }
    unguard;
}

void InitSound(void* window)
{
    guard(InitSound);
    if (!g_pSndManager) {
        g_pSndManager = new cSndManager;
    }
    static tShutdownRecord record = { DoneSound, "DoneSound", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}
