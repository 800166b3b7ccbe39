#pragma once
// The sound device on OpenAL Soft, in the shape of the sound API the driver was
// written for.
// - Open: the default output, or through ALC_SOFT_loopback a device that mixes
//   only when asked (RenderLoopback). The environment decides first:
//   TOLVAR_AUDIO=none makes every open fail, TOLVAR_AUDIO=loopback makes every
//   open a loopback one.
// - One AL context (CreateContext), current for the process while it lives.
// - The master volume is the listener's gain, in hundredths of a decibel
//   (-10000 is silence, 0 the full level).
// - Listener values wait until CommitDeferred, which applies them all at once.
// - Vectors cross as (x, y, -z): the engine's space is left-handed, OpenAL's right-handed.
// - Reverb through ALC_EXT_EFX: an EAX-reverb effect in an auxiliary slot, fed by
//   an auxiliary send of the probe source (CreateProbeBuffer, ProbeReverb).
// - There are no hardware 3D buffers: every channel is mixed in software, on
//   one Voice of its own (Voice.h), made by CreateVoices once the context is.
// Every failure answers the nearest code of AudioResult.h and releases what the
// failed call made, so that a device is never left half made.

#include <cstdint>
#include <memory>

#include "platform/audio/AudioResult.h"
#include "platform/audio/Reverb.h"
#include "platform/audio/Voice.h"

namespace platform::audio {

// The nearest result code of an AL or ALC error number.
int32_t ResultOfAlError(int error);
int32_t ResultOfAlcError(int error);
// Clears the AL error; the AL error since, as a result code.
void ClearAlError();
int32_t TakeAlError();
// A new AL buffer holding size bytes of the AL format at the rate in *buffer; on a failure
// no buffer is kept and the result says why.
int32_t NewAlBuffer(int format, const void* data, int size, int rate, unsigned int* buffer);
// Left-handed engine space into the AL's right-handed one.
void AlSpace(const float in[3], float out[3]);

// Hundredths of a decibel and linear gain; -10000 and below is silence, 0 and above full gain.
float GainOfMillibels(int32_t millibels);
int32_t MillibelsOfGain(float gain);

class Device
{
public:
    enum eKind
    {
        KIND_DEFAULT,
        KIND_LOOPBACK,
    };
    // What RenderLoopback writes: interleaved 16-bit stereo frames at this rate.
    static constexpr int kLoopbackRate = 44100;
    static constexpr int kLoopbackChannels = 2;

    Device() = default;
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // DSERR_ALREADYINITIALIZED when open already, DSERR_NODRIVER when no output opens.
    // The libraries below keep their complaints about missing cards to themselves:
    // the caller reports the failure in one line.
    int32_t Open(eKind kind = KIND_DEFAULT);
    // Every later open fails as TOLVAR_AUDIO=none makes it: a process with no one to
    // listen (a dedicated server) never touches the sound libraries.
    static void RefuseOutput(bool refuse = true);
    static bool IsOutputRefused();
    // Releases the probe, the reverb, the context and the device, in that order.
    void Close();
    bool IsOpen() const { return m_pDevice != nullptr; }
    bool IsLoopback() const { return m_bLoopback; }
    // The output's own name; empty while closed.
    const char* GetName() const;
    // The device offers EFX reverb.
    bool HasReverb() const;

    // The output belongs to a window: a process without one (a dedicated server,
    // a batch run, a test) gets none, DSERR_INVALIDPARAM.
    int32_t SetCooperativeLevel(const void* window) const;
    int32_t CreateContext();
    bool HasContext() const { return m_pContext != nullptr; }
    int GetFreeHardware3DBuffers() const { return 0; }

    int32_t GetMasterVolume(int32_t* millibels) const;
    int32_t SetMasterVolume(int32_t millibels);

    // Kept until CommitDeferred; in the engine's space.
    void SetListenerPosition(float x, float y, float z);
    void SetListenerVelocity(float x, float y, float z);
    void SetListenerOrientation(const float front[3], const float top[3]);
    // The listener's values and the voices' deferred 3D values, all at once.
    int32_t CommitDeferred();

    // That many voices, on the context; none is left when one cannot be made.
    int32_t CreateVoices(int count);
    int GetVoiceCount() const { return m_nVoices; }
    // Null for an index past them.
    Voice* GetVoice(int index) const { return index >= 0 && index < m_nVoices ? &m_pVoices[index] : nullptr; }

    // A small static buffer on a source of its own, made only to reach the reverb.
    int32_t CreateProbeBuffer();
    // The EAX-reverb effect and its auxiliary slot, on a device with an auxiliary send.
    int32_t ProbeReverb();
    // True when the probe source's send to the slot can be written and the slot's
    // effect read back.
    bool QueryReverbSupport() const;
    // Releases the probe buffer and source, the slot and the effect.
    void ReleaseProbe();

    // The reverb of the slot the probe made (DSERR_UNINITIALIZED without it): the
    // whole listener record, kept for GetReverb, which answers the bytes it wrote.
    int32_t SetReverb(const tReverbListener& properties);
    int32_t GetReverb(tReverbListener* properties, uint32_t* bytes) const;
    // The environment size alone: the record's other values stay.
    int32_t SetReverbSize(float size);
    // The slot that voices send to; 0 while there is none.
    unsigned GetReverbSlot() const { return m_nSlot; }

    // Mixes frames of output into the caller's buffer; loopback devices only.
    int32_t RenderLoopback(int16_t* frames, int count);

private:
    struct tListener
    {
        float m_aPosition[3] = { 0.0f, 0.0f, 0.0f };
        float m_aVelocity[3] = { 0.0f, 0.0f, 0.0f };
        float m_aFront[3] = { 0.0f, 0.0f, 1.0f };
        float m_aTop[3] = { 0.0f, 1.0f, 0.0f };
        bool m_bPosition = false;
        bool m_bVelocity = false;
        bool m_bOrientation = false;
    };

    void ReleaseContext();
    void ReleaseVoices();

    void* m_pDevice = nullptr;   // ALCdevice
    void* m_pContext = nullptr;  // ALCcontext
    bool m_bLoopback = false;
    unsigned m_nProbeBuffer = 0;
    unsigned m_nProbeSource = 0;
    unsigned m_nEffect = 0;
    unsigned m_nSlot = 0;
    tListener m_Listener;
    tReverbListener m_Reverb = {};
    bool m_bReverbSet = false;
    std::unique_ptr<Voice[]> m_pVoices;
    int m_nVoices = 0;
};

} // namespace platform::audio
