/*
 * Owns the sound driver, the prototypes, the handle table shared by sources and listeners, and the
 * zones of the current level. InitSound creates the manager, whose Init probes the device and then
 * opens the driver that plays; Refresh3d, called repeatedly, moves time forward for the sources
 * and then the driver. Changing the driver runs Suspend, replacement and Resume in that order, so
 * prototypes and sources outlive it. SetBSP drops the old level's zones and builds the new ones
 * from its records. Console slots are tied to members of the manager, and the destructor removes
 * them.
 */
#include "engine/sound/SndManager.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/sound/EnvironmentZone.h"
#include "engine/sound/Listener.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndDrvEAX.h"
#include "engine/sound/SndDrvNull.h"
#include "engine/sound/SndLevel.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/Sound.h"
#include "platform/audio/Device.h"
#include "platform/system/Clock.h"

cSndManagerBase* g_pSndManager = nullptr;
// The same object as g_pSndManager under its full type; ownership lies with g_pSndManager, through
// which DoneSound deletes it.
cSndManager* g_pSndManagerImpl = nullptr;

namespace {

// Null means CreateSoundDevice makes the driver.
tSndDeviceFactory g_pfnDeviceFactory = nullptr;
const tSndFontHooks* g_pFontHooks = nullptr;

// None once the device is refused: a run that opens no device asks none, and so has no
// failure to tell.
cSndDrv* MakeDevice()
{
    if (platform::audio::Device::IsOutputRefused())
        return nullptr;
    // The caller owns the result and has yet to call Init on it.
    return g_pfnDeviceFactory ? g_pfnDeviceFactory() : CreateSoundDevice();
}

cConsoleSlot* FindVar(const char* name)
{
    return g_pConsole ? g_pConsole->FindVar(name) : nullptr;
}

float ConsoleNumber(const char* name, float fallback)
{
    cConsoleSlot* slot = FindVar(name);
    return slot ? slot->GetNumber() : fallback;
}

// Class 3 gives snd_gainClass3. Declaring, removing, setting and reading all build the name here,
// so they agree on it.
void GainClassName(char* buffer, size_t size, int gainClass)
{
    snprintf(buffer, size, "%s%d", "snd_gainClass", gainClass);
}

} // namespace

// A gain of 10 is a tenth of full and gives -20 dB; 50 gives about -6.02 dB.
float cSndDrvEAX::Gain2DB(float gain)
{
    if (gain <= 0.0f)
        return -100.0f;
    if (gain >= 100.0f)
        return 0.0f;
    return -20.0f * log10f(100.0f / gain);
}

// The inverse of Gain2DB: -20 dB gives 100 / 10 = 10.
float cSndDrvEAX::DB2Gain(float decibels)
{
    if (decibels > 0.0f)
        return 100.0f;
    if (decibels <= -100.0f)
        return 0.0f;
    return 100.0f / powf(10.0f, -decibels / 20.0f);
}

// Takes effect the next time a driver is made; the one now playing stays. Null goes back to
// CreateSoundDevice.
void SetSndDeviceFactory(tSndDeviceFactory factory)
{
    g_pfnDeviceFactory = factory;
}

void SetSndFontHooks(const tSndFontHooks* hooks)
{
    g_pFontHooks = hooks;
}

const tSndFontHooks* GetSndFontHooks()
{
    return g_pFontHooks;
}

// Hands ok back, so a caller can log the failure and leave in one if statement. The condition is
// only text for the log and is not evaluated here.
bool SndCheck(bool ok, const char* condition, const char* message, const char* file, int line)
{
    if (!ok)
        Printf(CH_SOUND, "'%s' : '%s' in '%s' at line %d\n", condition, message, file, line);
    return ok;
}

cSndManager::cSndManager()
    : m_loadedScripts(64, 64), m_envScripts(16, 16), m_sample(2048), m_sourcePool(512), m_zone(256), m_source(512),
      m_sound(384), m_buildStack(16)
{
    // Full gain is the starting value that DeclareProperties keeps for a class with no configured
    // slot.
    for (float& gain : m_gainClass)
        gain = 100.0f;
    m_random = platform::GetTickCount();
}

// Teardown runs from users to what they use: zones release their sources and sounds, then sources
// go, then prototypes, whose names the source report still reads, then the driver. What is left in
// the tables after the zones and disposable sources are gone is logged as unreleased and freed
// here.
cSndManager::~cSndManager()
{
    guard(cSndManager::~cSndManager);
    SetBSP(nullptr);

    // The level's zones go with the level; what they still hold is reported below.
    for (int i = 0; i < m_zone.GetCount(); ++i) {
        delete m_zone[i];
        m_zone[i] = nullptr;
    }

    const char* const separator = "==============================================\n";
    bool separated = false;
    // Prints the opening separator once, before the first thing found; the closing one follows
    // only if this ran, so a run with nothing left over prints neither.
    const auto separate = [&] {
        if (!separated)
            Printf(CH_SOUND, "%s", separator);
        separated = true;
    };
    // A fire-and-forget source is the manager's own to free: one still playing at exit is no leak.
    for (int handle = 0; handle < m_source.GetCount(); ++handle)
        if (const cSource* source = SourceAt(handle); source && source->Is(cSource::STATE_DISPOSABLE))
            FreeSource(handle);
    int unreleased = 0;
    for (int handle = 0; handle < m_source.GetCount(); ++handle) {
        cSoundObject* entry = m_source[handle];
        if (!entry)
            continue;
        separate();
        ++unreleased;
        if (entry->GetType() == cSoundObject::KIND_SOURCE) {
            auto* source = static_cast<cSource*>(entry);
            const char* name = source->m_pSound && source->m_pSound->m_pszName ? source->m_pSound->m_pszName : "";
            Printf(CH_SOUND, "Source %d ('%.32s')has not been released\n", handle, name);
            // Sources go through cSource::Destroy, as in FreeSource, while listeners were made
            // with new in NewListener and are deleted.
            cSource::Destroy(source);
        } else {
            Printf(CH_SOUND, "Listener %d has not been released\n", handle);
            delete entry;
        }
        m_source[handle] = nullptr;
    }
    if (unreleased)
        Printf(CH_SOUND, "%d source(s) have not been released\n", unreleased);
    int prototypes = 0;
    for (int i = 0; i < m_sound.GetCount(); ++i) {
        cSound* sound = m_sound[i];
        if (!sound)
            continue;
        separate();
        ++prototypes;
        Printf(CH_SOUND, "Prototype '%s' has not been released (%d active)\n", sound->m_pszName ? sound->m_pszName : "",
               sound->m_nRefs);
        delete sound;
        m_sound[i] = nullptr;
    }
    if (prototypes)
        Printf(CH_SOUND, "%d sound prototype(s) have not been released\n", prototypes);
    if (separated)
        Printf(CH_SOUND, "%s", separator);

    UnloadScripts();
    // The entries are pointers to blocks of their own, which must be freed before Reset drops the
    // array.
    for (int i = 0; i < m_envScripts.GetCount(); ++i)
        cDebugSystem::SafeFree(*m_envScripts.GetAt(i));
    m_envScripts.Reset();
    for (int i = 0; i < m_loadedScripts.GetCount(); ++i)
        cDebugSystem::SafeFree(*m_loadedScripts.GetAt(i));
    m_loadedScripts.Reset();
    delete m_pDriver;
    m_pDriver = nullptr;

    for (int i = 0; i < m_sourcePool.GetCount(); ++i)
        m_sourcePool[i] = cSource();
    // The saved snd_gain is the gain from before a pending fade-out.
    if (m_fadeGain != -1)
        m_gain = m_fadeGain;
    // The slots point at members such as m_gain, so they must be gone before this object's memory
    // is.
    RemoveProperties();
    unguard;
}

