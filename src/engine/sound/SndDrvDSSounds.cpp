// The device driver's sounds and waves: a wave is loaded once per file name,
// shared by its sounds and counted against the memory limit; the precache
// protocol of map and pack loading holds the waves around a load.

#include <cctype>
#include <cstring>
#include <new>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/sound/SndDrvDS.h"

namespace {

// Sounds and waves live in two tables whose indices serve as handles, with null marking a free
// slot. A sound holds one reference on its wave: loading looks the name up first, then either adds
// to the wave found or reads the file into a free slot. Releasing runs the same path backwards,
// and the last reference frees the wave and lowers the memory count. Precaching works on the same
// reference counts, so BeginPrecache, the loads and EndPrecache must run in that order.
char* CopyName(const char* name)
{
    const size_t length = strlen(name);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
        memcpy(copy, name, length + 1);
    return copy;
}

int Fold(char c)
{
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    return c == '\\' ? '/' : tolower(static_cast<unsigned char>(c));
}

} // namespace

cSndDrvDS::cWave::~cWave()
{
    m_Buffer.Release();
    if (m_pData)
        cDebugSystem::SafeFree(m_pData);
    if (m_pFormat)
        cDebugSystem::SafeFree(m_pFormat);
    // The name comes from CopyName's new[], so it needs delete[] rather than SafeFree; it is null
    // when that copy failed.
    delete[] m_pszName;
}

cSndDrvDS::cSample::cSample()
{
    m_EAX = {};
    m_EAX.flOcclusionLFRatio = 0.25f;
    m_EAX.flOcclusionRoomRatio = 1.5f;
    m_EAX.flOcclusionDirectRatio = 1.0f;
    m_EAX.flExclusionLFRatio = 1.0f;
    m_EAX.flAirAbsorptionFactor = 1.0f;
    m_EAX.ulFlags = 7;
}

// Frees the 3D block alone: m_pszName points into the wave, or into m_StreamName for a streaming
// sound.
cSndDrvDS::cSample::~cSample()
{
    delete m_p3D;
}

// Zero means the same file, whatever the case or slash: 'Snd\A.WAV' matches 'snd/a.wav'. The
// result is no sort order, as names of different length give 1 whichever comes first.
int cSndDrvDS::FileCompareNames(const char* first, const char* second)
{
    const size_t length = strlen(first);
    if (length != strlen(second))
        return 1;
    for (size_t i = 0; i < length; ++i)
        if (Fold(first[i]) != Fold(second[i]))
            return Fold(first[i]) < Fold(second[i]) ? -1 : 1;
    return 0;
}

// Null covers both an index out of range and an empty slot, so callers need one test.
const cSndDrvDS::cSample* cSndDrvDS::GetSound(int sound) const
{
    return sound >= 0 && sound < m_Sounds.GetCount() ? m_Sounds[sound] : nullptr;
}

const cSndDrvDS::cWave* cSndDrvDS::GetWave(int wave) const
{
    return wave >= 0 && wave < m_Waves.GetCount() ? m_Waves[wave] : nullptr;
}

bool cSndDrvDS::IsValidSound(int sound) const
{
    return GetSound(sound) != nullptr;
}

int cSndDrvDS::NewSound(const char* waveName, int priority, int use3D, int hrtf)
{
    guard(cSndDrvDS::NewSound);
    if (!waveName)
        return -1;
    // This takes a reference that the new sound will own; if no sound can be made, it has to be
    // given back.
    const int wave = LoadWave(waveName);
    if (wave < 0)
        return -1;
    const int handle = AllocSound();
    if (handle < 0) {
        WaveRelease(wave);
        Printf(CH_DS, "****---Could not load sound: '%s'\n", waveName);
        return -1;
    }
    cSample* sound = m_Sounds[handle];
    sound->m_nWave = wave;
    sound->m_nPriority = priority;
    // Shared, not copied: the name stays valid as long as the sound keeps its reference on the
    // wave.
    sound->m_pszName = m_Waves[wave]->m_pszName;
    sound->m_fLength = m_Waves[wave]->m_fLength;
    if (use3D) {
        sound->m_p3D = New3D();
        if (!sound->m_p3D) {
            Printf(CH_DS, "Not enough memory: %s\n", "cSndDrvDS::NewSound");
            ReleaseSound(handle);
            return -1;
        }
        // Only bit 0 of hrtf counts, and only for a 3D sound.
        if (hrtf & 1)
            sound->m_nFlags |= SAMPLE_HRTF;
    }
    ++m_nSounds;
    return handle;
    unguard;
}

