/*
 * Runs one OpenAL device with its context, listener, voices and reverb probe, and turns OpenAL's
 * errors into the sound API's result codes. The order is Open, CreateContext, then CreateVoices
 * and CreateProbeBuffer; ProbeReverb needs the probe source, and QueryReverbSupport needs what
 * ProbeReverb made. Listener setters merely record values, which CommitDeferred sends together
 * with the voices' own changes. OpenAL keeps an error until it is read, so methods clear it before
 * their work and take it afterwards. Close undoes everything, dependents before what they depend
 * on.
 */
#include "platform/audio/Device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "platform/audio/Efx.h"

namespace platform::audio {

namespace {

ALCdevice* AlcDevice(void* device)
{
    return static_cast<ALCdevice*>(device);
}

// What TOLVAR_AUDIO asks of every open.
enum eOverride
{
    OVERRIDE_NONE_ASKED,
    OVERRIDE_NO_OUTPUT,
    OVERRIDE_LOOPBACK,
};

// Shared by all devices of the process. It is read when a device opens, so one already open keeps
// running.
bool s_bOutputRefused = false;

// ALSA's messages for missing cards: OpenAL Soft loads the library and reports the failure itself.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft's log and ALSA's error printer both write to standard error; a user's
// ALSOFT_LOGLEVEL still wins.
void QuietLibraries()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The last argument forbids overwriting a value already set. Open calls this before its first
    // OpenAL call, so the level is in place when the library starts.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Looked up at run time, so the program also starts on systems without ALSA; then there is no
    // handler to set.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL)) {
        using tHandler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(tHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(QuietAlsa);
        // Kept loaded: the handler must outlive every later open.
    }
}

eOverride EnvironmentOverride()
{
    // The program's own refusal comes before the environment variable, so even a requested
    // loopback does not open.
    if (s_bOutputRefused)
        return OVERRIDE_NO_OUTPUT;
    const char* value = getenv("TOLVAR_AUDIO");
    if (!value)
        return OVERRIDE_NONE_ASKED;
    if (strcmp(value, "none") == 0)
        return OVERRIDE_NO_OUTPUT;
    if (strcmp(value, "loopback") == 0)
        return OVERRIDE_LOOPBACK;
    // An unknown value counts as if the variable were not set.
    return OVERRIDE_NONE_ASKED;
}

} // namespace

// Reading the error also resets it; without this an older failure would be blamed on the next
// call.
void ClearAlError()
{
    alGetError();
}

int32_t TakeAlError()
{
    return ResultOfAlError(alGetError());
}

// Clear the error before calling, as CreateProbeBuffer does: the first check would take a stale
// error for a failed alGenBuffers. On success the caller owns the buffer; on failure the output is
// left untouched.
int32_t NewAlBuffer(int format, const void* data, int size, int rate, unsigned int* buffer)
{
    ALuint made = 0;
    alGenBuffers(1, &made);
    int32_t result = TakeAlError();
    if (result != DS_OK)
        return result;
    alBufferData(made, format, data, size, rate);
    result = TakeAlError();
    if (result != DS_OK) {
        alDeleteBuffers(1, &made);
        // An error from the deletion must not reach the next caller's check.
        ClearAlError();
        return result;
    }
    *buffer = made;
    return DS_OK;
}

