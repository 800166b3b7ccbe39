#include "engine/sound/SndManager.h"

#include <strings.h>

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

int cSndManager::FreeHandle()
{
    for (size_t i = 0; i < m_Handles.size(); ++i)
        if (m_Handles[i].m_nKind == HANDLE_FREE)
            return int(i);
    if (m_Handles.size() >= size_t(MAX_HANDLES))
        return -1;
    m_Handles.push_back(tHandle{});
    return int(m_Handles.size()) - 1;
}

int cSndManager::NewListener()
{
    const int id = FreeHandle();
    if (id == -1)
        return -1;
    tHandle& entry = m_Handles[size_t(id)];
    entry.m_nKind = HANDLE_LISTENER;
    entry.m_Listener = tListener{ true, g_vZero, g_vAxisZ, g_vAxisY };
    return id;
}

void cSndManager::DeleteListener(int id)
{
    if (id >= 0 && size_t(id) < m_Handles.size() && m_Handles[size_t(id)].m_nKind == HANDLE_LISTENER)
        m_Handles[size_t(id)] = tHandle{};
}

const cSndManager::tListener* cSndManager::GetListener(int id) const
{
    if (id < 0 || size_t(id) >= m_Handles.size() || m_Handles[size_t(id)].m_nKind != HANDLE_LISTENER)
        return nullptr;
    return &m_Handles[size_t(id)].m_Listener;
}

cSndManager::tSource* cSndManager::Source(int handle)
{
    if (handle < 0 || size_t(handle) >= m_Handles.size() || m_Handles[size_t(handle)].m_nKind != HANDLE_SOURCE)
        return nullptr;
    return &m_Handles[size_t(handle)].m_Source;
}

const cSndManager::tSource* cSndManager::GetSource(int handle) const
{
    return const_cast<cSndManager*>(this)->Source(handle);
}

void cSndManager::Set_tVect3(int id, int param, const tVect3& value)
{
    if (id < 0 || size_t(id) >= m_Handles.size())
        return;
    tHandle& entry = m_Handles[size_t(id)];
    if (entry.m_nKind == HANDLE_SOURCE) {
        if (param == SNDPROP_POSITION)
            entry.m_Source.m_vPosition = value;
        return;
    }
    if (entry.m_nKind != HANDLE_LISTENER)
        return;
    tListener& listener = entry.m_Listener;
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

void cSndManager::DefineSound(const char* name)
{
    if (!name || !*name)
        return;
    for (const tSound& sound : m_Sounds)
        if (strcasecmp(sound.m_Name.c_str(), name) == 0)
            return;
    m_Sounds.push_back(tSound{ name, 0 });
}

int cSndManager::LoadSound(const char* name)
{
    guard(cSndManager::LoadSound);
    if (!name || !*name)
        return -1;
    for (size_t i = 0; i < m_Sounds.size(); ++i)
        if (strcasecmp(m_Sounds[i].m_Name.c_str(), name) == 0) {
            ++m_Sounds[i].m_nRefs;
            return int(i);
        }
    Printf(CH_SOUND, "Cannot load sound %s\n", name);
    return -1;
    unguard;
}

void cSndManager::ReleaseSound(int proto)
{
    guard(cSndManager::ReleaseSound);
    if (proto < 0 || size_t(proto) >= m_Sounds.size() || m_Sounds[size_t(proto)].m_nRefs <= 0) {
        Printf(CH_SOUND, "Invalid sound prototype: ReleaseSound(%d)\n", proto);
        return;
    }
    if (--m_Sounds[size_t(proto)].m_nRefs > 0)
        return;
    for (tHandle& entry : m_Handles)
        if (entry.m_nKind == HANDLE_SOURCE && entry.m_Source.m_nProto == proto)
            entry = tHandle{};
    unguard;
}

int cSndManager::NewSource(int proto)
{
    if (proto < 0 || size_t(proto) >= m_Sounds.size() || m_Sounds[size_t(proto)].m_nRefs <= 0) {
        Printf(CH_SOUND, "Sound prototype has not been loaded: NewSource(%d)\n", proto);
        return -1;
    }
    const int handle = FreeHandle();
    if (handle == -1)
        return -1;
    tHandle& entry = m_Handles[size_t(handle)];
    entry.m_nKind = HANDLE_SOURCE;
    entry.m_Source = tSource{ proto, true, false, false, 0.0f, g_vZero };
    return handle;
}

void cSndManager::DeleteSource(int handle)
{
    if (!Source(handle)) {
        Printf(CH_SOUND, "Invalid source index - DeleteSource(%d)\n", handle);
        return;
    }
    m_Handles[size_t(handle)] = tHandle{};
}

int cSndManager::Play(int handle)
{
    tSource* source = Source(handle);
    if (!source) {
        Printf(CH_SOUND, "Invalid index: Play(%d)\n", handle);
        return 0;
    }
    source->m_bStopped = false;
    return 1;
}

int cSndManager::Stop(int handle, int immediate)
{
    tSource* source = Source(handle);
    if (!source) {
        Printf(CH_SOUND, "Invalid index: Stop(%d)\n", handle);
        return 0;
    }
    source->m_bStopped = true;
    source->m_bPlayingFlag = false;
    if (source->m_bDisposable)
        m_Handles[size_t(handle)] = tHandle{};
    return 1;
}

void cSndManager::Stop(int flags)
{
    for (size_t i = 0; i < m_Handles.size(); ++i)
        if (m_Handles[i].m_nKind == HANDLE_SOURCE)
            Stop(int(i), 1);
}

int cSndManager::IsPlaying(int handle)
{
    const tSource* source = Source(handle);
    return source && !source->m_bStopped ? 1 : 0;
}

int cSndManager::Set_float(int handle, int property, float value)
{
    tSource* source = Source(handle);
    if (!source) {
        Printf(CH_SOUND, "Invalid source index - Set(%d)\n", handle);
        return 0;
    }
    if (property == SNDPROP_DISPOSABLE)
        source->m_bDisposable = value == 1.0f;
    else if (property == SNDPROP_PARAM1)
        source->m_fParam1 = value;
    return 1;
}

int cSndManager::Get_float(int handle, int property, float* out)
{
    const tSource* source = Source(handle);
    if (!source || !out) {
        Printf(CH_SOUND, "Invalid source index - Get(%d)\n", handle);
        return 0;
    }
    if (property == SNDPROP_STATE)
        *out = source->m_bPlayingFlag ? 1.0f : 0.0f;
    return 1;
}

void cSndManager::Update()
{
    for (tHandle& entry : m_Handles)
        if (entry.m_nKind == HANDLE_SOURCE && entry.m_Source.m_bStopped && entry.m_Source.m_bDisposable)
            entry = tHandle{};
}

int cSndManager::GetSoundCount() const
{
    int count = 0;
    for (const tSound& sound : m_Sounds)
        count += sound.m_nRefs > 0 ? 1 : 0;
    return count;
}

int cSndManager::GetSourceCount() const
{
    int count = 0;
    for (const tHandle& entry : m_Handles)
        count += entry.m_nKind == HANDLE_SOURCE ? 1 : 0;
    return count;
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