// The slots come first because the driver choice below reads snd_useSound and the others. The
// window is kept, since each driver opened later is given it too.
bool cSndManager::Init(void* window)
{
    guard(cSndManager::Init);
    m_pWindow = window;
    DeclareProperties();
    if (cSndDrv* probe = MakeDevice()) {
        if (probe->Init(window)) {
            // Tells that a device can be opened at all; m_useSound tells whether one is playing
            // now.
            m_isSound = 1;
            if (probe->AreExtensionsAvailable())
                m_isEAX = 1;
            // Stays 0 dB, which converts to a gain of 100, if the driver writes nothing.
            float volume = 0.0f;
            probe->Get(SNDPROP_VOLUME, &volume);
            // The device's volume wins over a configured snd_gain.
            m_gain = m_appliedGain = SaturateToInt32(cSndDrvEAX::DB2Gain(volume));
        }
        // The probe is gone before OpenDriver makes its own driver, so the two do not exist side
        // by side.
        delete probe;
    }
    // A device that failed the probe is not asked again: its failure is logged once. The
    // player's snd_useSound stays as configured, so a later run with a device plays again.
    OpenDriver(m_isSound && SaturateToInt32(ConsoleNumber("snd_useSound", 1.0f)) != 0);
    m_clock.Reset();
    // Maps a gain in percent to hundredths of a decibel: entry 0 is -10000, entry 10 is -2000 and
    // entry 100 is 0.
    for (int i = 0; i <= 100; ++i)
        m_mbTable[i] = SaturateToInt32(cSndDrvEAX::Gain2DB(float(i)) * 100.0f);
    return InitScriptSystem();
    unguard;
}

void cSndManager::DeclareProperties()
{
    guard(cSndManager::DeclareProperties);
    if (!g_pConsole)
        return;
    g_pConsole->AddVar(SLOT_SAVE, "snd_useSound", CVAR_INT, "1", nullptr, "0", "1");
    g_pConsole->AddVar(SLOT_SAVE, "snd_useEAX", CVAR_INT, "0", nullptr, "0", "1");
    g_pConsole->AddVar(SLOT_SAVE, "snd_useEnvMorphing", CVAR_INT, "0", nullptr, "0", "1");
    // A value already configured is taken into the member before the slot is tied to it.
    if (cConsoleSlot* configured = FindVar("snd_gain"))
        m_gain = SaturateToInt32(configured->GetNumber());
    // The slot holds the address of m_gain, so a change from the console does not pass through
    // Set_global; Refresh3d finds it by comparing m_gain with m_appliedGain.
    g_pConsole->AddVar(SLOT_SAVE, "snd_gain", CVAR_INT, nullptr, &m_gain, "0", "100");
    g_pConsole->AddMemberFunc("snd_apply", this, &cSndManager::ConsoleApply);
    g_pConsole->AddMemberFunc("snd_Report", this, &cSndManager::Report);
    g_pConsole->AddVar(SLOT_READONLY, "snd_issound", CVAR_INT, nullptr, &m_isSound, "0", "1");
    g_pConsole->AddVar(SLOT_READONLY, "snd_iseax", CVAR_INT, nullptr, &m_isEAX, "0", "1");
    for (int i = 0; i < kGainClasses; ++i) {
        char name[32];
        GainClassName(name, sizeof(name), i);
        if (cConsoleSlot* configured = FindVar(name))
            m_gainClass[i] = configured->GetNumber();
        const float kept = m_gainClass[i];
        g_pConsole->AddVar(SLOT_SAVE, name, CVAR_FLOAT, nullptr, &m_gainClass[i], "0", "100");
        // If tying the slot changed the member, the kept value is put back and the slot is made
        // again around it.
        if (m_gainClass[i] != kept) {
            m_gainClass[i] = kept;
            g_pConsole->RemoveSlot(name);
            g_pConsole->AddVar(SLOT_SAVE, name, CVAR_FLOAT, nullptr, &m_gainClass[i], "0", "100");
        }
    }
    unguard;
}

void cSndManager::RemoveProperties()
{
    guard(cSndManager::RemoveProperties);
    if (!g_pConsole)
        return;
    // Must name each slot DeclareProperties adds besides the gain classes, or a slot would be left
    // pointing into a deleted manager.
    const char* const names[] = { "snd_useSound", "snd_useEAX", "snd_useEnvMorphing", "snd_gain",
                                  "snd_apply",    "snd_Report", "snd_issound",        "snd_iseax" };
    for (const char* name : names)
        g_pConsole->RemoveSlot(name);
    for (int i = 0; i < kGainClasses; ++i) {
        char name[32];
        GainClassName(name, sizeof(name), i);
        g_pConsole->RemoveSlot(name);
    }
    unguard;
}