int cSndDrvDS::AllocSound()
{
    guard(cSndDrvDS::AllocSound);
    const int handle = m_Sounds.FindFree();
    if (handle < 0) {
        Printf(CH_SYSTEM, "Sound: Too many sounds loaded\n");
        // A full table is listed slot by slot, to show what fills it.
        for (int i = 0; i < m_Sounds.GetCount(); ++i)
            if (const cSample* sound = m_Sounds[i])
                Printf(CH_SYSTEM, "Sound: %d: '%s'\n", i, sound->m_pszName ? sound->m_pszName : "");
        Printf(CH_SYSTEM, "Sound: end dump\n");
        return -1;
    }
    cSample* sound = new (std::nothrow) cSample;
    if (!sound) {
        Printf(CH_DS, "Not enough memory: %s\n", "cSndDrvDS::AllocSound");
        return -1;
    }
    m_Sounds[handle] = sound;
    return handle;
    unguard;
}

void cSndDrvDS::ReleaseSound(int handle)
{
    guard(cSndDrvDS::ReleaseSound);
    if (!IsValidSound(handle))
        return;
    cSample* sound = m_Sounds[handle];
    if (sound->m_nChannel >= 0)
        ReleaseChannel(sound->m_nChannel);
    // A streaming sound has -1 here and holds no wave.
    if (sound->m_nWave >= 0)
        WaveRelease(sound->m_nWave);
    --m_nSounds;
    delete sound;
    m_Sounds[handle] = nullptr;
    unguard;
}

// Sounds go before waves because their names point into the waves.
void cSndDrvDS::ReleaseAllSounds()
{
    guard(cSndDrvDS::ReleaseAllSounds);
    for (int i = 0; i < m_Sounds.GetCount(); ++i)
        if (m_Sounds[i])
            ReleaseSound(i);
    // What is left are references no sound held, such as those of precaching. A wave with three
    // takes three turns; the last one nulls the slot and ends the inner loop.
    for (int i = 0; i < m_Waves.GetCount(); ++i)
        while (m_Waves[i])
            WaveRelease(i);
    unguard;
}

// Takes over data and format whatever the outcome, so a caller must not free them after a -1. The
// loader gets the first reference.
int cSndDrvDS::StoreWave(int index, const char* name, void* data, int size, tWaveFormat* format)
{
    cWave* wave = new (std::nothrow) cWave;
    if (!wave) {
        Printf(CH_DS, "Not enough memory: %s\n", "cSndDrvDS::LoadWave");
        cDebugSystem::SafeFree(data);
        cDebugSystem::SafeFree(format);
        return -1;
    }
    wave->m_pData = data;
    wave->m_pFormat = format;
    wave->m_nSize = size;
    wave->m_pszName = CopyName(name);
    if (!wave->m_pszName) {
        Printf(CH_DS, "Not enough memory: %s\n", "cSndDrvDS::LoadWave");
        // The destructor frees data and format too, as the wave already owns them.
        delete wave;
        return -1;
    }
    // The walk refuses a format without bytes per second.
    wave->m_fLength = float(size) / float(format->m_nAvgBytesPerSec);
    wave->m_nReferences = 1;
    // Counted once nothing can fail any more; WaveRelease subtracts the same m_nSize.
    s_nWaveMemory += size;
    m_Waves[index] = wave;
    return index;
}

// Returns the wave's index with loaded set, or a free index with loaded false, or -1 when the
// table is full. The search comes first, so a loaded wave is found even in a full table. The free
// slot is not reserved: it stays null until StoreWave fills it.
int cSndDrvDS::WaveSlot(const char* name, bool addRef, bool* loaded)
{
    *loaded = false;
    for (int i = 0; i < m_Waves.GetCount(); ++i) {
        cWave* wave = m_Waves[i];
        if (wave && FileCompareNames(wave->m_pszName, name) == 0) {
            if (addRef)
                ++wave->m_nReferences;
            *loaded = true;
            return i;
        }
    }
    const int index = m_Waves.FindFree();
    if (index < 0)
        Printf(CH_DS, "Could not load '%s': too many waves loaded\n", name);
    return index;
}

namespace {

// What a failed load read; -1.
int DropLoaded(void* data, tWaveFormat* format)
{
    // Either may be null, as a read can fail with only one of them filled in.
    if (data)
        cDebugSystem::SafeFree(data);
    if (format)
        cDebugSystem::SafeFree(format);
    return -1;
}

// The memory limit warns and no more.
void CheckMemoryLimit(int size)
{
    // Summed in 64 bits, so that a large size cannot overflow the comparison.
    if (int64_t(cSndDrvDS::s_nWaveMemory) + size > int64_t(cSndDrvDS::s_nMemoryLimit))
        Printf(CH_DS, "You use too much sound memory\n");
}

} // namespace

