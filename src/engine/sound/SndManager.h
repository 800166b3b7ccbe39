#pragma once
// The one sound manager. Stand-in until the manager lands: it chooses and owns
// its driver in the order the drivers expect (Init, UseSound), plays nothing;
// listeners keep the vectors they are given and the level is kept. The
// precache calls of map and pack loading go to the driver; sound scripts are
// not read.
// - Prototypes are the sound names DefineSound made known (as a sound script
//   would), found without regard to case and counted by LoadSound and
//   ReleaseSound; an unknown name gives -1.
// - Sources and listeners share one table of handles (the lowest free first,
//   at most 512). A source keeps its prototype, whether it is stopped (also
//   before its first Play), its position, its first parameter, the disposable
//   flag (property 5) and the playing flag its sound's procedures would set
//   (property 25, never set here). The per-frame update deletes every stopped
//   disposable source, one never started too.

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
    // Listeners take the position and the two orientation axes, sources the position.
    void Set_tVect3(int id, int param, const tVect3& value);
    // The per-frame refresh; here only the update.
    virtual void Refresh3d(int flags) { Update(); }
    // Deletes every stopped disposable source.
    void Update();

    // Makes a sound name known, as its definition in a sound script would.
    void DefineSound(const char* name);
    // The prototype of the name with one more reference; -1 for an unknown name.
    virtual int LoadSound(const char* name);
    // Drops one reference; the last one deletes the prototype's sources and the prototype.
    virtual void ReleaseSound(int proto);
    // A stopped source of the prototype, or -1.
    virtual int NewSource(int proto);
    virtual void DeleteSource(int handle);
    // 1 started, 0 for a handle that names no source.
    virtual int Play(int handle);
    // Stops the source (at once with the immediate flag; the stand-in has no stop procedure
    // to run otherwise); a stopped disposable source is deleted. 1 done, 0 for a bad handle.
    virtual int Stop(int handle, int immediate);
    // 1 while the source plays; 0 stopped or for a handle that names no source.
    virtual int IsPlaying(int handle);
    // Source properties 5 (disposable when 1.0) and 18 (the first parameter); 1 set.
    virtual int Set_float(int handle, int property, float value);
    // Source property 25 (1.0 while the playing flag is set); 1 read.
    virtual int Get_float(int handle, int property, float* out);
    // Stops every source at once.
    virtual void Stop(int flags);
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
    struct tSource
    {
        int m_nProto;
        bool m_bStopped;
        bool m_bDisposable;
        bool m_bPlayingFlag;
        float m_fParam1;
        tVect3 m_vPosition;
    };
    // The listener of that id, or null.
    const tListener* GetListener(int id) const;
    // The source of that handle, or null.
    const tSource* GetSource(int handle) const;
    // Live prototypes and sources.
    int GetSoundCount() const;
    int GetSourceCount() const;

    cBspTree* m_pLevel = nullptr;

private:
    static constexpr int MAX_HANDLES = 512;
    enum eHandleKind : int { HANDLE_FREE = 0, HANDLE_SOURCE = 1, HANDLE_LISTENER = 2 };
    struct tHandle
    {
        int m_nKind;
        tListener m_Listener;
        tSource m_Source;
    };
    struct tSound
    {
        std::string m_Name;
        int m_nRefs;  // 0: defined, not loaded
    };
    // The lowest free handle, the table grown by one when none is free; -1 when full.
    int FreeHandle();
    tSource* Source(int handle);

    std::vector<tHandle> m_Handles;
    std::vector<tSound> m_Sounds;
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
