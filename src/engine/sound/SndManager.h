#pragma once
// The one sound manager. Stand-in until sound lands: the null driver, which
// plays nothing; listeners keep the vectors they are given and the level is
// kept. Sound scripts and samples are not read.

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
    virtual void Refresh3d(int flags) {}
    // Stops every sound at once.
    virtual void Stop(int flags) {}
    virtual void Suspend() {}
    virtual void Resume() {}
    // The level whose geometry the sound plays in, or null.
    void SetBSP(cBspTree* level) { m_pLevel = level; }
    virtual void ResetListeners() {}
    virtual void BeginPrecache() {}
    virtual void EndPrecache() {}
    // A sample, or a sound definition script, read from the open file.
    virtual void PrecacheSample(const char* name, cFile* file) {}
    virtual void LoadScript(cFile* file, const char* name, int flag) {}

    struct tListener
    {
        bool m_bUsed;
        tVect3 m_vPosition;
        tVect3 m_vForward;
        tVect3 m_vUp;
    };
    // The listener of that id, or null.
    const tListener* GetListener(int id) const;

    cBspTree* m_pLevel = nullptr;

private:
    std::vector<tListener> m_Listeners;
};

// The one sound manager; null before InitSound and after its shutdown record ran.
extern cSndManager* g_pSndManager;

// Creates the sound manager for the window, unless one is installed already, and registers the shutdown record "DoneSound".
void InitSound(void* window);
void DoneSound();