int cSndDrvDS::LoadWave(const char* name)
{
    guard(cSndDrvDS::LoadWave);
    bool loaded = false;
    const int index = WaveSlot(name, true, &loaded);
    if (index < 0 || loaded)
        return index;
    tWaveFormat* format = nullptr;
    int64_t offset = 0;
    const int measured = LoadWaveInfo(name, &format, &offset);
    // A missing format passes here so that the check on measured reports the file.
    const bool plays = !format || PlaysFormat(name, *format, false);
    if (format)
        cDebugSystem::SafeFree(format);
    if (!plays)
        return -1;
    if (measured <= 0) {
        Printf(CH_DS, "File '%s' not found or invalid\n", name);
        return -1;
    }
    void* data = nullptr;
    format = nullptr;
    const int size = LoadWave(name, &data, &format);
    if (size <= 0 || !data || !format)
        return DropLoaded(data, format);
    // Counted on what was read: a data size the file does not hold is no memory taken.
    CheckMemoryLimit(size);
    return StoreWave(index, name, data, size, format);
    unguard;
}

int cSndDrvDS::LoadWave(cFile* pack, const char* name)
{
    guard(cSndDrvDS::LoadWave);
    bool loaded = false;
    // With a pack, a wave already loaded gains no reference: a name precached twice would
    // otherwise keep one too many, since EndPrecache drops just one. Without a pack, only a loaded
    // wave can succeed, as size stays 0.
    const int index = WaveSlot(name, !pack, &loaded);
    if (index < 0 || loaded)
        return index;
    void* data = nullptr;
    tWaveFormat* format = nullptr;
    const int size = pack ? LoadWaveInfo(pack, &data, &format, name) : 0;
    if (size <= 0 || !data || !format || !PlaysFormat(name, *format, false)) {
        Printf(CH_DS, "File '%s' not found or invalid\n", name);
        return DropLoaded(data, format);
    }
    CheckMemoryLimit(size);
    return StoreWave(index, name, data, size, format);
    unguard;
}

void cSndDrvDS::WaveRelease(int index)
{
    guard(cSndDrvDS::WaveRelease);
    cWave* wave = index >= 0 && index < m_Waves.GetCount() ? m_Waves[index] : nullptr;
    if (!wave)
        return;
    if (--wave->m_nReferences < 1) {
        s_nWaveMemory -= wave->m_nSize;
        delete wave;
        m_Waves[index] = nullptr;
    }
    unguard;
}

void cSndDrvDS::PrecacheSample(const char* partName, cFile* pack)
{
    guard(cSndDrvDS::PrecacheSample);
    if (partName)
        LoadWave(pack, partName);
    unguard;
}

// Gives the length in seconds, or 0 on failure. Each success leaves a reference that ReleaseSample
// can drop.
float cSndDrvDS::PrecacheSample(const char* waveName, int use3D)
{
    guard(cSndDrvDS::PrecacheSample);
    const int wave = waveName ? LoadWave(waveName) : -1;
    return wave < 0 ? 0.0f : m_Waves[wave]->m_fLength;
    unguard;
}

void cSndDrvDS::ReleaseSample(const char* waveName)
{
    guard(cSndDrvDS::ReleaseSample);
    if (!waveName)
        return;
    for (int i = 0; i < m_Waves.GetCount(); ++i) {
        if (m_Waves[i] && FileCompareNames(m_Waves[i]->m_pszName, waveName) == 0) {
            WaveRelease(i);
            // One match is enough: loading looks a name up before storing it, so no name fills two
            // slots.
            return;
        }
    }
    unguard;
}

// Holds the waves already loaded, so that sounds released during the load do not free what the new
// ones may share.
void cSndDrvDS::BeginPrecache()
{
    for (int i = 0; i < m_Waves.GetCount(); ++i)
        if (m_Waves[i])
            ++m_Waves[i]->m_nReferences;
}

// Takes one reference from each wave, including those loaded since BeginPrecache. A wave precached
// from a pack starts at 1: unused, it falls to 0 and is freed; with one sound on it, it goes from
// 2 to 1 and stays.
void cSndDrvDS::EndPrecache()
{
    guard(cSndDrvDS::EndPrecache);
    for (int i = 0; i < m_Waves.GetCount(); ++i)
        if (m_Waves[i])
            WaveRelease(i);
    unguard;
}
