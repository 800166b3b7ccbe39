#pragma once
// The device driver: the documented DirectSound driver, on the OpenAL device of
// the platform layer (platform/audio/Device.h).
// - Construction makes the tables and registers five console slots; no device
//   is opened before Init. At most one exists at a time: CreateSoundDevice makes
//   it the current driver, and its destruction clears that.
// - Init opens the device: the reverb-capable device first (where the
//   documented driver looks for EAX it looks for EFX reverb), the plain one when
//   that fails, then the window's claim, the one context, the master volume,
//   the listener and the reverb probe. A failure anywhere logs on "DS",
//   releases everything made so far and answers 0.
// - The channel table is sized from the free hardware 3D buffers; OpenAL has
//   none, so every device mixes 16 channels in software.
// - The WAV readers trust nothing they read: they walk the file with the
//   bounded walk of platform/audio/Wave.h and allocate only what the file holds.

#include <cstdint>
#include <semaphore>

#include "engine/core/containers/Tab.h"
#include "engine/sound/SndDrv.h"
#include "platform/audio/Wave.h"

namespace platform::audio {
class Device;
}

using tWaveFormat = platform::audio::tWaveFormat;

class cSndDrvDS : public cSndDrv
{
public:
    // Bits of a sound's flags.
    enum eSampleFlags : int
    {
        SAMPLE_STOLEN = 2,
        SAMPLE_HRTF = 4,
        SAMPLE_LOOPING = 8,
        SAMPLE_STREAMING = 16,
        SAMPLE_PRECACHE = 32,
    };

    // One wave in memory, shared by the sounds of one file; the wave store fills it.
    class cWave
    {
    public:
        char* m_pszName = nullptr;
    };
    // One playable sound; the wave store fills it.
    class cSample
    {
    public:
        int m_nWave = -1;
        int m_nPriority = 120;
        int m_nFlags = 0;
        const char* m_pszName = nullptr;
    };
    // One voice; playback fills it.
    class cChannel
    {
    public:
        cSample* m_pSound = nullptr;
        int m_bPlaying = 0;
    };
    // One named reverb environment; the environment presets fill it.
    class cPreset
    {
    public:
        char* m_pszName = nullptr;
    };

    // The reverb property the probe asks for: all of a buffer's parameters.
    static constexpr int kEaxBufferAllParameters = 1;

    cSndDrvDS();
    ~cSndDrvDS() override;

    int Init(void* window) override;
    int AreExtensionsAvailable() override { return m_bEAXAvailable; }
    // EAX is switched on whatever useEAX says: the sound manager calls this only when it wants EAX.
    void UseExtensions(int useEAX, int morphing) override;
    // Slot 32: the name of a result code of the device, "Unknown DS Error" for any other.
    virtual const char* GetErrorName(int32_t result);

    // The console command snd_apiReport.
    void Report();
    // The console command snd_debug_playing_refresh.
    void RefreshPlayingChannelsList();

    // Channels for a device reporting that many free hardware 3D buffers; sets *hardware3D.
    static int ChannelCount(int reported, int eaxAvailable, int* hardware3D);
    // The generic environment.
    static void InitEnvironment(tEaxListenerProperties* properties);
    int GetChannelTableSize() const { return m_Channels.GetCount(); }

    // The WAV readers. Each answers the data size, 0 on failure; the outputs are
    // null until something is handed out. Format and data blocks come from
    // cDebugSystem::SafeMalloc and belong to the caller, who frees them with
    // SafeFree; a format block is handed out once its chunk was read, whatever
    // the result. Offsets are positions in the file, and a walk starts at the
    // file's position. An open file's name, when given, names it in the log.
    // Where the sample data lies, without reading it; the size may exceed the file.
    static int LoadWaveInfo(const char* name, tWaveFormat** format, int64_t* dataOffset);
    static int LoadWaveInfo(cFile* file, tWaveFormat** format, int64_t* dataOffset, const char* name = nullptr);
    // Format and data in one walk to the file's end; the last data chunk counts.
    static int LoadWaveInfo(cFile* file, void** data, tWaveFormat** format, const char* name = nullptr);
    // Format and data; a data chunk longer than the file is an error.
    static int LoadWave(const char* name, void** data, tWaveFormat** format);
    static int LoadWave(cFile* file, void** data, tWaveFormat** format, const char* name = nullptr);

    // Bytes of wave data in memory (snd_memory), and the limit they are held to.
    static int32_t s_nWaveMemory;
    static int32_t s_nMemoryLimit;
    // snd_playingchannels.
    static int32_t s_nPlayingChannels;

private:
    int UseDevice();
    int CheckEAX();
    int InitDirectSound();
    int QuerySupport(int property);
    // Releases the probe, the context and the device, whatever of them exists.
    void ReleaseDevice();

    // The device's 3D listener values.
    struct tListener3D
    {
        uint32_t m_dwSize;
        tVect3 m_vPosition;
        tVect3 m_vVelocity;
        tVect3 m_vOrientFront;
        tVect3 m_vOrientTop;
        float m_flDistanceFactor;
        float m_flRolloffFactor;
        float m_flDopplerFactor;
    };

    cTab<cChannel*> m_Channels;
    cTab<cSample*> m_Sounds;
    cTab<cWave*> m_Waves;
    cTab<cPreset*> m_Presets;
    int m_nCurrentPreset = 0;
    int m_nActivePreset = -1;
    tEaxListenerProperties m_MorphSource = {};
    tEaxListenerProperties m_ListenerProperties = {};
    float m_fMorphStart = 0.0f;
    int m_bMorphing = 0;
    float m_fClock = 0.0f;
    // The device stands for the sound API's object; the four flags below mark
    // what of it has been made: the context (primary buffer), its listener, the
    // reverb slot (property set) and the probe buffer.
    platform::audio::Device* m_pDirectSound = nullptr;
    int m_bPrimaryBuffer = 0;
    int m_b3DListener = 0;
    int m_bEAXPropertySet = 0;
    int m_bEAXProbeBuffer = 0;
    tListener3D m_Listener3D = {};
    void* m_pWindow = nullptr;
    int32_t m_nSavedPrimaryVolume = 0;  // hundredths of a dB
    int32_t m_nPrimaryVolume = 0;
    int m_bHardware3D = 0;
    int m_bEAXAvailable = 0;
    int m_bEAXInUse = 0;
    int m_bEnvMorphing = 0;
    int m_nSounds = 0;
    char* m_pszPlayingList = nullptr;
    // Count 1: serialises the filling of buffers by the main thread and the stream workers.
    std::binary_semaphore* m_pSemaphore = nullptr;
};

// The driver that streaming workers and channel destruction reach; null when none exists.
extern cSndDrvDS* g_pCurrentSndDrv;

// A new device driver, made the current one; null only when it cannot be allocated.
cSndDrv* CreateSoundDevice();
