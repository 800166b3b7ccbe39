#pragma once
// The one sound manager. Stand-in until the manager lands: it chooses and owns
// its driver in the order the drivers expect (Init, UseSound), plays nothing;
// listeners keep the vectors they are given and the level is kept. The
// precache calls of map and pack loading go to the driver; sound scripts are
// not read.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"

class cBspTree;
class cFile;
class cSndDrv;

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

    // Probes the machine with a device driver (whether it opens, whether it has
    // reverb, its master volume), deletes it, then takes the driver that
    // snd_useSound asks for. The window is kept for later drivers.
    void Init(void* window);
    // Replaces the driver: the device driver when use is non-zero and it opens,
    // the null driver otherwise; nothing happens when force is 0 and snd_useSound
    // already says the same.
    void UseSound(int use, int force);
    cSndDrv* GetDriver() const { return m_pDriver; }
    int IsSound() const { return m_bIsSound; }
    int IsEAX() const { return m_bIsEAX; }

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
    virtual void BeginPrecache();
    virtual void EndPrecache();
    // A sample, or a sound definition script, read from the open file.
    virtual void PrecacheSample(const char* name, cFile* file);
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
    void* m_pWindow = nullptr;
    cSndDrv* m_pDriver = nullptr;
    int m_bIsSound = 0;
    int m_bIsEAX = 0;
    float m_fMasterVolume = 0.0f;  // dB, as the probe found it
    int m_nMemoryLimit = 8388608;
};

// The one sound manager; null before InitSound and after its shutdown record ran.
extern cSndManager* g_pSndManager;

// Creates the sound manager for the window and runs its Init, unless one is installed
// already, and registers the shutdown record "DoneSound".
void InitSound(void* window);
void DoneSound();