// Flips z, as OpenAL's axes are right-handed: (1, 2, 3) becomes (1, 2, -3). Positions, velocities
// and both orientation vectors need the same flip to stay consistent.
void AlSpace(const float in[3], float out[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = -in[2];
}

int32_t ResultOfAlError(int error)
{
    switch (error) {
    case AL_NO_ERROR:
        return DS_OK;
    case AL_INVALID_NAME:
    case AL_INVALID_OPERATION:
        return DSERR_INVALIDCALL;
    case AL_INVALID_ENUM:
    case AL_INVALID_VALUE:
        return DSERR_INVALIDPARAM;
    case AL_OUT_OF_MEMORY:
        return DSERR_OUTOFMEMORY;
    default:
        return DSERR_GENERIC;
    }
}

int32_t ResultOfAlcError(int error)
{
    switch (error) {
    case ALC_NO_ERROR:
        return DS_OK;
    case ALC_INVALID_DEVICE:
        return DSERR_NODRIVER;
    case ALC_INVALID_CONTEXT:
        return DSERR_UNINITIALIZED;
    case ALC_INVALID_ENUM:
    case ALC_INVALID_VALUE:
        return DSERR_INVALIDPARAM;
    case ALC_OUT_OF_MEMORY:
        return DSERR_OUTOFMEMORY;
    default:
        return DSERR_GENERIC;
    }
}

// A hundred millibels are one decibel and 20 decibels a factor of ten, hence the 2000: -2000 gives
// 0.1. From -10000 down the result is true silence, and positive values do not amplify.
float GainOfMillibels(int32_t millibels)
{
    if (millibels <= -10000)
        return 0.0f;
    if (millibels >= 0)
        return 1.0f;
    return float(std::pow(10.0, double(millibels) / 2000.0));
}

int32_t MillibelsOfGain(float gain)
{
    // Written as a negation so that a NaN gain also ends up as silence. It keeps zero away from
    // the logarithm too.
    if (!(gain > 0.00001f))
        return -10000;
    if (gain >= 1.0f)
        return 0;
    // A gain of 0.5 gives -602.
    const long millibels = std::lround(2000.0 * std::log10(double(gain)));
    return millibels < -10000 ? -10000 : int32_t(millibels);
}

Device::~Device()
{
    Close();
}

int32_t Device::Open(eKind kind)
{
    if (m_pDevice)
        return DSERR_ALREADYINITIALIZED;
    const eOverride override = EnvironmentOverride();
    if (override == OVERRIDE_NO_OUTPUT)
        return DSERR_NODRIVER;
    // The environment's loopback replaces whichever kind the caller asked for.
    if (override == OVERRIDE_LOOPBACK)
        kind = KIND_LOOPBACK;
    QuietLibraries();

    if (kind == KIND_LOOPBACK) {
        // No device exists yet, so the extension and its open function are looked up on a null
        // device.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return DSERR_UNSUPPORTED;
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_pDevice = open ? open(nullptr) : nullptr;
        // CreateContext and RenderLoopback later go by this flag.
        m_bLoopback = m_pDevice != nullptr;
    } else {
        m_pDevice = alcOpenDevice(nullptr);
    }
    return m_pDevice ? DS_OK : DSERR_NODRIVER;
}

void Device::RefuseOutput(bool refuse)
{
    s_bOutputRefused = refuse;
}

bool Device::IsOutputRefused()
{
    return s_bOutputRefused;
}

// The order matters: voices and probe objects need the context to be released, and OpenAL refuses
// to close a device that still has a context. Each step copes with having nothing to release, so
// closing twice or without an open is allowed.
void Device::Close()
{
    ReleaseVoices();
    ReleaseProbe();
    ReleaseContext();
    if (m_pDevice)
        alcCloseDevice(AlcDevice(m_pDevice));
    m_pDevice = nullptr;
    m_bLoopback = false;
    m_Listener = tListener();
}

const char* Device::GetName() const
{
    if (!m_pDevice)
        return "";
    const ALCchar* name = alcGetString(AlcDevice(m_pDevice), ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

// Tells only that the effects extension is there; whether a reverb can really be created is found
// out by ProbeReverb.
bool Device::HasReverb() const
{
    return m_pDevice && alcIsExtensionPresent(AlcDevice(m_pDevice), "ALC_EXT_EFX");
}

// The window is merely tested for null; nothing is kept or passed to OpenAL.
int32_t Device::SetCooperativeLevel(const void* window) const
{
    if (!m_pDevice)
        return DSERR_UNINITIALIZED;
    return window ? DS_OK : DSERR_INVALIDPARAM;
}

int32_t Device::CreateContext()
{
    if (!m_pDevice)
        return DSERR_UNINITIALIZED;
    if (m_pContext)
        return DSERR_ALREADYINITIALIZED;
    ALCdevice* device = AlcDevice(m_pDevice);
    // Drops an older device error, so that the one read after a failed creation belongs to it.
    alcGetError(device);
    // A loopback device has no hardware to take a format from, so it is named here. Stereo 16-bit
    // must match the int16_t frames RenderLoopback fills; the zero ends the list.
    const ALCint loopback[] = { ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                ALC_FREQUENCY, kLoopbackRate, 0 };
    ALCcontext* context = alcCreateContext(device, m_bLoopback ? loopback : nullptr);
    if (!context) {
        const int32_t result = ResultOfAlcError(alcGetError(device));
        // A missing context without an error code must still not come back as success.
        return result == DS_OK ? DSERR_GENERIC : result;
    }
    // The al calls act on the current context, so this comes before the distance model and any
    // voice or probe.
    if (!alcMakeContextCurrent(context)) {
        alcDestroyContext(context);
        return DSERR_GENERIC;
    }
    m_pContext = context;
    // Gain falls as minimum / distance between the minimum and maximum distance, as the sound API's does.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return DS_OK;
}

// All or nothing: if one voice fails, those already made are released and the first failure is
// returned.
int32_t Device::CreateVoices(int count)
{
    if (!m_pContext)
        return DSERR_UNINITIALIZED;
    if (m_pVoices)
        return DSERR_ALREADYINITIALIZED;
    if (count <= 0)
        return DSERR_INVALIDPARAM;
    m_pVoices.reset(new Voice[size_t(count)]);
    m_nVoices = count;
    for (int i = 0; i < count; ++i) {
        const int32_t result = m_pVoices[i].Create();
        if (Failed(result)) {
            ReleaseVoices();
            return result;
        }
    }
    return DS_OK;
}

void Device::ReleaseVoices()
{
    m_pVoices.reset();
    m_nVoices = 0;
}

// Voices go first, while their context still exists. Probe objects are not touched here; Close
// releases them beforehand.
void Device::ReleaseContext()
{
    ReleaseVoices();
    if (!m_pContext)
        return;
    ALCcontext* context = static_cast<ALCcontext*>(m_pContext);
    // A context must not be current when it is destroyed, but another one that is current stays
    // so.
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    m_pContext = nullptr;
}

// The master volume is the listener's gain. The output may be null and is written only on success.
int32_t Device::GetMasterVolume(int32_t* millibels) const
{
    if (!m_pContext)
        return DSERR_UNINITIALIZED;
    ClearAlError();
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    const int32_t result = TakeAlError();
    if (result == DS_OK && millibels)
        *millibels = MillibelsOfGain(gain);
    return result;
}

int32_t Device::SetMasterVolume(int32_t millibels)
{
    if (!m_pContext)
        return DSERR_UNINITIALIZED;
    ClearAlError();
    alListenerf(AL_GAIN, GainOfMillibels(millibels));
    return TakeAlError();
}

// Takes effect at the next CommitDeferred; of several calls before it, the last one wins.
void Device::SetListenerPosition(float x, float y, float z)
{
    const float v[3] = { x, y, z };
    memcpy(m_Listener.m_aPosition, v, sizeof(v));
    m_Listener.m_bPosition = true;
}

void Device::SetListenerVelocity(float x, float y, float z)
{
    const float v[3] = { x, y, z };
    memcpy(m_Listener.m_aVelocity, v, sizeof(v));
    m_Listener.m_bVelocity = true;
}

void Device::SetListenerOrientation(const float front[3], const float top[3])
{
    memcpy(m_Listener.m_aFront, front, sizeof(m_Listener.m_aFront));
    memcpy(m_Listener.m_aTop, top, sizeof(m_Listener.m_aTop));
    m_Listener.m_bOrientation = true;
}

int32_t Device::CommitDeferred()
{
    if (!m_pContext)
        return DSERR_UNINITIALIZED;
    auto defer = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
    auto process = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    // Batching needs the extension and both functions; otherwise the values below are sent one by
    // one.
    const bool batched = alIsExtensionPresent("AL_SOFT_deferred_updates") && defer && process;
    ClearAlError();
    // From here until process, OpenAL holds the changes back, so listener and voices move in the
    // same mixing step.
    if (batched)
        defer();
    float v[6];
    if (m_Listener.m_bPosition) {
        AlSpace(m_Listener.m_aPosition, v);
        alListenerfv(AL_POSITION, v);
    }
    if (m_Listener.m_bVelocity) {
        AlSpace(m_Listener.m_aVelocity, v);
        alListenerfv(AL_VELOCITY, v);
    }
    if (m_Listener.m_bOrientation) {
        // OpenAL wants one array of six floats, the front vector followed by the top vector.
        AlSpace(m_Listener.m_aFront, v);
        AlSpace(m_Listener.m_aTop, v + 3);
        alListenerfv(AL_ORIENTATION, v);
    }
    int32_t result = TakeAlError();
    // A failing voice does not stop the others; the first failure is remembered, with the
    // listener's ahead of the voices'.
    for (int i = 0; i < m_nVoices; ++i) {
        const int32_t voice = m_pVoices[i].CommitDeferred();
        if (Failed(voice) && result == DS_OK)
            result = voice;
    }
    // Must run after a failure too, or OpenAL would go on holding back updates.
    if (batched)
        process();
    // Cleared even after an error, so a refused value is not sent again until it is set anew.
    m_Listener.m_bPosition = m_Listener.m_bVelocity = m_Listener.m_bOrientation = false;
    const int32_t processed = TakeAlError();
    return result != DS_OK ? result : processed;
}

int32_t Device::CreateProbeBuffer()
{
    if (!m_pContext)
        return DSERR_UNINITIALIZED;
    if (m_nProbeSource)
        return DSERR_ALREADYINITIALIZED;
    // 64 bytes of silence: 16-bit mono at 22050 samples a second.
    const int16_t silence[32] = {};
    ClearAlError();
    ALuint buffer = 0;
    int32_t result = NewAlBuffer(AL_FORMAT_MONO16, silence, int(sizeof(silence)), 22050, &buffer);
    if (result != DS_OK)
        return result;
    ALuint source = 0;
    alGenSources(1, &source);
    result = TakeAlError();
    if (result == DS_OK) {
        alSourcei(source, AL_BUFFER, ALint(buffer));
        result = TakeAlError();
    }
    if (result != DS_OK) {
        // The source goes before the buffer, because OpenAL does not delete a buffer still
        // attached to a source.
        if (source)
            alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        ClearAlError();
        return result;
    }
    // Stored only once both exist, so a nonzero probe source means the pair is complete.
    m_nProbeBuffer = buffer;
    m_nProbeSource = source;
    return DS_OK;
}

int32_t Device::ProbeReverb()
{
    if (!m_pContext || !m_nProbeSource)
        return DSERR_UNINITIALIZED;
    if (m_nSlot)
        return DSERR_ALREADYINITIALIZED;
    // The extension is tested before its functions are loaded, and both before any efx call.
    if (!HasReverb() || !Efx().Load())
        return DSERR_UNSUPPORTED;
    ALCint sends = 0;
    alcGetIntegerv(AlcDevice(m_pDevice), ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    // Without an auxiliary send, no source could feed the effect slot.
    if (sends < 1)
        return DSERR_UNSUPPORTED;

    const tEfx& efx = Efx();
    ClearAlError();
    ALuint effect = 0;
    efx.GenEffects(1, &effect);
    int32_t result = TakeAlError();
    if (result != DS_OK)
        return result;
    efx.Effecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    result = TakeAlError();
    // Stays 0 unless a slot is made, which tells the cleanup below whether there is one to delete.
    ALuint slot = 0;
    if (result == DS_OK) {
        efx.GenAuxiliaryEffectSlots(1, &slot);
        result = TakeAlError();
    }
    if (result == DS_OK) {
        efx.AuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, ALint(effect));
        result = TakeAlError();
    }
    if (result != DS_OK) {
        if (slot)
            efx.DeleteAuxiliaryEffectSlots(1, &slot);
        efx.DeleteEffects(1, &effect);
        ClearAlError();
        // An invalid value or enum here means that OpenAL does not know this reverb type, which
        // callers should see as unsupported.
        return result == DSERR_INVALIDPARAM ? DSERR_UNSUPPORTED : result;
    }
    m_nEffect = effect;
    m_nSlot = slot;
    return DS_OK;
}

// Tests writing by connecting the probe source's send 0 to the slot, then reading by querying two
// properties. The connection remains until ReleaseProbe undoes it.
bool Device::QueryReverbSupport() const
{
    if (!m_pContext || !m_nSlot || !m_nProbeSource)
        return false;
    const tEfx& efx = Efx();
    ClearAlError();
    alSource3i(m_nProbeSource, AL_AUXILIARY_SEND_FILTER, ALint(m_nSlot), 0, AL_FILTER_NULL);
    const bool written = TakeAlError() == DS_OK;
    // The slot's effect cannot be read back in OpenAL; its effect's type and a slot property can.
    ALint type = AL_EFFECT_NULL;
    efx.GetEffecti(m_nEffect, AL_EFFECT_TYPE, &type);
    // Starts at a value the property cannot have, so a query that writes nothing is noticed.
    ALint automatic = -1;
    efx.GetAuxiliaryEffectSloti(m_nSlot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, &automatic);
    const bool read = TakeAlError() == DS_OK && type == AL_EFFECT_EAXREVERB && automatic != -1;
    return written && read;
}

void Device::ReleaseProbe()
{
    // Without a context the names refer to nothing that could be deleted, so they are just
    // forgotten.
    if (!m_pContext) {
        m_nProbeSource = m_nProbeBuffer = m_nSlot = m_nEffect = 0;
        return;
    }
    if (m_nProbeSource) {
        alSourceStop(m_nProbeSource);
        // The send is disconnected first, since a slot still in use by a source cannot be deleted.
        alSource3i(m_nProbeSource, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        alDeleteSources(1, &m_nProbeSource);
    }
    if (m_nProbeBuffer)
        alDeleteBuffers(1, &m_nProbeBuffer);
    const tEfx& efx = Efx();
    // The function pointers are tested because the effects functions may not have been loaded.
    if (m_nSlot && efx.DeleteAuxiliaryEffectSlots)
        efx.DeleteAuxiliaryEffectSlots(1, &m_nSlot);
    if (m_nEffect && efx.DeleteEffects)
        efx.DeleteEffects(1, &m_nEffect);
    ClearAlError();
    m_nProbeSource = m_nProbeBuffer = m_nSlot = m_nEffect = 0;
    m_bReverbSet = false;
}

// The buffer must hold two int16_t per frame: a count of 512 fills 1024 values, or 2048 bytes. A
// loopback device mixes only when asked, so these calls are what moves its playback on.
int32_t Device::RenderLoopback(int16_t* frames, int count)
{
    if (!m_pContext)
        return DSERR_UNINITIALIZED;
    if (!m_bLoopback || !frames || count < 0)
        return DSERR_INVALIDCALL;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(AlcDevice(m_pDevice), "alcRenderSamplesSOFT"));
    if (!render)
        return DSERR_UNSUPPORTED;
    render(AlcDevice(m_pDevice), frames, count);
    return ResultOfAlcError(alcGetError(AlcDevice(m_pDevice)));
}

} // namespace platform::audio
