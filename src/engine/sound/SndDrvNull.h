#pragma once
// The driver of a run without sound: sound switched off, a device that did not
// open, a dedicated server. Every call succeeds and nothing is heard: every
// handle is 0, every sample lasts 0.5 seconds, nothing is ever playing,
// environment look-ups answer handle 0 and saving environments fails. It
// registers no console slots and holds no state but its table of operations.

#include "engine/sound/SndDrv.h"

class cSndDrvNull : public cSndDrv
{
public:
    using cSndDrv::Get;
    using cSndDrv::LoadEnvironment;
    using cSndDrv::PrecacheSample;

    int Init(void* window) override { return 1; }
    int NewSound(const char* waveName, int priority, int use3D, int hrtf) override { return 0; }
    int NewStreamingSound(const char* waveName, int use3D, int hrtf) override { return 0; }
    float PrecacheSample(const char* waveName, int use3D) override { return 0.5f; }
    int Play(int sound, int rewind) override { return 1; }
    int Stop(int sound) override { return 1; }
    int SoundState(int sound) override { return 0; }
    int RefreshSound(float elapsed) override { return 1; }
    int Set3(int id, const void* data, int size) override { return 1; }
    int SetDV3(int id, const tVect3* value) override { return 1; }
    int SetDF(int id, float value) override { return 1; }
    int SetIDV3(int sound, int id, const tVect3* value) override { return 1; }
    int Set(int sound, int id, float value) override { return 1; }
    int Get3(int id, void* data, int size) override { return 1; }
    // The outputs are left as they were.
    int Get(int id, tVect3* out) override { return 1; }
    int Get(int id, float* out) override { return 1; }
    int Get(int sound, int id, tVect3* out) override { return 1; }
    int Get(int sound, int id, float* out) override { return 1; }
    int LoadEnvironment(const char* presetName, const tEaxListenerProperties* properties) override { return 0; }
    int LoadEnvironment(const char* presetName) override { return 0; }
    int LoadEnvironmentScript(const char* fileName) override { return 1; }
    int SaveEnvironmentScript(const char* fileName) override { return 0; }
};
