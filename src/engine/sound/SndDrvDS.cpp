/*
 * Sets up, tears down and reports on a sound driver that presents DirectSound-style calls and
 * result codes over an OpenAL device. CreateSoundDevice makes the driver and publishes it in
 * g_pCurrentSndDrv, but no device is opened until Init. Init has UseDevice open one, preferring a
 * device with reverb, claim the window, create the context and probe the reverb, and then makes
 * one voice per channel. A failed step after opening goes through ReleaseDevice, which resets the
 * pointer and the flags that tell later code what exists. The two console commands only read the
 * sound, wave and channel tables.
 */
#include "engine/sound/SndDrvDS.h"

#include <cstring>
#include <new>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "platform/audio/Device.h"

using namespace platform::audio;

cSndDrvDS* g_pCurrentSndDrv = nullptr;
int32_t cSndDrvDS::s_nWaveMemory = 0;
// 8388608 bytes are 8 * 1048576, so Report prints this limit as 8.00.
int32_t cSndDrvDS::s_nMemoryLimit = 8388608;
int32_t cSndDrvDS::s_nPlayingChannels = 0;

namespace {

// Must name each slot the constructor registers, because the destructor removes slots by walking
// this list. A name left out would leave the console holding a pointer to a destroyed driver.
const char* const kConsoleSlots[] = {
    "snd_memory", "snd_playingchannels", "snd_apiReport", "snd_debug_playing", "snd_debug_playing_refresh",
};

struct tErrorName
{
    int32_t m_nResult;
    const char* m_pszName;
};

const tErrorName kErrorNames[] = {
    { DS_OK, "DS_OK" },
    { DS_NO_VIRTUALIZATION, "DS_NO_VIRTUALIZATION" },
    { DSERR_ALLOCATED, "DSERR_ALLOCATED" },
    { DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL" },
    { DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM" },
    { DSERR_INVALIDCALL, "DSERR_INVALIDCALL" },
    { DSERR_GENERIC, "DSERR_GENERIC" },
    { DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED" },
    { DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY" },
    { DSERR_BADFORMAT, "DSERR_BADFORMAT" },
    { DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED" },
    { DSERR_NODRIVER, "DSERR_NODRIVER" },
    { DSERR_ALREADYINITIALIZED, "DSERR_ALREADYINITIALIZED" },
    { DSERR_NOAGGREGATION, "DSERR_NOAGGREGATION" },
    { DSERR_BUFFERLOST, "DSERR_BUFFERLOST" },
    { DSERR_OTHERAPPHASPRIO, "DSERR_OTHERAPPHASPRIO" },
    { DSERR_UNINITIALIZED, "DSERR_UNINITIALIZED" },
    { DSERR_NOINTERFACE, "DSERR_NOINTERFACE" },
    { DSERR_ACCESSDENIED, "DSERR_ACCESSDENIED" },
    { DSERR_BUFFERTOOSMALL, "DSERR_BUFFERTOOSMALL" },
    { DSERR_DS8_REQUIRED, "DSERR_DS8_REQUIRED" },
    { DSERR_OBJECTNOTFOUND, "DSERR_OBJECTNOTFOUND" },
    { CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED" },
};
// Stops the build when a row is added or dropped without this count being changed too.
static_assert(sizeof(kErrorNames) / sizeof(kErrorNames[0]) == 23, "the public result codes");

} // namespace

// Answers null when the driver object cannot be allocated, and g_pCurrentSndDrv then keeps its
// previous value.
cSndDrv* CreateSoundDevice()
{
    guard(CreateSoundDevice);
    cSndDrvDS* driver = new (std::nothrow) cSndDrvDS;
    if (driver)
        g_pCurrentSndDrv = driver;
    return driver;
    unguard;
}

// The 32 channels are only a starting size: Init sizes the table again once the device has
// reported its buffers. The sound, wave and preset tables get their sizes here.
cSndDrvDS::cSndDrvDS() : m_Channels(32), m_Sounds(384), m_Waves(384), m_Presets(256)
{
    guard(cSndDrvDS::cSndDrvDS);
    InitEnvironment(&m_ListenerProperties);
    if (g_pConsole) {
        // The two counters are registered by address, whereas snd_debug_playing has no variable
        // behind it and gets its text from RefreshPlayingChannelsList. Without a console the
        // driver works the same, just without these slots.
        g_pConsole->AddVar(SLOT_READONLY, "snd_memory", CVAR_INT, nullptr, &s_nWaveMemory, "-100000000", "100000000");
        g_pConsole->AddVar(SLOT_READONLY, "snd_playingchannels", CVAR_INT, nullptr, &s_nPlayingChannels, "0", "65536");
        g_pConsole->AddMemberFunc("snd_apiReport", this, &cSndDrvDS::Report, -1);
        g_pConsole->AddVar(SLOT_READONLY, "snd_debug_playing", CVAR_STRING);
        g_pConsole->AddMemberFunc("snd_debug_playing_refresh", this, &cSndDrvDS::RefreshPlayingChannelsList, -1);
    }
    unguard;
}

// The order matters: sounds and channels go while the device, the semaphore and g_pCurrentSndDrv
// still exist, since stream workers and channel destruction use them.
cSndDrvDS::~cSndDrvDS()
{
    guard(cSndDrvDS::~cSndDrvDS);
    ReleaseAllSounds();
    // Channels no sound names any more still hold voices, and a stream's worker.
    for (int i = 0; i < m_Channels.GetCount(); ++i)
        ReleaseChannel(i);
    if (g_pConsole)
        for (const char* name : kConsoleSlots)
            g_pConsole->RemoveSlot(name);
    delete[] m_pszPlayingList;
    m_pszPlayingList = nullptr;
    // Presets are deleted here whatever their reference count says.
    for (int i = m_Presets.GetCount() - 1; i >= 0; --i) {
        if (m_Presets[i]) {
            delete m_Presets[i];
            m_Presets[i] = nullptr;
        }
    }
    m_b3DListener = 0;
    // The saved volume was read only if the context was made, hence the flag. This has to come
    // before ReleaseDevice, which clears both the flag and the pointer.
    if (m_bPrimaryBuffer && m_pDirectSound)
        m_pDirectSound->SetMasterVolume(m_nSavedPrimaryVolume);
    // The reverb slot and the probe buffer are AL objects of the context: the
    // device releases them before the context, then itself.
    ReleaseDevice();
    // The comparison keeps the destruction of one driver from clearing the pointer to another that
    // has become current since.
    if (g_pCurrentSndDrv == this)
        g_pCurrentSndDrv = nullptr;
    delete m_pSemaphore;
    m_pSemaphore = nullptr;
    unguard;
}

// Can be called at any stage and more than once: a null device is skipped and the flags are simply
// zeroed again. The semaphore and the channel table are left alone.
void cSndDrvDS::ReleaseDevice()
{
    if (m_pDirectSound) {
        m_pDirectSound->Close();
        delete m_pDirectSound;
        m_pDirectSound = nullptr;
    }
    m_bPrimaryBuffer = m_b3DListener = m_bEAXPropertySet = m_bEAXProbeBuffer = 0;
}

int cSndDrvDS::Init(void* window)
{
    guard(cSndDrvDS::Init);
    // Stored first because UseDevice passes it to SetCooperativeLevel.
    m_pWindow = window;
    if (!UseDevice())
        return 0;
    const int reported = m_pDirectSound->GetFreeHardware3DBuffers();
    // Has to follow UseDevice, whose probe may still clear m_bEAXAvailable and so lower the limit
    // from 24 to 16.
    const int count = ChannelCount(reported, m_bEAXAvailable, &m_bHardware3D);
    Printf(CH_DS, "Num of hardware channels (reported): %d used:\n", reported);
    m_Channels.Init(count);
    const int32_t voices = m_pDirectSound->CreateVoices(count);
    if (Failed(voices)) {
        Printf(CH_DS, "Could not create %d voices - %s\n", count, GetErrorName(voices));
        ReleaseDevice();
        return 0;
    }
    // ReleaseDevice does not delete the semaphore, so one from an earlier Init is used again. It
    // starts at 1, which lets the first thread that acquires it through at once.
    if (!m_pSemaphore)
        m_pSemaphore = new std::binary_semaphore(1);
    return 1;
    unguard;
}

// With no hardware buffers reported the answer is 16 and *hardware3D is 0. Otherwise the reported
// number is capped: 30 gives 24 with EAX and 16 without, while 10 gives 10 either way.
int cSndDrvDS::ChannelCount(int reported, int eaxAvailable, int* hardware3D)
{
    if (reported <= 0) {
        *hardware3D = 0;
        return 16;
    }
    *hardware3D = 1;
    const int limit = eaxAvailable ? 24 : 16;
    return reported < limit ? reported : limit;
}

// Answers 0 without touching anything when a device is already open, so a second Init fails and
// leaves the first device in place.
int cSndDrvDS::UseDevice()
{
    guard(cSndDrvDS::UseDevice);
    if (m_pDirectSound)
        return 0;
    // InitDirectSound runs only when CheckEAX found no usable reverb device. Whichever succeeds
    // leaves an open device in m_pDirectSound, which the steps below rely on.
    if (!CheckEAX() && !InitDirectSound())
        return 0;
    Printf(CH_DS, "OpenAL device '%s'%s\n", m_pDirectSound->GetName(),
           m_pDirectSound->IsLoopback() ? " (loopback)" : "");

    if (Failed(m_pDirectSound->SetCooperativeLevel(m_pWindow))) {
        Printf(CH_DS, "Could not set the cooperative level\n");
        ReleaseDevice();
        return 0;
    }
    if (Failed(m_pDirectSound->CreateContext())) {
        Printf(CH_DS, "Could not create primary sound buffer\n");
        ReleaseDevice();
        return 0;
    }
    m_bPrimaryBuffer = 1;
    // The context mixes from its creation on: there is no primary buffer to start.
    int32_t volume = 0;
    // The result is not checked; volume starts at 0 so that it is defined even if the call writes
    // nothing. The saved copy is what the destructor puts back.
    m_pDirectSound->GetMasterVolume(&volume);
    m_nSavedPrimaryVolume = m_nPrimaryVolume = volume;
    if (!m_pDirectSound->HasContext()) {
        Printf(CH_DS, "Could not create 3d Listener\n");
        ReleaseDevice();
        return 0;
    }
    m_b3DListener = 1;

    // Unlike the steps above, a failure in here is not fatal: the driver gives up EAX, keeps the
    // device and still answers 1.
    if (m_bEAXAvailable) {
        bool probed = false;
        int32_t result = m_pDirectSound->CreateProbeBuffer();
        if (Failed(result)) {
            Printf(CH_DS, "Could not create a sound buffer - %s\n", GetErrorName(result));
        } else {
            m_bEAXProbeBuffer = 1;
            result = m_pDirectSound->ProbeReverb();
            if (Failed(result)) {
                Printf(CH_DS, "Could not create a sound buffer - %s\n", GetErrorName(result));
            } else {
                m_bEAXPropertySet = 1;
                // The support query is made only after the commit succeeded, and both must succeed
                // for EAX to stay on.
                probed = !Failed(m_pDirectSound->CommitDeferred()) && QuerySupport(kEaxBufferAllParameters);
            }
        }
        if (!probed) {
            Printf(CH_DS, "Cannot set a EAX property. Ignoring EAX properties\n");
            m_bEAXAvailable = 0;
            // Reached from whichever probe stage failed, so the flags are cleared together whether
            // or not they had been set.
            m_pDirectSound->ReleaseProbe();
            m_bEAXProbeBuffer = m_bEAXPropertySet = 0;
        }
    }
    // Compressed waves are decoded by the driver itself: there is no codec to look for.
    return 1;
    unguard;
}

// Failure is silent because UseDevice then tries InitDirectSound, which does its own logging. The
// m_bEAXAvailable set here is provisional until the probe in UseDevice confirms it.
int cSndDrvDS::CheckEAX()
{
    guard(cSndDrvDS::CheckEAX);
    auto* device = new (std::nothrow) Device;
    if (!device)
        return 0;
    if (Failed(device->Open()) || !device->HasReverb()) {
        delete device;
        return 0;
    }
    m_pDirectSound = device;
    m_bEAXAvailable = 1;
    Printf(CH_DS, "Successfully initialized Direct Sound with EAX support\n");
    return 1;
    unguard;
}

int cSndDrvDS::InitDirectSound()
{
    guard(cSndDrvDS::InitDirectSound);
    auto* device = new (std::nothrow) Device;
    if (!device) {
        Printf(CH_DS, "Could not initialize Direct Sound: dsound.dll exists ?\n");
        return 0;
    }
    if (Failed(device->Open())) {
        Printf(CH_DS, "Could not initialize DS primary device\n");
        delete device;
        return 0;
    }
    m_pDirectSound = device;
    return 1;
    unguard;
}

int cSndDrvDS::QuerySupport(int property)
{
    return m_pDirectSound && property == kEaxBufferAllParameters && m_pDirectSound->QueryReverbSupport();
}

// Only records the switches and sends nothing to the device. It does not consult m_bEAXAvailable,
// so the caller must have asked AreExtensionsAvailable.
void cSndDrvDS::UseExtensions(int useEAX, int morphing)
{
    m_bEAXInUse = 1;
    m_bEnvMorphing = morphing;
    Printf(CH_DS, "Using EAX\n");
}

// A linear search in which the first matching row wins. The answer is a string literal, so it
// stays valid and must not be freed.
const char* cSndDrvDS::GetErrorName(int32_t result)
{
    for (const tErrorName& entry : kErrorNames)
        if (entry.m_nResult == result)
            return entry.m_pszName;
    return "Unknown DS Error";
}

// Levels are in hundredths of a decibel and times in seconds, as EAX defines them: lRoom of -1000
// is -10 dB, and flDecayTime of 1.49 is about one and a half seconds.
void cSndDrvDS::InitEnvironment(tEaxListenerProperties* p)
{
    p->ulEnvironment = 0;
    p->flEnvironmentSize = 7.5f;
    p->flEnvironmentDiffusion = 1.0f;
    p->lRoom = -1000;
    p->lRoomHF = -100;
    p->lRoomLF = 0;
    p->flDecayTime = 1.49f;
    p->flDecayHFRatio = 0.83f;
    p->flDecayLFRatio = 1.0f;
    p->lReflections = -2602;
    p->flReflectionsDelay = 0.007f;
    p->vReflectionsPan = g_vZero;
    p->lReverb = 200;
    p->flReverbDelay = 0.011f;
    p->vReverbPan = g_vZero;
    p->flEchoTime = 0.25f;
    p->flEchoDepth = 0.0f;
    p->flModulationTime = 0.25f;
    p->flModulationDepth = 0.0f;
    p->flAirAbsorptionHF = -5.0f;
    p->flHFReference = 5000.0f;
    p->flLFReference = 250.0f;
    p->flRoomRolloffFactor = 0.0f;
    p->ulFlags = 63;
}

void cSndDrvDS::Report()
{
    guard(cSndDrvDS::Report);
    Printf(CH_SYSTEM, "%39s|\n", "");
    Printf(CH_SYSTEM, "/------------------------------ Begin DS Report ------------------------------\\\n");
    int sounds = 0;
    for (int i = 0; i < m_Sounds.GetCount(); ++i) {
        const cSample* sound = m_Sounds[i];
        if (!sound)
            continue;
        ++sounds;
        if (sound->m_nFlags & SAMPLE_STREAMING) {
            Printf(CH_SYSTEM, "%d: streaming%s: %s\n", i, (sound->m_nFlags & SAMPLE_PRECACHE) ? " Precache" : "",
                   sound->m_pszName ? sound->m_pszName : "");
        } else {
            // A streaming sound is named by its own record, a plain one by its wave. The range
            // check turns an index such as the initial -1 into an empty name instead of a read
            // outside the table.
            const cWave* wave = sound->m_nWave >= 0 && sound->m_nWave < m_Waves.GetCount() ? m_Waves[sound->m_nWave]
                                                                                          : nullptr;
            Printf(CH_SYSTEM, "%d: %s%s\n", i, (sound->m_nFlags & SAMPLE_PRECACHE) ? "Precache " : "",
                   wave && wave->m_pszName ? wave->m_pszName : "");
        }
    }
    int channels = 0;
    for (int i = 0; i < m_Channels.GetCount(); ++i) {
        const cChannel* channel = m_Channels[i];
        // A channel counts here when it holds a sound, playing or not, because a sound keeps its
        // channel after it stops.
        const cSample* sound = channel ? GetSound(channel->m_nSound) : nullptr;
        if (!sound)
            continue;
        ++channels;
        Printf(CH_SYSTEM, "channel %d: '%s' prio %d\n", i, sound->m_pszName ? sound->m_pszName : "",
               sound->m_nPriority);
    }
    int waves = 0;
    for (int i = 0; i < m_Waves.GetCount(); ++i)
        if (m_Waves[i])
            ++waves;
    Printf(CH_SYSTEM, "nSounds: %d; nWaves: %d; used mem: %.2f/%.2f; channels: %d\n", sounds, waves,
           double(s_nWaveMemory) / 1048576.0, double(s_nMemoryLimit) / 1048576.0, channels);
    Printf(CH_SYSTEM, "\\------------------------------- End DS Report -------------------------------/\n");
    unguard;
}

void cSndDrvDS::RefreshPlayingChannelsList()
{
    guard(cSndDrvDS::RefreshPlayingChannelsList);
    // The first pass adds up the names of all held sounds, each with a newline, which is an upper
    // bound as the second pass copies only those playing. With a.wav and bc.wav held the sum is 6
    // + 7 = 13 and 14 bytes are allocated; if only a.wav plays, 6 are used plus the terminator.
    size_t sum = 0;
    for (int i = 0; i < m_Channels.GetCount(); ++i) {
        const cChannel* channel = m_Channels[i];
        if (const cSample* sound = channel ? GetSound(channel->m_nSound) : nullptr)
            sum += strlen(sound->m_pszName ? sound->m_pszName : "") + 1;
    }
    // The old list goes before the empty check, so the pointer is null rather than stale when no
    // channel holds a sound.
    delete[] m_pszPlayingList;
    m_pszPlayingList = nullptr;
    if (sum == 0)
        return;
    m_pszPlayingList = new char[sum + 1];
    size_t used = 0;
    // Keeps the text a valid empty string when sounds are held but none is playing.
    m_pszPlayingList[0] = '\0';
    for (int i = 0; i < m_Channels.GetCount(); ++i) {
        const cChannel* channel = m_Channels[i];
        const cSample* sound = channel ? GetSound(channel->m_nSound) : nullptr;
        uint32_t status = 0;
        // The status is read only after GetStatus succeeded. Sounds that have stopped but kept
        // their channel are dropped here.
        if (!sound || !channel->m_pBuffer || Failed(channel->m_pBuffer->GetStatus(&status))
            || !(status & kVoicePlaying))
            continue;
        const char* name = sound->m_pszName ? sound->m_pszName : "";
        const size_t length = strlen(name);
        memcpy(m_pszPlayingList + used, name, length);
        m_pszPlayingList[used + length] = '\n';
        used += length + 1;
        // Terminates after each name; the next name overwrites this byte, so the string is
        // complete wherever the loop ends.
        m_pszPlayingList[used] = '\0';
    }
    if (g_pConsole)
        if (cConsoleSlot* slot = g_pConsole->FindSlot("snd_debug_playing"))
            slot->SetString(m_pszPlayingList);
    unguard;
}
