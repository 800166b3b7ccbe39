#pragma once
// The one sound manager. Stand-in until sound lands: the null driver, which
// plays nothing; listeners keep the vectors they are given, and the level and
// the precaching calls are recorded. Sound scripts and samples are not read.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"

class cBspTree;
class cFile;

class cSndManager
{
public:
    // Listener parameters of Set_tVect3.
    enum eListenerParam : int
    {
        LISTENER_FORWARD = 16,
        LISTENER_UP = 17,
        LISTENER_POSITION = 22,
    };

    cSndManager();
    virtual ~cSndManager();

    int NewListener();
    void DeleteListener(int id);
    void Set_tVect3(int id, int param, const tVect3& value);
    void Refresh3d(int flags) { ++m_nRefreshes; }
    // Stops every sound at once.
    void Stop(int flags) { ++m_nStops; }
    void Suspend() { ++m_nSuspends; }
    void Resume() { --m_nSuspends; }
    // The level whose geometry the sound plays in, or null.
    void SetBSP(cBspTree* level) { m_pLevel = level; }
    void ResetListeners() { ++m_nListenerResets; }
    void BeginPrecache() { ++m_nPrecacheBegins; }
    void EndPrecache() { ++m_nPrecacheEnds; }
    // A sample, or a sound definition script, read from the open file.
    virtual void PrecacheSample(const char* name, cFile* file) { m_Precached.push_back(name ? name : ""); }
    virtual void LoadScript(cFile* file, const char* name, int flag) { m_Precached.push_back(name ? name : ""); }

    struct tListener
    {
        bool m_bUsed;
        tVect3 m_vPosition;
        tVect3 m_vForward;
        tVect3 m_vUp;
    };
    // The listener of that id, or null.
    const tListener* GetListener(int id) const;

    int32_t m_nRefreshes = 0;
    int32_t m_nStops = 0;
    int32_t m_nSuspends = 0;
    cBspTree* m_pLevel = nullptr;
    int32_t m_nListenerResets = 0;
    int32_t m_nPrecacheBegins = 0;
    int32_t m_nPrecacheEnds = 0;
    std::vector<std::string> m_Precached;

private:
    std::vector<tListener> m_Listeners;
};

// The one sound manager; null before InitSound and after its shutdown record ran.
extern cSndManager* g_pSndManager;

// Creates the sound manager for the window and registers the shutdown record "DoneSound".
void InitSound(void* window);
void DoneSound();
