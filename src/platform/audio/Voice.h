#pragma once
// The voices of the device: an AL source stands for one secondary buffer of the
// sound API the driver was written for, with its 3D interface; a WaveBuffer
// holds the samples of one wave, shared by every voice that plays it, in place
// of a copy of the data per buffer.
// - A voice needs the device's context; the device makes its voices with the
//   context and releases them before it (Device::CreateVoices).
// - Volumes are hundredths of a decibel, -10000 (silence) to 0 (the wave's own
//   level), clamped; rates are samples a second within 100 .. 200000.
// - Cursors are byte offsets into the wave's data. A voice that is not playing
//   keeps its cursor; one that ran to its end stands at 0.
// - 3D values are in the engine's space and cross into OpenAL's as the
//   listener's do; the distance model is inverse distance clamped between the
//   minimum and maximum distance with rolloff 1, the minimum being the
//   reference distance. Head-relative means relative to the listener.
// - A 2D voice plays at the listener's head, unattenuated.
// - Deferred 3D values wait for CommitDeferred (Device::CommitDeferred commits
//   them with the listener's).

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioResult.h"
#include "platform/audio/Reverb.h"
#include "platform/audio/Wave.h"

namespace platform::audio {

// The 3D parameters of a buffer, 64 bytes as the sound API lays them out.
struct tBuffer3D
{
    uint32_t m_dwSize;
    float m_vPosition[3];
    float m_vVelocity[3];
    uint32_t m_dwInsideConeAngle;   // degrees
    uint32_t m_dwOutsideConeAngle;  // degrees
    float m_vConeOrientation[3];
    int32_t m_lConeOutsideVolume;   // hundredths of a dB
    float m_flMinDistance;
    float m_flMaxDistance;
    uint32_t m_dwMode;              // MODE_*
};
static_assert(sizeof(tBuffer3D) == 64, "the 3D parameter record is 64 bytes");

constexpr uint32_t kBuffer3DModeNormal = 0;
constexpr uint32_t kBuffer3DModeHeadRelative = 1;
constexpr uint32_t kBuffer3DModeDisable = 2;

constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 200000;

// Bits of Voice::GetStatus.
constexpr uint32_t kVoicePlaying = 1;
constexpr uint32_t kVoiceLooping = 2;

class WaveBuffer
{
public:
    WaveBuffer() = default;
    ~WaveBuffer() { Release(); }
    WaveBuffer(const WaveBuffer&) = delete;
    WaveBuffer& operator=(const WaveBuffer&) = delete;

    // The AL buffer of PCM data of 8 or 16 bits on one or two channels
    // (DSERR_BADFORMAT for any other); a tail shorter than a frame is left out.
    // DSERR_UNINITIALIZED without a current context.
    int32_t Create(const void* data, uint32_t size, const tWaveFormat& format);
    // Whether Create takes the format.
    static bool Takes(const tWaveFormat& format);
    // No voice may still play it.
    void Release();
    bool IsMade() const { return m_nBuffer != 0; }
    unsigned GetId() const { return m_nBuffer; }
    const tWaveFormat& GetFormat() const { return m_Format; }

private:
    unsigned m_nBuffer = 0;
    tWaveFormat m_Format = {};
};

class Voice
{
public:
    Voice() = default;
    ~Voice() { Release(); }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // The AL source, on the current context.
    int32_t Create();
    void Release();
    bool IsMade() const { return m_nSource != 0; }

    // Takes the wave, stopped at cursor 0, at full volume and the wave's own
    // rate. A positional voice takes only a mono wave (DSERR_INVALIDPARAM), and
    // keeps the 3D parameters it has until SetAllParameters.
    int32_t SetBuffer(const WaveBuffer& wave, bool positional);
    // Stops and lets the wave go.
    void Detach();
    bool HasBuffer() const { return m_nBuffer != 0; }
    bool IsPositional() const { return m_bPositional; }

    // From the cursor; a playing voice only takes the new looping.
    int32_t Play(bool loop);
    int32_t Stop();
    int32_t GetStatus(uint32_t* status) const;
    int32_t GetCurrentPosition(uint32_t* bytes) const;
    // Past the data is DSERR_INVALIDPARAM.
    int32_t SetCurrentPosition(uint32_t bytes);
    int32_t SetVolume(int32_t millibels);
    int32_t SetFrequency(uint32_t hertz);

    // 3D, positional voices only (DSERR_UNSUPPORTED for a 2D one).
    int32_t SetAllParameters(const tBuffer3D& parameters);
    int32_t SetPosition(const float position[3], bool deferred);
    int32_t SetVelocity(const float velocity[3], bool deferred);
    int32_t SetMode(uint32_t mode, bool deferred);
    // Streaming: the voice plays a ring of segments of 16-bit PCM, looping, in
    // place of a wave. A refill writes behind the playing segment; the play
    // crosses into the next segment only when it was written. Pitch and the
    // cursor cannot be set. The calls below may come from a worker thread.
    static constexpr int kMaxStreamSegments = 4;
    int32_t SetStream(const tWaveFormat& format, uint32_t segmentBytes, int segments, bool positional);
    bool IsStream() const { return m_bStream; }
    // Where a refill may write up to: the start of the playing segment.
    int32_t GetWriteCursor(uint32_t* bytes) const;
    // Copies into the ring at the offset, wrapping at its end.
    int32_t WriteStream(uint32_t offset, const void* data, uint32_t bytes);
    // The segment boundaries crossed since the last call: the refill's notifications.
    int PollStream();
    // The ring, for tests.
    const uint8_t* GetStreamData() const;

    // The send to the reverb slot and the direct filter that the record gives;
    // deferred until CommitDeferred when asked. DSERR_UNSUPPORTED without EFX.
    int32_t SetReverb(unsigned slot, const tReverbBuffer& properties, bool deferred);
    // The filters' gains last applied, for tests; all 1 before any.
    const tVoiceFilters& GetFilters() const { return m_Filters; }

    // Applies the deferred 3D values.
    int32_t CommitDeferred();

private:
    int32_t Apply3D();
    int32_t ApplyReverb();
    void ReleaseStream();
    // Queues the written segments due and restarts a play that ran dry; under the stream lock.
    void TopUpStream();

    unsigned m_nSource = 0;
    unsigned m_nBuffer = 0;
    uint32_t m_nDataSize = 0;
    uint32_t m_nRate = 0;
    bool m_bPositional = false;
    bool m_bDeferred = false;
    // The cursor of a voice that is not playing, and whether it was started
    // since: one that was, and plays no more, ran to its end.
    mutable uint32_t m_nCursor = 0;
    mutable bool m_bStarted = false;
    tBuffer3D m_3D = {};
    mutable std::mutex m_StreamMutex;
    bool m_bStream = false;
    bool m_bStreamPlaying = false;
    std::vector<uint8_t> m_Ring;
    unsigned m_aStreamBuffers[kMaxStreamSegments] = {};
    int m_nSegments = 0;
    uint32_t m_nSegmentBytes = 0;
    int m_nHead = 0;    // the segment at the head of the source's queue
    int m_nQueued = 0;
    int m_eStreamFormat = 0;
    unsigned m_nDirectFilter = 0;
    unsigned m_nSendFilter = 0;
    unsigned m_nSlot = 0;
    bool m_bReverbDeferred = false;
    tVoiceFilters m_Filters = { 1.0f, 1.0f, 1.0f, 1.0f };
    tVoiceFilters m_PendingFilters = { 1.0f, 1.0f, 1.0f, 1.0f };
};

} // namespace platform::audio