// Without force, nothing happens when the configured choice already matches. With force the driver
// is reopened even then, which is how a changed snd_useEAX takes effect.
void cSndManager::UseSound(int use, int force)
{
    guard(cSndManager::UseSound);
    if (!force && (SaturateToInt32(ConsoleNumber("snd_useSound", 1.0f)) != 0) == (use != 0))
        return;
    OpenDriver(use != 0);
    // The choice is the player's and is saved as asked: a device that did not open falls
    // back to the null driver for this run only, and m_useSound tells which one plays.
    if (cConsoleSlot* slot = FindVar("snd_useSound"))
        slot->SetNumber(float(use));
    unguard;
}

// Replaces the driver while the game's sources stay: they are suspended, the old driver is
// deleted, its handles are voided, a new one is opened and everything is restored on it.
// Afterwards m_pDriver is never null, because the null driver stands in when no device is wanted
// or none opens.
void cSndManager::OpenDriver(bool device)
{
    guard(cSndManager::OpenDriver);
    Suspend();
    delete m_pDriver;
    m_pDriver = nullptr;
    // The driver took its sounds and waves along.
    for (int i = 0; i < m_sample.GetCount(); ++i)
        m_sample[i].m_nHandle = -1;
    for (int i = 0; i < m_sound.GetCount(); ++i)
        if (cSound* sound = m_sound[i])
            for (int k = 0; k < cSound::kMaxSamples; ++k)
                if (sound->m_samples[k])
                    sound->m_samples[k]->m_fLength = 0.0f;
    m_useSound = 0;
    if (device) {
        cSndDrv* opened = MakeDevice();
        if (opened && opened->Init(m_pWindow)) {
            m_pDriver = opened;
            m_useSound = 1;
        } else {
            // The pointer may be null here, when no driver could be made; delete accepts that.
            delete opened;
        }
    }
    if (!m_pDriver) {
        m_pDriver = new cSndDrvNull;
        m_pDriver->Init(m_pWindow);
    }
    m_useEAX = 0;
    const int useEAX = SaturateToInt32(ConsoleNumber("snd_useEAX", 0.0f));
    // Extensions need both a driver that has them and the player's setting. m_useEAX records what
    // is really in use, and ConsoleApply compares it with the setting.
    if (m_pDriver->AreExtensionsAvailable() && useEAX) {
        m_pDriver->UseExtensions(useEAX, SaturateToInt32(ConsoleNumber("snd_useEnvMorphing", 0.0f)));
        m_useEAX = 1;
    }
    // A new driver does not know the limit given to the old one, so it is sent again.
    m_pDriver->SetDF(SNDPROP_MEMORYLIMIT, float(m_memoryLimit));
    Resume();
    unguard;
}

void cSndManager::ConsoleApply()
{
    guard(cSndManager::ConsoleApply);
    const int useSound = SaturateToInt32(ConsoleNumber("snd_useSound", 1.0f));
    const int useEAX = SaturateToInt32(ConsoleNumber("snd_useEAX", 0.0f));
    // The slots already hold the new choice, so an unforced UseSound would see no change; the
    // comparison is with what is running, and the reopening is forced. After a failed opening
    // m_useSound is 0, so applying again makes another attempt.
    if ((m_useSound != 0) != (useSound != 0) || (m_useEAX != 0) != (useEAX != 0))
        UseSound(useSound, 1);
    unguard;
}

// Blocks the caller while it lowers the gain in steps about 10 ms apart: with 2 seconds and a gain
// of 80, the level at 0.5 seconds is 1.5 * 80 / 2 = 60. Seconds of 0 or less skip the loop, so
// there is no division by zero. The last step is left in m_gain, and callers must save the gain
// first and set it back.
void cSndManager::FadeDriver(float seconds, float gain)
{
    const float start = GetTime();
    for (float elapsed = 0.0f; (elapsed = GetTime() - start) < seconds;) {
        Set_global(GLOBAL_MASTER_GAIN, (seconds - elapsed) * gain / seconds);
        m_pDriver->RefreshSound(0.01f);
        platform::SleepMs(10);
    }
}

// Quiets the sources for a change of driver and marks those it paused, so that Resume can tell
// them from the ones the game paused. Before the first driver exists there is nothing to do.
void cSndManager::Suspend()
{
    guard(cSndManager::Suspend);
    if (!m_pDriver)
        return;
    // Copied now because each step of the fade overwrites m_gain.
    const int gain = m_gain;
    FadeDriver(kSuspendFade, float(gain));
    // A source the game paused stays the game's: Resume leaves it paused.
    for (int handle = 0; handle < m_source.GetCount(); ++handle)
        if (cSource* source = SourceAt(handle); source && !source->Is(cSource::STATE_PAUSED)) {
            source->Pause(1, 0);
            // Pause does not take on every source; only those that really paused get the mark, and
            // the rest are stopped below.
            if (source->Is(cSource::STATE_PAUSED))
                source->Raise(cSource::STATE_SUSPENDED);
        }
    // A stop of the paused sources would clear their pause and leave Resume
    // nothing to resume: only the sources that cannot pause are stopped.
    StopSources(true);
    // The driver gets its refresh while the faded level still holds; only then does the gain come
    // back.
    m_pDriver->RefreshSound(0.01f);
    Set_global(GLOBAL_MASTER_GAIN, float(gain));
    unguard;
}

// The order matters: scripts define the reverb presets that zones name, so they load first, and
// prototypes are restored before the sources that play them.
void cSndManager::Resume()
{
    guard(cSndManager::Resume);
    if (!m_pDriver)
        return;
    for (int i = 0; i < m_envScripts.GetCount(); ++i)
        m_pDriver->LoadEnvironmentScript(*m_envScripts.GetAt(i));
    for (int i = 0; i < m_zone.GetCount(); ++i)
        if (m_zone[i])
            m_zone[i]->Restore();
    for (int i = 0; i < m_sound.GetCount(); ++i)
        if (m_sound[i])
            m_sound[i]->Restore();
    for (int handle = 0; handle < m_source.GetCount(); ++handle) {
        cSource* source = SourceAt(handle);
        if (!source)
            continue;
        // A source that cannot pause was stopped, not paused, and one the game
        // paused waits for the game: both still get sounds of the driver that
        // plays now.
        if (source->Is(cSource::STATE_SUSPENDED)) {
            source->Clear(cSource::STATE_SUSPENDED);
            source->Pause(0, 1);
        } else {
            source->Recreate();
        }
    }
    // Sent last and straight from m_gain, since a newly opened driver has not been told the
    // volume.
    m_pDriver->SetDF(SNDPROP_VOLUME, cSndDrvEAX::Gain2DB(float(m_gain)));
    unguard;
}

