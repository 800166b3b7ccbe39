#pragma once
// The sound driver interface: the only way the sound manager reaches a device.
// - The sound manager owns exactly one driver and deletes it through the virtual
//   destructor.
// - Every operation has a body that does nothing and returns 0 (0.0 for the
//   length): a driver overrides what it supports, and a caller takes the default
//   answer to mean "not supported".
// - A sound handle is a signed index into the driver's sound table, -1 no sound
//   or failure; a preset handle the same into its table of reverb presets.
// - Calling order: Init first (0 means delete the driver and use another);
//   AreExtensionsAvailable once after it, and UseExtensions only when it answered
//   non-zero and EAX is wanted; then the memory limit through SetDF(28, bytes).
// - The slot order below is the contract; property ids are eSndProperty.
// The sound system's classes stand on no higher layer, so the driver has its
// own virtual destructor in place of the object model's root class.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "platform/audio/Reverb.h"

class cFile;

// The 112-byte reverb listener record that environment presets hold.
using tEaxListenerProperties = platform::audio::tReverbListenerOf<tVect3>;
static_assert(sizeof(tEaxListenerProperties) == 112, "the listener block is 28 words");

// Bits of SoundState.
enum eSndState : int
{
    SNDSTATE_PLAYING = 1,
    SNDSTATE_LOOPING = 2,
    SNDSTATE_TERMINATED = 4,  // its voice was taken for another sound, or the device ended it
};

class cSndDrv
{
public:
    cSndDrv() = default;
    cSndDrv(const cSndDrv&) = delete;
    cSndDrv& operator=(const cSndDrv&) = delete;

    // Slot 0.
    virtual ~cSndDrv() = default;
    // Slot 1: non-zero when the device is ready.
    virtual int Init(void* window) { return 0; }
    // Slot 2: non-zero when reverb environments can be used.
    virtual int AreExtensionsAvailable() { return 0; }
    // Slot 3.
    virtual void UseExtensions(int useEAX, int morphing) {}
    // Slot 4: priority 0 to 255; use3D non-zero for a positional sound; bit 0 of hrtf asks for HRTF panning.
    virtual int NewSound(const char* waveName, int priority, int use3D, int hrtf) { return 0; }
    // Slot 5.
    virtual int NewStreamingSound(const char* waveName, int use3D, int hrtf) { return 0; }
    // Slot 6: the part of a pack, the pack positioned at it; callers ignore any result.
    virtual void PrecacheSample(const char* partName, cFile* pack) {}
    // Slot 7: the wave's length in seconds, 0.0 when it did not load; use3D is not consulted.
    virtual float PrecacheSample(const char* waveName, int use3D) { return 0.0f; }
    // Slot 8.
    virtual void ReleaseSample(const char* waveName) {}
    // Slots 9 and 10.
    virtual void BeginPrecache() {}
    virtual void EndPrecache() {}
    // Slot 11: rewind non-zero starts from the beginning; non-zero when started.
    virtual int Play(int sound, int rewind) { return 0; }
    // Slot 12: non-zero when the handle was valid.
    virtual int Stop(int sound) { return 0; }
    // Slot 13: eSndState bits; 0 for a handle that names no sound.
    virtual int SoundState(int sound) { return 0; }
    // Slot 14: elapsed seconds since the previous refresh.
    virtual int RefreshSound(float elapsed) { return 0; }
    // Slots 15 and 16.
    virtual void ReleaseSound(int sound) {}
    virtual void ReleaseAllSounds() {}
    // Slots 17 to 26: properties of the listener and device, then of one sound.
    virtual int Set3(int id, const void* data, int size) { return 0; }
    virtual int SetDV3(int id, const tVect3* value) { return 0; }
    virtual int SetDF(int id, float value) { return 0; }
    virtual int SetIDV3(int sound, int id, const tVect3* value) { return 0; }
    virtual int Set(int sound, int id, float value) { return 0; }
    virtual int Get3(int id, void* data, int size) { return 0; }
    virtual int Get(int id, tVect3* out) { return 0; }
    virtual int Get(int id, float* out) { return 0; }
    virtual int Get(int sound, int id, tVect3* out) { return 0; }
    virtual int Get(int sound, int id, float* out) { return 0; }
    // Slot 27: a preset made from the properties; slot 28: a preset found by name.
    virtual int LoadEnvironment(const char* presetName, const tEaxListenerProperties* properties) { return 0; }
    virtual int LoadEnvironment(const char* presetName) { return 0; }
    // Slot 29.
    virtual void DeleteEnvironment(int preset) {}
    // Slots 30 and 31: non-zero when done.
    virtual int LoadEnvironmentScript(const char* fileName) { return 0; }
    virtual int SaveEnvironmentScript(const char* fileName) { return 0; }
};
