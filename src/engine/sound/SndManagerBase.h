#pragma once
// The sound interface that game code reaches through g_pSndManager.
// - It holds no data. Every operation answers its neutral result: 0 for a
//   success flag, -1 for a handle or an index, nothing for the rest. While the
//   manager is built or destroyed, calls land here.
// - A handle names a source or a listener in the manager's table; a prototype
//   index names a loaded sound.
// - Times are seconds of the sound clock, gains percent (0 to 100).
// - The slot order below is the contract.

#include "engine/core/math/Vector.h"

class cBspTree;
class cFile;
class cFont;

class cSndManagerBase
{
public:
    cSndManagerBase() = default;
    cSndManagerBase(const cSndManagerBase&) = delete;
    cSndManagerBase& operator=(const cSndManagerBase&) = delete;

    virtual ~cSndManagerBase() = default;
    // The window is kept for the drivers made later.
    virtual bool Init(void* window) { return false; }
    // The per-frame pass; force refreshes even within 0.05 s of the last pass.
    virtual int Refresh3d(int force) { return 0; }
    virtual bool InitScriptSystem() { return false; }
    // A sound definition script read from an open file; noNested forbids the scripts it loads.
    virtual bool LoadScript(cFile* file, const char* name, int noNested) { return false; }
    virtual bool LoadScript(const char* fileName) { return false; }
    virtual void UnloadScripts() {}
    virtual bool LoadEnvironmentScript(const char* fileName) { return false; }
    virtual bool SaveEnvironmentScript(const char* fileName) { return false; }
    // The prototype index of the sound of that name, or -1.
    virtual int LoadSound(const char* soundName) { return -1; }
    virtual void ReleaseSound(int protoIndex) {}
    virtual int NewSource(int protoIndex) { return -1; }
    virtual int FindSource(int protoIndex) { return -1; }
    virtual bool CheckLoaded(int handle) { return false; }
    virtual void DeleteSource(int handle) {}
    virtual int NewListener() { return -1; }
    virtual void DeleteListener(int handle) {}
    virtual bool Play(int handle) { return false; }
    // Stops every source after fading the master gain out over fade seconds.
    virtual int Stop(float fade) { return 0; }
    // immediate stops every sample at once; 0 runs the sound's stop procedure.
    virtual bool Stop(int handle, int immediate) { return false; }
    virtual bool IsPlaying(int handle) { return false; }
    virtual int Pause(int on) { return 0; }
    virtual void FadeOut(float seconds) {}
    virtual void FadeIn(float seconds) {}
    // The driver's own setter, arguments unchanged.
    virtual int Set(int id, const void* data, int size) { return 0; }
    // Properties 2 (selected gain class), 3 (its gain) and 9 (master gain).
    virtual int Set_global(int property, float value) { return 0; }
    virtual bool Set_tVect3(int handle, int property, const tVect3& value) { return false; }
    virtual bool Set_float(int handle, int property, float value) { return false; }
    virtual bool GetData(int property, void* buffer, int size) { return false; }
    virtual int Get(int property, float* out) { return 0; }
    virtual int Get_tVect3(int handle, int property, tVect3* out) { return 0; }
    virtual bool Get_float(int handle, int property, float* out) { return false; }
    virtual void SetEnvParam1(float value) {}
    virtual void SetEnvParam2(float value) {}
    virtual int GetByID(int userId) { return -1; }
    virtual bool SourceHasId(int handle, int userId) { return false; }
    virtual bool SourceSetId(int handle, int userId) { return false; }
    virtual int SourceGetId(int handle) { return -1; }
    // The level the sound plays in, or null.
    virtual void SetBSP(cBspTree* level) {}
    virtual void ResetListeners() {}
    virtual void SetMemoryLimitBytes(int bytes) {}
    virtual void BeginPrecache() {}
    // A part of a pack, the pack positioned at it.
    virtual void PrecacheSample(const char* waveName, cFile* file) {}
    virtual void EndPrecache() {}
    // The x and y of the position are screen coordinates.
    virtual void DebugDraw(cFont* font, const tVect3& position) {}
    // Fades out and pauses every source, around a movie or a change of driver.
    virtual void Suspend() {}
    virtual void Resume() {}
};
