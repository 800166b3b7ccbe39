/*
 * Builds and tears down a sound prototype and turns it into playable sources. The prototype owns
 * its samples, their gain and pitch functions, and two arrays of task pointers, filled either at
 * once by SetProcedure or step by step by OpenProcedure, AppendTask and CloseProcedure, in that
 * order. NewSource builds a source in the manager's storage and gives each sample record its own
 * driver sound, set up from the matching sample. A sample's length ties these together: 0 means
 * its wave is not loaded, which decides what the destructor releases and what Restore loads.
 */
#include "engine/sound/Sound.h"

#include <new>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndDrv.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/SoundFunction.h"

namespace {

cSndDrv* Driver()
{
    return g_pSndManagerImpl ? g_pSndManagerImpl->m_pDriver : nullptr;
}

} // namespace

cSound::cSoundSample::cSoundSample()
{
    auto* gain = new cSoundFunctionConstant;
    gain->Set(100.0f);
    m_pGain[0] = gain;
    auto* pitch = new cSoundFunctionConstant;
    pitch->Set(1.0f);
    m_pPitch[0] = pitch;
}

// The sample owns its four functions, so one function object must not fill two slots. Empty slots
// are null, which delete accepts.
cSound::cSoundSample::~cSoundSample()
{
    for (cSoundFunction* function : { m_pGain[0], m_pGain[1], m_pPitch[0], m_pPitch[1] })
        delete function;
    if (m_pszWaveName)
        cDebugSystem::SafeFree(m_pszWaveName);
}

// Gain comes before pitch, so with random functions in both, the gain one supplies the state that
// NewSource creates.
cSoundFunction* cSound::cSoundSample::RandomFunction() const
{
    for (cSoundFunction* function : { m_pGain[0], m_pGain[1], m_pPitch[0], m_pPitch[1] })
        if (function && function->m_nInput == FP_RANDOM)
            return function;
    return nullptr;
}

cSound::cSound(const char* name, float time) : m_samples(kMaxSamples)
{
    guard(cSound::cSound);
    // A clock of 10.0 gives 9.0, so NewSource's time test passes at once.
    m_fNextStart = time - 1.0f;
    m_pszName = sstrdup(name ? name : "");
    tSoundTask play;
    play.m_nOpcode = TASK_PLAY;
    SetProcedure(PROC_PLAY, &play, 1);
    tSoundTask stop;
    stop.m_nOpcode = TASK_STOP;
    SetProcedure(PROC_STOP, &stop, 1);
    unguard;
}

cSound::~cSound()
{
    guard(cSound::~cSound);
    // Walks all slots, not just the m_nSamples loaded ones, so a sample that was never counted is
    // freed too.
    for (int k = 0; k < kMaxSamples; ++k) {
        cSoundSample* sample = m_samples[k];
        if (!sample)
            continue;
        // A wave of length 0 was never loaded.
        if (sample->m_fLength != 0.0f)
            if (cSndDrv* driver = Driver())
                driver->ReleaseSample(sample->m_pszWaveName);
        // Comes after the driver's release, which still needs the wave name that this frees.
        delete sample;
        m_samples[k] = nullptr;
    }
    FreeProcedure(PROC_PLAY);
    FreeProcedure(PROC_STOP);
    if (m_pszName)
        cDebugSystem::SafeFree(m_pszName);
    m_pszName = nullptr;
    unguard;
}

// Tasks come from new and the array from SafeMalloc, so each is freed its own way. Clearing the
// pointer and the count lets a second call do nothing.
void cSound::FreeProcedure(int procedure)
{
    if (!m_pTasks[procedure])
        return;
    for (int i = 0; i < m_nTasks[procedure]; ++i)
        delete m_pTasks[procedure][i];
    cDebugSystem::SafeFree(m_pTasks[procedure]);
    m_pTasks[procedure] = nullptr;
    m_nTasks[procedure] = 0;
}

void cSound::SetProcedure(int procedure, const tSoundTask* tasks, int count)
{
    guard(cSound::SetProcedure);
    if (procedure != PROC_PLAY && procedure != PROC_STOP)
        return;
    // The old tasks go before the new ones are copied, so the argument must not point into this
    // procedure's own tasks.
    FreeProcedure(procedure);
    if (count <= 0)
        return;
    m_pTasks[procedure] = static_cast<tSoundTask**>(cDebugSystem::SafeMalloc(sizeof(tSoundTask*) * size_t(count)));
    for (int i = 0; i < count; ++i)
        m_pTasks[procedure][i] = new tSoundTask(tasks[i]);
    m_nTasks[procedure] = count;
    unguard;
}

void cSound::OpenProcedure(int procedure)
{
    if (procedure != PROC_PLAY && procedure != PROC_STOP)
        return;
    FreeProcedure(procedure);
    m_pTasks[procedure] = static_cast<tSoundTask**>(cDebugSystem::SafeMalloc(sizeof(tSoundTask*) * kMaxTasks));
    m_nTasks[procedure] = 0;
}

