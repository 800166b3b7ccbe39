#pragma once
// The device driver: the documented DirectSound driver, on the OpenAL device of
// the platform layer (platform/audio/Device.h).
// - Construction makes the tables and registers five console slots; no device
//   is opened before Init. At most one exists at a time: CreateSoundDevice makes
//   it the current driver, and its destruction clears that.
// - Init opens the device, then the window's claim, the one context, the
//   master volume and the listener. A failure anywhere logs on "DS", releases
//   everything made so far and answers 0. A device with EFX reverb that passes
//   the probe offers EAX: the listener record drives its reverb slot.
// - The channel table is sized from the free hardware 3D buffers; OpenAL has
//   none, so every device mixes 16 channels in software.
// - The WAV readers trust nothing they read: they walk the file with the
//   bounded walk of platform/audio/Wave.h and allocate only what the file holds.
// - Waves are shared by file name and reference-counted; a sound takes one of
//   the channels by priority when it plays and keeps it after it stops, so that
//   a replay costs nothing. Each channel plays on a voice of its own, made at
//   Init; the voices of one wave share its one AL buffer.
// - A per-sound call with a handle that names no sound changes nothing and
//   answers 0.
// - With EAX in use a sound's room, obstruction, exclusion and occlusion are
//   the voice's send and direct filters; without it occlusion is a volume
//   reduction and the rest do nothing.
// - Environment presets (256) come from Lua scripts or from code; a switch
//   with morphing on blends over one second of the driver's clock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/containers/Tab.h"
#include "engine/sound/SndDrv.h"
#include "platform/audio/Adpcm.h"
#include "platform/audio/Reverb.h"
#include "platform/audio/Voice.h"
#include "platform/audio/Wave.h"

namespace platform::audio {
class Device;
}