// The limit is remembered even without a driver; OpenDriver passes it on to each one it opens.
void cSndManager::SetMemoryLimitBytes(int bytes)
{
    m_memoryLimit = bytes;
    if (m_pDriver)
        m_pDriver->SetDF(SNDPROP_MEMORYLIMIT, float(bytes));
}

void cSndManager::BeginPrecache()
{
    if (m_pDriver)
        m_pDriver->BeginPrecache();
}

void cSndManager::PrecacheSample(const char* waveName, cFile* file)
{
    if (m_pDriver)
        m_pDriver->PrecacheSample(waveName, file);
}

void cSndManager::EndPrecache()
{
    if (m_pDriver)
        m_pDriver->EndPrecache();
}

void cSndManager::Report()
{
    guard(cSndManager::Report);
    Printf(CH_SYSTEM, "/-- Begin Sound Engine Report --\\\n");
    int prototypes = 0;
    for (int i = 0; i < m_sound.GetCount(); ++i) {
        if (const cSound* sound = m_sound[i]) {
            Printf(CH_SYSTEM, "proto: ref: %3d: %-48s\n", sound->m_nRefs, sound->m_pszName ? sound->m_pszName : "");
            ++prototypes;
        }
    }
    Printf(CH_SYSTEM, "-- total: %3d prototypes --\n", prototypes);
    int sources = 0;
    for (int handle = 0; handle < m_source.GetCount(); ++handle) {
        if (const cSource* source = SourceAt(handle)) {
            const char* name = source->m_pSound && source->m_pSound->m_pszName ? source->m_pSound->m_pszName : "";
            Printf(CH_SYSTEM, "source %3d: %-32s\n", handle, name);
            ++sources;
        }
    }
    Printf(CH_SYSTEM, "-- total: %3d sources --\n", sources);
    // The slot counts bytes: 3145728 is shown as 3 M.
    if (cConsoleSlot* memory = FindVar("snd_memory"))
        Printf(CH_SYSTEM, "Used memory: %3f M\n", memory->GetNumber() / 1048576.0f);
    Printf(CH_SYSTEM, "\\-- End Sound Engine Report --/\n");
    // The driver's own report, when the driver has one (the null driver has none).
    if (g_pConsole && g_pConsole->FindSlot("snd_apiReport"))
        g_pConsole->RealExec("snd_apiReport");
    unguard;
}

void cSndManager::DebugDraw(cFont* font, const tVect3& position)
{
    guard(cSndManager::DebugDraw);
    if (!font || !g_pFontHooks)
        return;
    // The size belongs to the font and is changed twice below, so the caller's value is saved here
    // and put back at the end.
    const float size = g_pFontHooks->GetCharSize(font);
    g_pFontHooks->SetCharSize(font, 1.0f);
    const int memory = SaturateToInt32(ConsoleNumber("snd_memory", 0.0f));
    const int channels = SaturateToInt32(ConsoleNumber("snd_playingchannels", 0.0f));
    const int y = SaturateToInt32(position.y);
    char text[64];
    snprintf(text, sizeof(text), "Used memory (kbytes): %.3f", float(memory) / 1024.0f);
    g_pFontHooks->Print(font, position.x, float(y + 12), text);
    snprintf(text, sizeof(text), "Used channels: %d", channels);
    g_pFontHooks->Print(font, position.x, float(y + 24), text);
    g_pFontHooks->SetCharSize(font, 10.0f);
    for (int i = 0; i < m_source.GetCount(); ++i)
        if (m_source[i])
            m_source[i]->DebugDraw(font);
    g_pFontHooks->SetCharSize(font, size);
    unguard;
}

int cSndManager::Set_global(int property, float value)
{
    guard(cSndManager::Set_global);
    switch (property) {
    case GLOBAL_GAIN_CLASS:
        // Choosing a class only selects it; GLOBAL_CLASS_GAIN, here and in Get, then acts on the
        // class chosen last.
        m_curGainClass = SaturateToInt32(value);
        break;
    case GLOBAL_CLASS_GAIN: {
        char name[32];
        GainClassName(name, sizeof(name), m_curGainClass);
        if (cConsoleSlot* slot = FindVar(name))
            slot->SetNumber(value);
        break;
    }
    case GLOBAL_MASTER_GAIN:
        // The driver gets whole decibels here: a gain of 50 is sent as -6.
        m_gainDB = SaturateToInt32(cSndDrvEAX::Gain2DB(value));
        // Both are set together, so the next Refresh3d sees no difference and does not send the
        // volume again.
        m_gain = m_appliedGain = SaturateToInt32(value);
        if (m_pDriver)
            m_pDriver->SetDF(SNDPROP_VOLUME, float(m_gainDB));
        break;
    default:
        break;
    }
    return 1;
    unguard;
}

// A property without a case leaves out as it was, and so does a class whose slot does not exist;
// the answer is 1 all the same.
int cSndManager::Get(int property, float* out)
{
    guard(cSndManager::Get);
    if (!out)
        return 1;
    switch (property) {
    case GLOBAL_GAIN_CLASS:
        *out = float(m_curGainClass);
        break;
    case GLOBAL_CLASS_GAIN: {
        char name[32];
        GainClassName(name, sizeof(name), m_curGainClass);
        if (cConsoleSlot* slot = FindVar(name))
            *out = slot->GetNumber();
        break;
    }
    default:
        break;
    }
    return 1;
    unguard;
}

// Seconds on the manager's own clock, the one Pause locks and unlocks, and not the time of day.
float cSndManager::GetTime()
{
    return m_clock.Time();
}

// Looks only at the first listener slot. DeleteListener empties a slot without moving the others
// up, so this can be null while another listener exists.
cSoundObject* cSndManager::GetFirstListener()
{
    const int handle = m_listener[0];
    return handle >= 0 && handle < m_source.GetCount() ? m_source[handle] : nullptr;
}

// The quiet look-up: null for a handle out of range, an empty slot or a listener, with nothing
// logged. EntryAt is the one that logs, and it returns listeners too.
cSource* cSndManager::SourceAt(int handle)
{
    if (handle < 0 || handle >= m_source.GetCount() || !m_source[handle]
        || m_source[handle]->GetType() != cSoundObject::KIND_SOURCE)
        return nullptr;
    return static_cast<cSource*>(m_source[handle]);
}