// Belongs between OpenProcedure and CloseProcedure: the limit tested is the room OpenProcedure
// makes, so a 17th task is refused.
bool cSound::AppendTask(int procedure, const tSoundTask& task)
{
    if ((procedure != PROC_PLAY && procedure != PROC_STOP) || !m_pTasks[procedure]
        || m_nTasks[procedure] >= kMaxTasks)
        return false;
    m_pTasks[procedure][m_nTasks[procedure]++] = new tSoundTask(task);
    return true;
}

void cSound::CloseProcedure(int procedure)
{
    if ((procedure != PROC_PLAY && procedure != PROC_STOP) || !m_pTasks[procedure])
        return;
    const int count = m_nTasks[procedure];
    // An empty procedure ends as a null array, just as SetProcedure leaves it for a count of 0.
    if (count == 0) {
        cDebugSystem::SafeFree(m_pTasks[procedure]);
        m_pTasks[procedure] = nullptr;
        return;
    }
    // With 3 tasks appended, the array shrinks from 16 pointers to 3; the tasks themselves stay
    // where they are.
    m_pTasks[procedure] = static_cast<tSoundTask**>(
        cDebugSystem::SafeRealloc(sizeof(tSoundTask*) * size_t(count), m_pTasks[procedure]));
}

cSource* cSound::NewSource(int handle)
{
    guard(cSound::NewSource);
    cSndManager* manager = g_pSndManagerImpl;
    if (!manager || manager->GetTime() < m_fNextStart)
        return nullptr;
    cSource* source = manager->GetUnusedSource();
    if (!source)
        return nullptr;
    // Constructed in place in the manager's storage, so every failure below hands it to
    // cSource::Destroy instead of deleting it.
    new (source) cSource(this, m_nSamples);
    // Checks that every record was obtained before any driver sound is made.
    for (int k = 0; k < source->GetSampleCount(); ++k)
        if (!source->m_pSamples[k]) {
            cSource::Destroy(source);
            return nullptr;
        }
    cSndDrv* driver = manager->m_pDriver;
    for (int k = 0; k < source->GetSampleCount(); ++k) {
        cSoundSample* sample = m_samples[k];
        cSource::cSample* record = source->m_pSamples[k];
        if (!sample || !driver) {
            cSource::Destroy(source);
            return nullptr;
        }
        const int use3D = sample->Is(cSoundSample::FLAG_3D) ? -1 : 0;
        const int hrtf = sample->Is(cSoundSample::FLAG_HRTF) ? -1 : 0;
        record->m_nHandle = sample->Is(cSoundSample::FLAG_STREAMING)
                                ? driver->NewStreamingSound(sample->m_pszWaveName, use3D, hrtf)
                                : driver->NewSound(sample->m_pszWaveName, sample->m_bPriority, use3D, hrtf);
        // One failure gives up the whole source. If the third of three sounds fails, the first two
        // handles are already in their records when Destroy gets the source.
        if (record->m_nHandle == -1) {
            cSource::Destroy(source);
            return nullptr;
        }
        const int h = record->m_nHandle;
        // Writes the prototype's own field, shared by all its sources.
        driver->Get(h, SNDPROP_LENGTH, &sample->m_fLength);
        driver->Set(h, SNDPROP_LOOP, sample->Is(cSoundSample::FLAG_LOOPABLE) ? -1.0f : 0.0f);
        driver->Set(h, 9, 0.0f);  // an id no driver takes
        driver->Set(h, SNDPROP_ENVIRONMENT, sample->m_fReverbGain);
        driver->Set(h, SNDPROP_PITCH, 1.0f);
        driver->Set(h, SNDPROP_MINDISTANCE, sample->m_fMinDistance);
        driver->Set(h, SNDPROP_MAXDISTANCE, sample->m_fMaxDistance);
        // Replaces only the priority bits and keeps the record's other flags; the priority goes in
        // unshifted, so 120 sits in the low byte.
        record->m_dwFlags = (record->m_dwFlags & ~cSource::cSample::FLAG_PRIORITY) | sample->m_bPriority;
        driver->Set(h, SNDPROP_PRIORITY, float(sample->m_bPriority));
        driver->Set(h, SNDPROP_PSEUDOSTEREO, sample->m_fPseudoStereo);
        // Every random function of the sample walks on this one state.
        if (auto* random = dynamic_cast<cSoundFunctionRandom*>(sample->RandomFunction()))
            record->m_pRandom = random->CreateParam();
    }
    // Raised last, so only a source with a driver sound for every record is marked in use.
    source->Raise(cSource::STATE_IN_USE);
    return source;
    unguard;
}

void cSound::Restore()
{
    guard(cSound::Restore);
    cSndDrv* driver = Driver();
    if (!driver)
        return;
    // Streaming samples are passed over, since NewSource opens them by name. A load that answers 0
    // leaves the sample unloaded, and the next Restore tries it again.
    for (int k = 0; k < kMaxSamples; ++k) {
        cSoundSample* sample = m_samples[k];
        // A wave still loaded is the live driver's: loading it again would
        // take a reference that nothing gives back.
        if (sample && !sample->Is(cSoundSample::FLAG_STREAMING) && sample->m_fLength == 0.0f)
            sample->m_fLength = driver->PrecacheSample(sample->m_pszWaveName, sample->Is(cSoundSample::FLAG_3D) ? -1 : 0);
    }
    unguard;
}