using tWaveFormat = platform::audio::tWaveFormat;
using tBuffer3D = platform::audio::tBuffer3D;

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

    // The reverb send settings of one sound, 72 bytes, sent with each play while reverb is in use.
    using tEaxBufferProperties = platform::audio::tReverbBuffer;

    // One wave in memory, shared by every sound of one file name and counted
    // against the memory limit; its AL buffer is made when a channel first plays it.
    class cWave
    {
    public:
        cWave() = default;
        ~cWave();
        cWave(const cWave&) = delete;
        cWave& operator=(const cWave&) = delete;

        void* m_pData = nullptr;            // SafeMalloc block
        int m_nSize = 0;                    // bytes of data
        tWaveFormat* m_pFormat = nullptr;   // SafeMalloc block
        char* m_pszName = nullptr;          // the name it was loaded under
        int m_nReferences = 0;              // sounds, precache calls and the precache hold
        float m_fLength = 0.0f;             // seconds
        platform::audio::WaveBuffer m_Buffer;
    };
    // One playable sound; its handle is its index in the sound table.
    class cSample
    {
    public:
        cSample();
        ~cSample();
        cSample(const cSample&) = delete;
        cSample& operator=(const cSample&) = delete;

        int m_nWave = -1;
        int m_nPriority = 120;         // 0 to 255; the higher keeps its channel
        int m_nVolume = 0;             // hundredths of a dB, -10000 to 0
        int m_nOcclusion = 0;          // hundredths of a dB added to the volume
        tBuffer3D* m_p3D = nullptr;    // positional sounds only
        int m_nChannel = -1;
        float m_fPosition = 0.0f;      // where a start begins, a fraction of the wave
        float m_fPitch = 1.0f;         // frequency ratio
        float m_fLength = 0.0f;        // seconds
        int m_nFlags = 0;              // eSampleFlags
        const char* m_pszName = nullptr;  // the wave's own name text, or m_StreamName
        std::string m_StreamName;      // a streaming sound's file
        tEaxBufferProperties m_EAX;
    };
    class cChannel;
    // The state of one start of a streaming sound, owned by its channel: the
    // file, the conversion, the ring's write position and the worker thread
    // that refills it.
    class cStreamingChannel
    {
    public:
        // Bits of the flag word.
        static constexpr uint32_t kActive = 0x100;
        static constexpr uint32_t kLoop = 0x200;
        // The bytes of the file's data that one refill piece reads.
        static constexpr uint32_t kSourcePiece = 4096;
        // The segments of the ring.
        static constexpr int kSegments = 3;

        cStreamingChannel() = default;
        ~cStreamingChannel();
        cStreamingChannel(const cStreamingChannel&) = delete;
        cStreamingChannel& operator=(const cStreamingChannel&) = delete;

        // The worker's body: refills while the active flag is set.
        static void StreamProc(cSndDrvDS* driver, cChannel* channel);
        // Signals the worker; the finish ends it.
        void SignalRefill();
        void SignalFinish();

        uint32_t m_nDataOffset = 0;
        // Written by the refills, read by the play position on the main thread.
        std::atomic<int32_t> m_nSourceBytesStreamed{ 0 };
        uint32_t m_nSegmentSize = 0;
        uint32_t m_nDataSize = 0;
        uint32_t m_nWritePosition = 0;
        int m_bStarted = 0;
        // The main thread writes the loop bit, the worker clears the active bit: one atomic word.
        std::atomic<uint32_t> m_nFlags{ 0 };
        int m_nSilentRefills = 0;
        std::thread m_Thread;
        FILE* m_pFile = nullptr;
        platform::audio::AudioConverter m_Converter;
        tWaveFormat* m_pSourceFormat = nullptr;  // SafeMalloc block
        tWaveFormat m_DestinationFormat = {};
        uint32_t m_nConvertedPieceSize = 0;
        std::vector<uint8_t> m_Source, m_Converted, m_Staging;

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Signal;
        bool m_bRefill = false;
        bool m_bFinish = false;
    };
    // One channel: a voice of the device holding a sound's wave or stream. A
    // sound and its channel name each other.
    class cChannel
    {
    public:
        ~cChannel() { delete m_pStream; }
        int m_nSound = -1;
        platform::audio::Voice* m_pBuffer = nullptr;
        platform::audio::Voice* m_p3DBuffer = nullptr;  // the same voice, for a positional sound
        int m_bVolumeDirty = 0;
        cStreamingChannel* m_pStream = nullptr;
    };
    // One named reverb environment, from a script or made by code; it lives
    // while it holds references.
    class cPreset
    {
    public:
        explicit cPreset(const char* name) : m_Name(name) {}
        std::string m_Name;
        tEaxListenerProperties m_Properties = {};
        int m_nReferences = 1;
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

    int NewSound(const char* waveName, int priority, int use3D, int hrtf) override;
    // A sound played from its file as it plays; names are found by the file
    // manager, but a stream plays only from a loose file under the home.
    int NewStreamingSound(const char* waveName, int use3D, int hrtf) override;
    void PrecacheSample(const char* partName, cFile* pack) override;
    float PrecacheSample(const char* waveName, int use3D) override;
    void ReleaseSample(const char* waveName) override;
    void BeginPrecache() override;
    void EndPrecache() override;
    int Play(int sound, int rewind) override;
    int Stop(int sound) override;
    int SoundState(int sound) override;
    int RefreshSound(float elapsed) override;
    void ReleaseSound(int sound) override;
    void ReleaseAllSounds() override;
    int Set3(int id, const void* data, int size) override;
    int SetDV3(int id, const tVect3* value) override;
    int SetDF(int id, float value) override;
    int SetIDV3(int sound, int id, const tVect3* value) override;
    int Set(int sound, int id, float value) override;
    int Get3(int id, void* data, int size) override;
    int Get(int id, tVect3* out) override;
    int Get(int id, float* out) override;
    int Get(int sound, int id, tVect3* out) override;
    int Get(int sound, int id, float* out) override;

    int LoadEnvironment(const char* presetName, const tEaxListenerProperties* properties) override;
    int LoadEnvironment(const char* presetName) override;
    void DeleteEnvironment(int preset) override;
    // 1 when the script ran (also for a missing file, which is logged), 0 when a
    // preset's function failed, -1 when the preset table filled up.
    int LoadEnvironmentScript(const char* fileName) override;
    int SaveEnvironmentScript(const char* fileName) override;

    // The script bindings: Set(field, value) writes into the current preset.
    static int s_Set(struct lua_State* L);
    static int s_NullFunc(struct lua_State* L);
    void func_Set(const char* field, const char* value);

    // Null for an empty or out-of-range entry.
    const cPreset* GetPreset(int preset) const;
    int GetPresetCount() const;
    const tEaxListenerProperties& GetListenerProperties() const { return m_ListenerProperties; }
    bool IsMorphing() const { return m_bMorphing != 0; }
    bool IsEAXInUse() const { return m_bEAXInUse != 0; }

    // 1 when the names differ in length; otherwise 0 when they are the same
    // without regard to case, a backslash counting as a slash.
    static int FileCompareNames(const char* first, const char* second);

    // The byte where a start at that fraction of the wave begins, on a whole frame.
    static uint32_t StartByte(const cWave& wave, float fraction);

    // What the tables hold, for the report and for tests; null for an empty or
    // out-of-range entry.
    const cSample* GetSound(int sound) const;
    const cWave* GetWave(int wave) const;
    const cChannel* GetChannel(int channel) const;
    platform::audio::Device* GetDevice() const { return m_pDirectSound; }
    // Buffers made for channels so far: a replay on a kept channel makes none.
    int GetPlayBuffersMade() const { return m_nPlayBuffersMade; }

    // The bytes of the data chunk a refill reads at the file's position: count, or fewer at the chunk's end.
    static uint32_t StreamingRead(FILE* file, uint8_t* buffer, uint32_t count, uint32_t dataOffset,
                                  uint32_t dataSize);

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
    // Whether the sound plays the format: a plain sound takes 8- or 16-bit PCM,
    // a stream what its converter turns into that. Else one line names the file,
    // the format tag and the bits, and the sound is refused at its load.
    static bool PlaysFormat(const char* name, const tWaveFormat& format, bool stream);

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

    int AllocSound();
    // The wave of that name, shared or loaded from the file system; -1 on failure.
    int LoadWave(const char* name);
    // The same from an open pack at its current position; a wave found by name
    // gains a reference only when no pack is given.
    int LoadWave(cFile* pack, const char* name);
    // The wave's new record, counted in the wave memory; -1 when it cannot be made.
    // The slot a wave of the name loads into: that of the wave loaded under it already (one
    // more reference to it when `addRef`; *loaded is set), or a free one; -1 when none is free.
    int WaveSlot(const char* name, bool addRef, bool* loaded);
    int StoreWave(int index, const char* name, void* data, int size, tWaveFormat* format);
    void WaveRelease(int wave);
    bool IsValidSound(int sound) const;
    bool IsValidChannel(int channel) const;
    bool IsPlaying(int sound);
    int AllocChannel(int sound);
    void ReleaseChannel(int channel);
    int CreatePlayBuffer(int channel, int sound);
    int PlayChannel(int channel, int sound, int rewind);
    // A 3D parameter record as a new positional sound starts with; null when out of memory.
    static tBuffer3D* New3D();
    int PlayStreaming(int sound, int rewind);
    // One refill of the ring, on whatever thread holds the semaphore; 1 written.
    int StreamPiece(cChannel* channel);
    // A refill on the worker: waits for the semaphore or the stop, then refills.
    void RefreshStreaming(cChannel* channel);
    // Stops a stream's worker and waits for it to end; the caller then deletes the state.
    void StopStream(cChannel* channel);
    void Refresh3dSound();
    // The buffer volume of a sound: its volume and occlusion, not below silence.
    static int32_t BufferVolume(const cSample& sound);
    void PlaySetExtensions(int sound, int channel);
    int SetEnvironment(int sound, int level);
    int SetObstruction(int sound, int level);
    int SetExclusion(int sound, int level);
    int SetOcclusion(int sound, int level);
    int SetSendField(int sound, int32_t tEaxBufferProperties::*field, int level, int low, int high);
    // Sends the listener properties to the reverb; logs a failure.
    void SendListenerProperties(const tEaxListenerProperties& properties);
    // Makes the preset the active one: at once, or as a morph from the values in force.
    void SwitchEnvironment(int preset);
    // One step of an environment morph, run by the refresh.
    void MorphEnvironment();
    // A preset of that name without regard to case, -1 when none.
    int FindPreset(const char* name) const;
    // Runs one preset's function of a script into entry, kept when it exists; false when it failed.
    bool RunPresetFunction(struct lua_State* L, const std::string& name);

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
    int m_nPlayBuffersMade = 0;
    char* m_pszPlayingList = nullptr;
    // Count 1: serialises the filling of buffers by the main thread and the stream workers.
    std::binary_semaphore* m_pSemaphore = nullptr;
};

// The driver that streaming workers and channel destruction reach; null when none exists.
extern cSndDrvDS* g_pCurrentSndDrv;

// A new device driver, made the current one; null only when it cannot be allocated.
cSndDrv* CreateSoundDevice();
