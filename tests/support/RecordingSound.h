/*
 * Counts or stores the requests made of the sound manager, and keeps a table of listeners that
 * tests can inspect. InstallRecordingSound must run first, as it puts the recorder into
 * g_pSndManager, where RecordedSound finds it again. Listener handles are indices into
 * m_Listeners: NewListener hands them out, Set_tVect3 fills the entry and GetListener reads it.
 */
#pragma once
// A sound interface that records what the engine asks of it, installed in place
// of the engine's manager so that tests see the calls the null driver ignores.

#include <string>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"

namespace test {

class cRecordingSndManager : public cSndManagerBase
{
public:
    using cSndManagerBase::LoadScript;
    using cSndManagerBase::Stop;

    struct tListener
    {
        bool m_bUsed;
        tVect3 m_vPosition;
        tVect3 m_vForward;
        tVect3 m_vUp;
    };

    int Refresh3d(int) override { return ++m_nRefreshes, 1; }
    int Stop(float) override { return ++m_nStops, 1; }
    void Suspend() override { ++m_nSuspends; }
    void Resume() override { --m_nSuspends; }
    void ResetListeners() override { ++m_nListenerResets; }
    void BeginPrecache() override { ++m_nPrecacheBegins; }
    void EndPrecache() override { ++m_nPrecacheEnds; }
    void PrecacheSample(const char* name, cFile*) override { m_Precached.push_back(name ? name : ""); }
    bool LoadScript(cFile*, const char* name, int) override
    {
        // Script names share one list with sample names, in the order of the calls.
        m_Precached.push_back(name ? name : "");
        return true;
    }
    bool LoadScript(const char* name) override
    {
        m_Precached.push_back(name ? name : "");
        return true;
    }
    void SetBSP(cBspTree* level) override { m_pLevel = level; }
    void SetEnvParam1(float value) override { m_EnvParams1.push_back(value); }
    int Pause(int on) override
    {
        m_Pauses.push_back(on);
        return 1;
    }

    int NewListener() override
    {
        // A new listener starts at the origin, facing +z with +y up. Entries are appended and
        // never reused, so the handle is the index of the last one.
        m_Listeners.push_back(tListener{ true, g_vZero, g_vAxisZ, g_vAxisY });
        return int(m_Listeners.size()) - 1;
    }
    void DeleteListener(int handle) override
    {
        if (handle >= 0 && size_t(handle) < m_Listeners.size())
            m_Listeners[size_t(handle)].m_bUsed = false;
    }
    bool Set_tVect3(int handle, int property, const tVect3& value) override
    {
        if (handle < 0 || size_t(handle) >= m_Listeners.size())
            return false;
        tListener& listener = m_Listeners[size_t(handle)];
        if (property == SNDPROP_POSITION)
            listener.m_vPosition = value;
        else if (property == SNDPROP_FRONT)
            listener.m_vForward = value;
        else if (property == SNDPROP_TOP)
            listener.m_vUp = value;
        // A property other than these three stores nothing and still succeeds; only a handle out
        // of range gives false.
        return true;
    }
    // The listener of that handle, or null.
    const tListener* GetListener(int handle) const
    {
        if (handle < 0 || size_t(handle) >= m_Listeners.size() || !m_Listeners[size_t(handle)].m_bUsed)
            return nullptr;
        // The pointer goes into the vector, so it may dangle after the next NewListener makes the
        // vector grow.
        return &m_Listeners[size_t(handle)];
    }

    int m_nRefreshes = 0;
    int m_nStops = 0;
    int m_nSuspends = 0; // suspends less resumes
    int m_nListenerResets = 0;
    int m_nPrecacheBegins = 0;
    int m_nPrecacheEnds = 0;
    std::vector<std::string> m_Precached;
    std::vector<int> m_Pauses;
    std::vector<float> m_EnvParams1;
    cBspTree* m_pLevel = nullptr;
    std::vector<tListener> m_Listeners;
};

// Installs a recording manager as the engine's one and brings sound up around it.
inline cRecordingSndManager* InstallRecordingSound()
{
    // Deletes the current manager, so a pointer from an earlier install is invalid from here on.
    delete g_pSndManager;
    g_pSndManagerImpl = nullptr;
    auto* manager = new cRecordingSndManager;
    // The recorder is in the global before InitSound runs; the pointer returned is that same
    // object, not one for the caller to own.
    g_pSndManager = manager;
    InitSound(nullptr);
    return manager;
}

// The installed recording manager.
inline cRecordingSndManager& RecordedSound()
{
    // The cast is unchecked and holds only while the global points to a cRecordingSndManager.
    return *static_cast<cRecordingSndManager*>(g_pSndManager);
}

} // namespace test