// The slot is emptied before the source is destroyed, so nothing can reach it through its handle
// in the meantime.
void cSndManager::FreeSource(int handle)
{
    if (cSource* source = SourceAt(handle)) {
        m_source[handle] = nullptr;
        cSource::Destroy(source);
    }
}

// Without a first listener the distance is 0, as if the point lay at the ear.
float cSndManager::GetDistance(const tVect3& point)
{
    const cSoundObject* listener = GetFirstListener();
    if (!listener)
        return 0.0f;
    const tVect3& at = listener->m_vPosition;
    const float dx = point.x - at.x, dy = point.y - at.y, dz = point.z - at.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

// Only finds a free sample and does not claim it: until FLAG_IN_USE is set, the next call returns
// the same one. Null means all are taken.
cSource::cSample* cSndManager::GetUnusedSample()
{
    for (int i = 0; i < m_sample.GetCount(); ++i)
        if (!(m_sample[i].m_dwFlags & cSource::cSample::FLAG_IN_USE))
            return &m_sample[i];
    return nullptr;
}

// As with samples, the source stays free until STATE_IN_USE is set on it.
cSource* cSndManager::GetUnusedSource()
{
    for (int i = 0; i < m_sourcePool.GetCount(); ++i)
        if (!(m_sourcePool[i].m_dwState & cSource::STATE_IN_USE))
            return &m_sourcePool[i];
    return nullptr;
}

// A linear congruential generator that counts on unsigned wrap-around. The result is 0 to 32767,
// from the upper bits of the state: a state of 0 becomes 2531011 and gives 38.
int cSndManager::Random()
{
    m_random = m_random * 214013u + 2531011u;
    return int((m_random >> 16) & 0x7FFF);
}

void cSndManager::ReleaseSound(int protoIndex)
{
    guard(cSndManager::ReleaseSound);
    if (!SND_CHECK(protoIndex >= 0 && protoIndex < m_sound.GetCount(), "protoIndex>=0 && protoIndex < m_sound.GetSize()",
                   "Invalid sound index for release"))
        return;
    if (!SND_CHECK(m_sound[protoIndex] != nullptr, "m_sound[protoIndex] != NULL", "sound already released ?"))
        return;
    // Release answers with the references still held; the prototype is deleted only when none are
    // left.
    if (m_sound[protoIndex]->Release() > 0)
        return;
    cSound* sound = m_sound[protoIndex];
    m_sound[protoIndex] = nullptr;
    delete sound;
    unguard;
}

// True means only that the handle names something: a listener's handle gives true and plays
// nothing.
bool cSndManager::Play(int handle)
{
    guard(cSndManager::Play);
    if (handle < 0 || handle >= m_source.GetCount() || !m_source[handle]) {
        Printf(CH_SOUND, "Invalid index: Play(%d)\n", handle);
        return false;
    }
    if (cSource* source = SourceAt(handle))
        source->Play();
    return true;
    unguard;
}

bool cSndManager::Stop(int handle, int immediate)
{
    guard(cSndManager::Stop);
    if (handle < 0 || handle >= m_source.GetCount() || !m_source[handle]) {
        Printf(CH_SOUND, "Invalid index: Stop(%d)\n", handle);
        return false;
    }
    if (cSource* source = SourceAt(handle)) {
        source->Stop(immediate);
        // A fire-and-forget source is freed as soon as it has stopped, after which its handle is
        // no longer valid. One that is still running out after a stop that is not immediate is
        // freed by Refresh3d later.
        if (source->Is(cSource::STATE_STOPPED) && source->Is(cSource::STATE_DISPOSABLE))
            FreeSource(handle);
    }
    return true;
    unguard;
}

bool cSndManager::Set_float(int handle, int property, float value)
{
    guard(cSndManager::Set_float);
    if (!SND_CHECK(handle >= 0 && handle < m_source.GetCount(), "index>=0 && index<m_source.GetSize()",
                   "Invalid source index - Set"))
        return false;
    if (!SND_CHECK(m_source[handle] != nullptr, "m_source[index] != NULL", "Source has been unloaded - Set"))
        return false;
    // Goes to whatever holds the handle, source or listener; each handles its own properties.
    m_source[handle]->Set_float(property, value);
    return true;
    unguard;
}

// With keepPaused set, paused sources are passed over, as Suspend needs. Freeing a source only
// empties its slot, so the loop can go on over the same table.
void cSndManager::StopSources(bool keepPaused)
{
    for (int handle = 0; handle < m_source.GetCount(); ++handle) {
        cSource* source = SourceAt(handle);
        if (!source || (keepPaused && source->Is(cSource::STATE_PAUSED)))
            continue;
        source->Stop(1);
        if (source->Is(cSource::STATE_STOPPED) && source->Is(cSource::STATE_DISPOSABLE))
            FreeSource(handle);
    }
}

int cSndManager::Stop(float fade)
{
    guard(cSndManager::Stop);
    // The fade overwrites m_gain, so the gain is saved here and set again once the sources have
    // stopped. Sounds started later then play at the former level.
    const int gain = m_gain;
    if (fade > 0.0f && m_pDriver)
        FadeDriver(fade, float(gain));
    StopSources(false);
    if (m_pDriver)
        m_pDriver->RefreshSound(0.01f);
    Set_global(GLOBAL_MASTER_GAIN, float(gain));
    return 1;
    unguard;
}

int cSndManager::Pause(int on)
{
    guard(cSndManager::Pause);
    if (on)
        m_clock.Lock();
    else
        m_clock.Unlock();
    m_paused = on ? 1 : 0;
    // The game's pause takes over the sources a Suspend paused.
    for (int handle = 0; handle < m_source.GetCount(); ++handle)
        if (cSource* source = SourceAt(handle)) {
            source->Pause(m_paused, 0);
            // A mark left in place would let a later Resume start the source while the game still
            // wants it paused.
            source->Clear(cSource::STATE_SUSPENDED);
        }
    return 1;
    unguard;
}

// Looks up a source or a listener and logs one of two messages: the first for a handle outside the
// table, the second for an empty slot.
cSoundObject* cSndManager::EntryAt(int handle, const char* invalid, const char* unloaded)
{
    if (!SND_CHECK(handle >= 0 && handle < m_source.GetCount(), "index>=0 && index<m_source.GetSize()", invalid))
        return nullptr;
    if (!SND_CHECK(m_source[handle] != nullptr, "m_source[index] != NULL", unloaded))
        return nullptr;
    return m_source[handle];
}

// Returns the handle of a new source, or -1 for a bad prototype, a full table or a failed
// creation. A prototype marked m_bLoadOnce has one source for all its users: later calls return
// the same handle and count one more user.
int cSndManager::NewSource(int protoIndex)
{
    guard(cSndManager::NewSource);
    if (!SND_CHECK(protoIndex >= 0 && protoIndex < m_sound.GetCount(), "protoIndex>=0 && protoIndex < m_sound.GetSize()",
                   "Sound prototype has not been loaded"))
        return -1;
    if (!SND_CHECK(m_sound[protoIndex] != nullptr, "m_sound[protoIndex] != NULL",
                   "Sound prototype has not been loaded, BUT VALID INDEX HAS BEEN SENT"))
        return -1;
    cSound* sound = m_sound[protoIndex];
    if (sound->m_bLoadOnce) {
        const int shared = FindSource(protoIndex);
        if (shared != -1) {
            ++m_source[shared]->m_nShared;
            return shared;
        }
    }
    const int handle = m_source.FindFree();
    if (handle < 0)
        return -1;
    // The source is told its handle, so the slot is looked up first; it is filled only on success,
    // and a failure leaves the table as it was.
    cSource* source = sound->NewSource(handle);
    if (!source)
        return -1;
    m_source[handle] = source;
    return handle;
    unguard;
}

// The lowest handle whose source plays this prototype, or -1.
int cSndManager::FindSource(int protoIndex)
{
    if (protoIndex < 0 || protoIndex >= m_sound.GetCount() || !m_sound[protoIndex])
        return -1;
    for (int handle = 0; handle < m_source.GetCount(); ++handle)
        if (const cSource* source = SourceAt(handle); source && source->m_pSound == m_sound[protoIndex])
            return handle;
    return -1;
}

bool cSndManager::CheckLoaded(int handle)
{
    return SourceAt(handle) != nullptr;
}

void cSndManager::DeleteSource(int handle)
{
    guard(cSndManager::DeleteSource);
    if (!EntryAt(handle, "Invalid source index - DeleteSource", "Source has been unloaded - DeleteSource"))
        return;
    cSource* source = SourceAt(handle);
    // Each sharing NewSource added one user, so the source goes only when the last of them has
    // deleted it. For a listener's handle source is null and nothing happens.
    if (source && --source->m_nShared <= 0)
        FreeSource(handle);
    unguard;
}

// Listeners take handles from the same table as sources, and m_listener remembers which handles
// are theirs, four at most.
int cSndManager::NewListener()
{
    guard(cSndManager::NewListener);
    int slot = 0;
    while (slot < 4 && m_listener[slot] != -1)
        ++slot;
    const int handle = m_source.FindFree();
    // Both limits are tested before anything is created, so a refusal has nothing to undo.
    if (slot == 4 || handle < 0)
        return -1;
    m_source[handle] = new cListener;
    m_listener[slot] = handle;
    ++m_nListeners;
    return handle;
    unguard;
}

void cSndManager::DeleteListener(int handle)
{
    guard(cSndManager::DeleteListener);
    cSoundObject* entry = EntryAt(handle, "Invalid listener index - DeleteListener", "Listener has been unloaded - DeleteListener");
    // A source is no listener: it stays.
    if (!entry || entry->GetType() != cSoundObject::KIND_LISTENER)
        return;
    // The handle can be given out again once its slot is empty, so no listener slot may go on
    // naming it.
    for (int32_t& slot : m_listener)
        if (slot == handle)
            slot = -1;
    delete entry;
    m_source[handle] = nullptr;
    --m_nListeners;
    unguard;
}

// Anything not stopped counts, so a paused source is reported as playing.
bool cSndManager::IsPlaying(int handle)
{
    const cSource* source = SourceAt(handle);
    return source && !source->Is(cSource::STATE_STOPPED);
}

bool cSndManager::Set_tVect3(int handle, int property, const tVect3& value)
{
    guard(cSndManager::Set_tVect3);
    cSoundObject* entry = EntryAt(handle, "Invalid source index - Set", "Source has been unloaded - Set");
    if (!entry)
        return false;
    const tVect3 zero(0.0f, 0.0f, 0.0f);
    // With two or more listeners no single position fits them all, so each vector set here becomes
    // zero, for sources and listeners alike, whatever the property.
    const tVect3& given = m_nListeners > 1 ? zero : value;
    entry->Set_tVect3(property, &given);
    // The listener tells the installed manager; this one may not be it.
    if (property == SNDPROP_POSITION && entry->GetType() == cSoundObject::KIND_LISTENER)
        m_listenerPos = given;
    return true;
    unguard;
}

bool cSndManager::Get_float(int handle, int property, float* out)
{
    guard(cSndManager::Get_float);
    cSoundObject* entry = EntryAt(handle, "Invalid source index - Set", "Source has been unloaded - Set");
    if (!entry || !out)
        return false;
    entry->Get_float(property, out);
    return true;
    unguard;
}

// Ids need not be unique, since SourceSetId does not look for duplicates; the lowest handle with
// the id wins.
int cSndManager::GetByID(int userId)
{
    for (int handle = 0; handle < m_source.GetCount(); ++handle)
        if (const cSource* source = SourceAt(handle); source && source->m_nUserId == userId)
            return handle;
    return -1;
}

bool cSndManager::SourceHasId(int handle, int userId)
{
    const cSource* source = SourceAt(handle);
    return source && source->m_nUserId == userId;
}

bool cSndManager::SourceSetId(int handle, int userId)
{
    cSource* source = SourceAt(handle);
    if (!source)
        return false;
    source->m_nUserId = userId;
    return true;
}

// The -1 for a missing source cannot be told from an id of -1; CheckLoaded can tell the two apart.
int cSndManager::SourceGetId(int handle)
{
    const cSource* source = SourceAt(handle);
    return source ? source->m_nUserId : -1;
}

int cSndManager::Set(int id, const void* data, int size)
{
    return m_pDriver ? m_pDriver->Set3(id, data, size) : 0;
}

bool cSndManager::GetData(int property, void* buffer, int size)
{
    guard(cSndManager::GetData);
    // The zone name is known to the manager and answered here; other properties go to the driver,
    // and give false without one.
    if (property != kZoneNameProperty)
        return m_pDriver && m_pDriver->Get3(property, buffer, size) != 0;
    const cSoundObject* listener = GetFirstListener();
    const cEnvironmentZone* zone = listener ? cListener::Zone(listener->m_nZone) : nullptr;
    if (!zone || !zone->m_pszName || !buffer || size <= 0)
        return false;
    // A name that does not fit is cut and still terminated: with size 4, "Cave" becomes "Cav".
    snprintf(static_cast<char*>(buffer), size_t(size), "%s", zone->m_pszName);
    return true;
    unguard;
}

void cSndManager::FadeOut(float seconds)
{
    guard(cSndManager::FadeOut);
    // Kept in a member because FadeIn needs it later; any value but -1 marks a fade-out still
    // waiting for its FadeIn.
    m_fadeGain = m_gain;
    const float gain = float(m_fadeGain);
    if (seconds > 0.0f) {
        const float start = GetTime();
        for (float elapsed = 0.0f; (elapsed = GetTime() - start) < seconds;) {
            Set_global(GLOBAL_MASTER_GAIN, (seconds - elapsed) * gain / seconds);
            // Forced, because steps 10 ms apart fall below the interval Refresh3d otherwise waits
            // for. Unlike FadeDriver, this keeps the sources themselves refreshed during the fade.
            Refresh3d(1);
            platform::SleepMs(10);
        }
    }
    Set_global(GLOBAL_MASTER_GAIN, 0.0f);
    Refresh3d(1);
    unguard;
}

void cSndManager::FadeIn(float seconds)
{
    guard(cSndManager::FadeIn);
    // With no fade-out waiting, the fade rises to full gain.
    if (m_fadeGain == -1)
        m_fadeGain = 100;
    const float gain = float(m_fadeGain);
    if (seconds > 0.0f) {
        const float start = GetTime();
        for (float elapsed = 0.0f; (elapsed = GetTime() - start) < seconds;) {
            // Rises from 0: with 4 seconds and a gain of 80, the level after 1 second is 80 * 1 /
            // 4 = 20.
            Set_global(GLOBAL_MASTER_GAIN, gain * elapsed / seconds);
            Refresh3d(1);
            platform::SleepMs(10);
        }
    }
    // The loop ends before its last step reaches the target, so the exact gain is set here.
    Set_global(GLOBAL_MASTER_GAIN, gain);
    Refresh3d(1);
    // Cleared last, so the destructor restores the former gain if the manager goes while a fade is
    // still pending.
    m_fadeGain = -1;
    unguard;
}

// Restarts the timing at the given moment, with the last refresh placed 0.1 seconds earlier, the
// same step Refresh3d uses after calling this.
void cSndManager::ResetClock(float time)
{
    m_lastRefresh = time - 0.1f;
    m_now = time;
    for (int i = 0; i < m_sound.GetCount(); ++i)
        if (m_sound[i])
            m_sound[i]->ResetTimer(time);
}

// One step of the system: works out the time passed, applies a changed gain, refreshes sources and
// listeners, frees finished fire-and-forget sources and then refreshes the driver.
int cSndManager::Refresh3d(int force)
{
    guard(cSndManager::Refresh3d);
    const float now = GetTime();
    m_now = now;
    // A gap over 3 seconds is dropped and not played as one huge step: with the last refresh at 10
    // and now at 15, dt becomes 0.
    if (m_lastRefresh + 3.0f < now)
        m_lastRefresh = now;
    float dt = now - m_lastRefresh;
    // A clock that went backwards would give a negative step; the timers are set to the new time
    // and a step of 0.1 is used.
    if (dt < 0.0f) {
        ResetClock(now);
        // Unforced calls do work at most every 0.05 seconds. m_lastRefresh is left alone on the
        // early return, so short intervals add up until they reach the limit.
        dt = 0.1f;
    } else if (dt < 0.05f && !force) {
        return 1;
    }
    if (m_appliedGain != m_gain) {
        if (m_pDriver)
            m_pDriver->SetDF(SNDPROP_VOLUME, cSndDrvEAX::Gain2DB(float(m_gain)));
        m_appliedGain = m_gain;
    }
    for (int handle = m_source.GetCount() - 1; handle >= 0; --handle) {
        if (!m_source[handle])
            continue;
        m_source[handle]->Refresh(dt);
        const cSource* source = SourceAt(handle);
        if (source && source->Is(cSource::STATE_STOPPED) && source->Is(cSource::STATE_DISPOSABLE))
            FreeSource(handle);
    }
    // Cleared only after the whole table was refreshed, so that entries early and late in the loop
    // run under the same flag.
    m_listenerMoved = 0;
    m_lastRefresh = now;
    // The driver comes last and so works with what the sources set in this pass.
    if (m_pDriver)
        m_pDriver->RefreshSound(dt);
    return 1;
    unguard;
}

void cSndManager::DeleteZones()
{
    for (int z = 0; z < m_zone.GetCount(); ++z) {
        cEnvironmentZone* zone = m_zone[z];
        if (!zone)
            continue;
        for (int i = 0; i < zone->m_entries.GetCount(); ++i) {
            // An id of -1 marks something SetBSP could not load or create. The source is deleted
            // before its prototype is released, because it points at that prototype.
            const cEnvironmentZone::tEntry entry = zone->m_entries[i];
            if (entry.m_nSource != -1)
                DeleteSource(entry.m_nSource);
            if (entry.m_nSound != -1)
                ReleaseSound(entry.m_nSound);
        }
        delete zone;
        m_zone[z] = nullptr;
    }
}

// Replaces the level: the old zones are deleted, listeners reset, and one zone is built for each
// zone of the new level that has records to sort. Null only clears. The call for a new level must
// come while the old zones' names can still go, since they point at the level's text.
void cSndManager::SetBSP(cBspTree* level)
{
    guard(cSndManager::SetBSP);
    const int width = int(2 * sizeof(void*));
    if (!m_pBsp) {
        // Zones without a level are nobody's: they are forgotten, not freed.
        for (int z = 0; z < m_zone.GetCount(); ++z) {
            if (!m_zone[z])
                continue;
            Printf(CH_SYSTEM, "Sound: ERROR: the array is still used - pos %d is 0x%0*" PRIxPTR "\n", z, width,
                   uintptr_t(m_zone[z]));
            m_zone[z] = nullptr;
        }
    }
    DeleteZones();
    for (int z = 0; z < m_zone.GetCount(); ++z) {
        if (!m_zone[z])
            continue;
        Printf(CH_SYSTEM, "Sound: warning: the array is still used - pos %d is 0x%0*" PRIxPTR "\n", z, width,
               uintptr_t(m_zone[z]));
        m_zone[z] = nullptr;
    }
    m_pBsp = level;
    ResetListeners();
    m_listenerMoved = 1;
    // The zone table is indexed by 16 bits, as the leaves' zone fields are.
    const int zones = level ? SndLevelGetZoneCount(level) : 0;
    // A level claiming 70000 zones gets a table of 65535.
    m_zone.Init(zones < 65535 ? zones : 65535);
    const int records = level ? SndLevelGetRecordCount(level) : 0;
    if (records <= 0)
        return;
    // The first pass writes each record's zone into the level itself; the passes below read it
    // back to sort records by zone. A position in no leaf gets -1, which matches no zone.
    for (int r = 0; r < records; ++r) {
        tSndLevelRecord record;
        if (!SndLevelGetRecord(level, r, &record))
            continue;
        const int leaf = SndLevelGetLeaf(level, record.m_vPosition);
        if (record.m_pZone)
            *record.m_pZone = leaf == -1 ? -1 : SndLevelGetLeafZone(level, leaf);
    }
    for (int z = 0; z < m_zone.GetCount(); ++z) {
        // The sounds are counted first because the zone is created with room for exactly that many
        // entries. If several environment records fall in one zone, the last one wins.
        int sounds = 0;
        const char* environment = nullptr;
        for (int r = 0; r < records; ++r) {
            tSndLevelRecord record;
            if (!SndLevelGetRecord(level, r, &record) || !record.m_pZone || *record.m_pZone != z)
                continue;
            if (record.m_nKind == kEnvironmentRecord)
                environment = record.m_pszName;
            else
                ++sounds;
        }
        auto* zone = new cEnvironmentZone(sounds);
        m_zone[z] = zone;
        if (environment && m_pDriver) {
            zone->m_nPreset = m_pDriver->LoadEnvironment(environment);
            // Only the pointer is kept, so the text must outlive the zone.
            zone->m_pszName = environment;
            if (zone->m_nPreset == -1) {
                std::string scripts;
                for (int i = 0; i < m_envScripts.GetCount(); ++i)
                    scripts += (i ? ", " : "") + std::string(*m_envScripts.GetAt(i));
                Printf(CH_SOUND, "Sound: zone %d names the reverb preset '%s', which %s: refused, the zone keeps the "
                                 "environment it is entered in\n",
                       z, environment,
                       scripts.empty() ? "no environment script defines" : (scripts + " lacks").c_str());
            }
        }
        int entry = 0;
        for (int r = 0; r < records && entry < sounds; ++r) {
            tSndLevelRecord record;
            if (!SndLevelGetRecord(level, r, &record) || !record.m_pZone || *record.m_pZone != z
                || record.m_nKind == kEnvironmentRecord)
                continue;
            // The entry is used up even if loading fails below, and then holds -1. A sound whose
            // source cannot be created stays in its entry, and DeleteZones releases it.
            cEnvironmentZone::tEntry& slot = zone->m_entries[entry++];
            const char* name = record.m_pszName ? record.m_pszName : "";
            slot.m_nSound = LoadSound(name);
            if (slot.m_nSound == -1) {
                Printf(CH_SOUND, "Cannot load sound %s\n", name);
                continue;
            }
            slot.m_nSource = NewSource(slot.m_nSound);
            if (slot.m_nSource == -1) {
                Printf(CH_SOUND, "Cannot create source of %s\n", name);
                continue;
            }
            Set_tVect3(slot.m_nSource, SNDPROP_POSITION, record.m_vPosition);
        }
    }
    unguard;
}

// The listeners forget their zones and the zones their count of listeners inside; resetting only
// one side would leave the two disagreeing.
void cSndManager::ResetListeners()
{
    guard(cSndManager::ResetListeners);
    for (int handle = m_source.GetCount() - 1; handle >= 0; --handle)
        if (m_source[handle] && m_source[handle]->GetType() == cSoundObject::KIND_LISTENER)
            static_cast<cListener*>(m_source[handle])->Reset();
    for (int z = 0; z < m_zone.GetCount(); ++z)
        if (m_zone[z])
            m_zone[z]->m_nInside = 0;
    unguard;
}

// Reaches only the zones in the table now; those a later SetBSP builds are not given the value.
void cSndManager::SetEnvParam1(float value)
{
    for (int z = m_zone.GetCount() - 1; z >= 0; --z)
        if (m_zone[z])
            m_zone[z]->SetParam1(value);
}

void cSndManager::SetEnvParam2(float value)
{
    for (int z = m_zone.GetCount() - 1; z >= 0; --z)
        if (m_zone[z])
            m_zone[z]->SetParam2(value);
}

void InitSound(void* window)
{
    guard(InitSound);
    Printf(CH_SOUND, "Initializing sound...\n");
    // A second call keeps the existing manager and only registers the shutdown again.
    if (!g_pSndManager) {
        cSndManager* manager = new cSndManager;
        // Both globals are set before Init runs, so code called from Init can already find the
        // manager.
        g_pSndManager = manager;
        g_pSndManagerImpl = manager;
        manager->Init(window);
    }
    // Static, so the record is still there after this function returns.
    static tShutdownRecord record = { DoneSound, "DoneSound", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}

// Affects drivers made from now on: MakeDevice returns null, and OpenDriver falls back to the null
// driver. It has to come before InitSound to keep the probe from asking for a device.
void RefuseSoundDevice()
{
    platform::audio::Device::RefuseOutput();
}

void DoneSound()
{
    guard(DoneSound);
    // A run that refused the device, as a dedicated server does, had no sound to close.
    const bool told = !platform::audio::Device::IsOutputRefused();
    if (told)
        Printf(CH_SOUND, "Closing sound...\n");
    if (g_pSndManager) {
        // The pointer is cleared only after the delete, so code run by the destructor can still
        // reach the manager through it. A repeated call finds null and deletes nothing.
        delete g_pSndManager;
        g_pSndManager = nullptr;
    }
    g_pSndManagerImpl = nullptr;
    if (told)
        Printf(CH_SOUND, "Sound closed successfully\n");
    unguard;
}
