#pragma once
// A sound manager that records what the engine asks of it, installed in place of
// the engine's own so that tests see the calls the null driver ignores.

#include <string>
#include <vector>

#include "engine/sound/SndManager.h"

namespace test {

class cRecordingSndManager : public cSndManager
{
public:
    using cSndManager::Stop;
    void Refresh3d(int flags) override
    {
        ++m_nRefreshes;
        cSndManager::Refresh3d(flags);
    }
    void Stop(int) override { ++m_nStops; }
    void Suspend() override { ++m_nSuspends; }
    void Resume() override { --m_nSuspends; }
    void ResetListeners() override { ++m_nListenerResets; }
    void BeginPrecache() override { ++m_nPrecacheBegins; }
    void EndPrecache() override { ++m_nPrecacheEnds; }
    void PrecacheSample(const char* name, cFile*) override { m_Precached.push_back(name ? name : ""); }
    void LoadScript(cFile*, const char* name, int) override { m_Precached.push_back(name ? name : ""); }

    int m_nRefreshes = 0;
    int m_nStops = 0;
    int m_nSuspends = 0; // suspends less resumes
    int m_nListenerResets = 0;
    int m_nPrecacheBegins = 0;
    int m_nPrecacheEnds = 0;
    std::vector<std::string> m_Precached;
};

// Installs a recording manager as the engine's one and brings sound up around it.
inline cRecordingSndManager* InstallRecordingSound()
{
    delete g_pSndManager;
    auto* manager = new cRecordingSndManager;
    g_pSndManager = manager;
    InitSound(nullptr);
    return manager;
}

// The installed recording manager.
inline cRecordingSndManager& RecordedSound()
{
    return *static_cast<cRecordingSndManager*>(g_pSndManager);
}

} // namespace test
