#pragma once
// The one sound manager. Stand-in until sound lands: the null driver, which
// plays nothing; listeners keep the vectors they are given.

#include <cstdint>
#include <vector>

#include "engine/core/math/Vector.h"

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

private:
    std::vector<tListener> m_Listeners;
};

// The one sound manager; null before InitSound and after its shutdown record ran.
extern cSndManager* g_pSndManager;

// Creates the sound manager for the window and registers the shutdown record "DoneSound".
void InitSound(void* window);
void DoneSound();
