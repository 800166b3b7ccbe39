#include "engine/sound/SndManager.h"

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndDrvNull.h"
#include "engine/sound/SndProperty.h"

cSndManager* g_pSndManager = nullptr;

namespace {

// The manager's console variables are its own, registered when it lands; until
// then their values are read where something set them.
int ConsoleInt(const char* name, int fallback)
{
    cConsoleSlot* slot = g_pConsole ? g_pConsole->FindSlot(name) : nullptr;
    return slot && slot->GetSlotType() == SLOT_VARIABLE ? int(slot->GetNumber()) : fallback;
}

} // namespace

cSndManager::cSndManager() {}

cSndManager::~cSndManager()
{
    delete m_pDriver;
    m_pDriver = nullptr;
}

void cSndManager::Init(void* window)
{
    guard(cSndManager::Init);
    m_pWindow = window;
    if (cSndDrv* probe = CreateSoundDevice()) {
        if (probe->Init(window)) {
            m_bIsSound = 1;
            m_bIsEAX = probe->AreExtensionsAvailable() ? 1 : 0;
            probe->Get(SNDPROP_VOLUME, &m_fMasterVolume);
        }
        delete probe;
    }
    UseSound(ConsoleInt("snd_useSound", 1), 1);
    unguard;
}

void cSndManager::UseSound(int use, int force)
{
    guard(cSndManager::UseSound);
    if (!force && (ConsoleInt("snd_useSound", 1) != 0) == (use != 0))
        return;
    delete m_pDriver;
    m_pDriver = nullptr;
    if (use) {
        m_pDriver = CreateSoundDevice();
        if (m_pDriver && !m_pDriver->Init(m_pWindow)) {
            delete m_pDriver;
            m_pDriver = nullptr;
        }
    }
    if (!m_pDriver) {
        use = 0;
        m_pDriver = new cSndDrvNull;
        m_pDriver->Init(m_pWindow);
    }
    const int useEAX = ConsoleInt("snd_useEAX", 0);
    if (m_pDriver->AreExtensionsAvailable() && useEAX)
        m_pDriver->UseExtensions(useEAX, ConsoleInt("snd_useEnvMorphing", 0));
    m_pDriver->SetDF(SNDPROP_MEMORYLIMIT, float(m_nMemoryLimit));
    if (cConsoleSlot* slot = g_pConsole ? g_pConsole->FindSlot("snd_useSound") : nullptr)
        slot->SetNumber(float(use));
    unguard;
}

void cSndManager::BeginPrecache()
{
    if (m_pDriver)
        m_pDriver->BeginPrecache();
}

void cSndManager::EndPrecache()
{
    if (m_pDriver)
        m_pDriver->EndPrecache();
}

void cSndManager::PrecacheSample(const char* name, cFile* file)
{
    if (m_pDriver)
        m_pDriver->PrecacheSample(name, file);
}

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
        g_pSndManager->Init(window);
    }
    static tShutdownRecord record = { DoneSound, "DoneSound", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}
