/*
 * Builds, controls and tears down one playing instance of a sound prototype. The constructor takes
 * sample records from the manager's pool and the destructor hands them back; in this code a record
 * gets its driver sound from Recreate, so a newly built source has handles of -1 until then. Play
 * and a soft Stop only set the procedure, task index and state bits, which the prototype's refresh
 * acts on in its next pass. An immediate Stop and Pause reach the driver directly. Pause saves
 * each record's flags and position, and resuming leaves the actual restart to the refresh.
 */
#include "engine/sound/Source.h"

#include <new>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/SndRecordCalls.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundFunction.h"

namespace {

using sndrecord::Driver;

float Now()
{
    return g_pSndManagerImpl ? g_pSndManagerImpl->m_now : 0.0f;
}

} // namespace

// sampleCount must be 0 to 8, the number of slots in m_pSamples, as the loop fills one slot per
// count.
cSource::cSource(cSound* prototype, int sampleCount)
{
    guard(cSource::cSource);
    m_pSound = prototype;
    m_dwState = (uint32_t(sampleCount) & STATE_SAMPLE_COUNT) | STATE_STOPPED;
    // A zero level would mean that the outermost loop is open, so the value for no loop has to be
    // written explicitly.
    SetLoopLevel(kNoLoop);
    SetProcedure(cSound::PROC_NONE);
    for (int k = 0; k < GetSampleCount(); ++k) {
        cSample* record = g_pSndManagerImpl ? g_pSndManagerImpl->GetUnusedSample() : nullptr;
        if (record) {
            *record = cSample();
            // The reset above wipes the flags, so the record is marked in use afterwards. The 120
            // falls in the low 16 bits, the priority that Recreate sends to the driver.
            record->m_dwFlags = 120u | cSample::FLAG_IN_USE;
        }
        m_pSamples[k] = record;
    }
    if (m_pSound)
        m_pSound->AddRef();
    unguard;
}

// The prototype reference goes last, because freeing a record's random state needs the prototype's
// sample.
cSource::~cSource()
{
    guard(cSource::~cSource);
    for (int k = 0; k < GetSampleCount(); ++k) {
        cSample* record = m_pSamples[k];
        if (!record)
            continue;
        if (record->m_nHandle != -1)
            if (cSndDrv* driver = Driver())
                driver->ReleaseSound(record->m_nHandle);
        cSound::cSoundSample* sample = m_pSound && k < cSound::kMaxSamples ? m_pSound->m_samples[k] : nullptr;
        if (record->m_pRandom) {
            // The random state is given back to the function of the sample it belongs to, which is
            // found through the prototype.
            if (auto* random = dynamic_cast<cSoundFunctionRandom*>(sample ? sample->RandomFunction() : nullptr))
                random->DeleteParam(record->m_pRandom);
            record->m_pRandom = nullptr;
        }
        record->Clear(cSample::FLAG_IN_USE);
        m_pSamples[k] = nullptr;
    }
    m_dwState &= ~(STATE_SAMPLE_COUNT | STATE_IN_USE);
    if (m_pSound && g_pSndManagerImpl)
        g_pSndManagerImpl->ReleaseSound(m_pSound->m_nIndex);
    m_pSound = nullptr;
    unguard;
}

// The memory stays with the pool, so the destructor is called directly and a default entry is
// built in the same place. The pointer stays valid but now names an unused source.
void cSource::Destroy(cSource* source)
{
    source->~cSource();
    new (source) cSource();
}

int cSource::MakeDriverSound(int k)
{
    cSndDrv* driver = Driver();
    const cSound::cSoundSample* sample = m_pSound ? m_pSound->m_samples[k] : nullptr;
    if (!driver || !sample)
        return -1;
    const int use3D = sample->Is(cSound::cSoundSample::FLAG_3D) ? -1 : 0;
    const int hrtf = sample->Is(cSound::cSoundSample::FLAG_HRTF) ? -1 : 0;
    // Streaming sounds are made without the sample's priority flag; other sounds pass it on.
    if (sample->Is(cSound::cSoundSample::FLAG_STREAMING))
        return driver->NewStreamingSound(sample->m_pszWaveName, use3D, hrtf);
    return driver->NewSound(sample->m_pszWaveName, sample->m_bPriority, use3D, hrtf);
}

void cSource::Recreate()
{
    guard(cSource::Recreate);
    for (int k = 0; k < GetSampleCount(); ++k) {
        cSample* record = m_pSamples[k];
        const cSound::cSoundSample* sample = m_pSound ? m_pSound->m_samples[k] : nullptr;
        if (!record || !sample)
            continue;
        // A handle still held belongs to the live driver: a driver that was
        // replaced took its sounds along and its handles were forgotten.
        if (record->m_nHandle != -1)
            if (cSndDrv* driver = Driver())
                driver->ReleaseSound(record->m_nHandle);
        // The new driver sound knows none of the old settings, so loop, place, speed and distances
        // are all sent again below. It is not started here; the record's flags still decide that.
        record->m_nHandle = MakeDriverSound(k);
        sndrecord::Set(record, SNDPROP_PRIORITY, float(record->m_dwFlags & cSample::FLAG_PRIORITY));
        sndrecord::Set(record, SNDPROP_LOOP, sample->Is(cSound::cSoundSample::FLAG_LOOPABLE) ? -1.0f : 0.0f);
        sndrecord::SetVector(record, SNDPROP_POSITION, m_vPosition);
        sndrecord::SetVector(record, SNDPROP_VELOCITY, m_vVelocity);
        sndrecord::Set(record, SNDPROP_MINDISTANCE, sample->m_fMinDistance);
        sndrecord::Set(record, SNDPROP_MAXDISTANCE, sample->m_fMaxDistance);
    }
    unguard;
}

void cSource::Play()
{
    guard(cSource::Play);
    // Restarts a play procedure that is still under way. This must come first, since Stop sets the
    // procedure and state bits that are overwritten below. Once the procedure has ended, looping
    // samples it left sounding are not stopped here.
    if (GetProcedure() == cSound::PROC_PLAY)
        Stop(1);
    // A finished fade out leaves the level at 0, which would keep the new start silent.
    for (int k = 0; k < GetSampleCount(); ++k)
        if (cSample* record = m_pSamples[k]; record && record->m_nHandle != -1)
            record->m_fFade = 1.0f;
    m_fWaitTimer = 0.0f;
    m_fAge = 0.0f;
    SetTaskIndex(0);
    SetProcedure(cSound::PROC_PLAY);
    SetLoopLevel(kNoLoop);
    Raise(STATE_RUNNING);
    Clear(STATE_PLAYING | STATE_WAITING | STATE_STOPPED);
    unguard;
}

void cSource::Stop(int immediate)
{
    guard(cSource::Stop);
    if (!immediate && !Is(STATE_PAUSED)) {
        // A second soft stop does not set the stop procedure back to its first task.
        if (GetProcedure() == cSound::PROC_STOP)
            return;
        m_fWaitTimer = 0.0f;
        SetTaskIndex(0);
        SetProcedure(cSound::PROC_STOP);
        Raise(STATE_RUNNING);
        Clear(STATE_WAITING);
    } else {
        for (int k = 0; k < GetSampleCount(); ++k) {
            cSample* record = m_pSamples[k];
            if (!record || record->m_nHandle == -1)
                continue;
            sndrecord::Stop(record);
            record->Clear(cSample::FLAG_ACTIVE | cSample::FLAG_START | cSample::FLAG_SILENCED
                          | cSample::FLAG_SAVED_START);
        }
        m_fWaitTimer = 0.0f;
        SetTaskIndex(0);
        // With RUNNING lowered no stop task runs. The procedure value stays, so a later soft Stop
        // returns at once, until Play sets it anew.
        SetProcedure(cSound::PROC_STOP);
        Clear(STATE_RUNNING | STATE_PLAYING);
        Raise(STATE_STOPPED);
    }
    Clear(STATE_PAUSED | STATE_SUSPENDED);
    unguard;
}

void cSource::Pause(int pause, int recreate)
{
    guard(cSource::Pause);
    if (!m_pSound || !m_pSound->m_bPausable)
        return;
    if (pause && !Is(STATE_PAUSED)) {
        m_fPauseTime = Now();
        for (int k = 0; k < GetSampleCount(); ++k) {
            cSample* record = m_pSamples[k];
            if (!record)
                continue;
            record->Clear(cSample::FLAG_SAVED_ACTIVE | cSample::FLAG_SAVED_START);
            // The position has to be read before the driver sound is stopped below. The saved bits
            // hold what the record was doing, as ACTIVE and START are lowered for the pause.
            if (record->Is(cSample::FLAG_ACTIVE)) {
                record->Raise(cSample::FLAG_SAVED_ACTIVE);
                if (sndrecord::DriverFor(record))
                    record->m_fSavedPosition = sndrecord::PlayPosition(record);
            }
            if (record->Is(cSample::FLAG_START))
                record->Raise(cSample::FLAG_SAVED_START);
            record->Clear(cSample::FLAG_ACTIVE | cSample::FLAG_START);
            sndrecord::Stop(record);
        }
    } else if (!pause && Is(STATE_PAUSED)) {
        // Comes before the loop so that the saved position is set on the new driver sound.
        if (recreate)
            Recreate();
        for (int k = 0; k < GetSampleCount(); ++k) {
            cSample* record = m_pSamples[k];
            if (!record)
                continue;
            record->Clear(cSample::FLAG_ACTIVE | cSample::FLAG_START);
            if (record->Is(cSample::FLAG_SAVED_ACTIVE))
                record->Raise(cSample::FLAG_ACTIVE);
            if (record->Is(cSample::FLAG_SAVED_START))
                record->Raise(cSample::FLAG_START);
            // Keeps the played time unchanged: started at 10, paused at 12 and resumed at 15, the
            // start becomes 13 and 2 seconds still count as played.
            record->m_fStartTime += Now() - m_fPauseTime;
            // The next refresh starts the sound again where it is audible.
            record->Raise(cSample::FLAG_SILENCED);
            if (record->Is(cSample::FLAG_ACTIVE))
                sndrecord::SetPlayPosition(record, record->m_fSavedPosition);
        }
    }
    if (pause & 1)
        Raise(STATE_PAUSED);
    else
        Clear(STATE_PAUSED | STATE_SUSPENDED);
    unguard;
}

void cSource::Refresh(float dt)
{
    if (m_pSound)
        m_pSound->Refresh(this, dt);
}

void cSource::Set_tVect3(int id, const tVect3* value)
{
    // The position setter raises the moved flag when the place differs, and the next refresh then
    // measures the distance again. A new velocity raises nothing, as it is sent in each refresh of
    // an audible sample.
    if (id == SNDPROP_POSITION)
        SetPosition(value);
    else if (id == SNDPROP_VELOCITY)
        SetVelocity(value);
}

void cSource::Set_float(int id, float value)
{
    switch (id) {
    case SNDPROP_USERID: m_nUserId = SaturateToInt32(value); break;
    case SNDPROP_DISPOSABLE:
        // Only the lowest bit counts, so -1 raises the state just as 1 does.
        if (SaturateToInt32(value) & 1)
            Raise(STATE_DISPOSABLE);
        else
            Clear(STATE_DISPOSABLE);
        break;
    case SNDPROP_PARAM1: m_fParam1 = value; break;
    case SNDPROP_PARAM2: m_fParam2 = value; break;
    default: break;
    }
}

void cSource::Get_tVect3(int id, tVect3* out)
{
    if (id == SNDPROP_POSITION)
        *out = m_vPosition;
    else if (id == SNDPROP_VELOCITY)
        *out = m_vVelocity;
}

// An id not listed leaves the output untouched, so the caller should give it a value beforehand.
void cSource::Get_float(int id, float* out)
{
    switch (id) {
    case SNDPROP_PARAM1: *out = m_fParam1; break;
    case SNDPROP_PARAM2: *out = m_fParam2; break;
    // Reports the state bit that the tasks set, not whether anything is heard: a source out of
    // range can still answer 1.
    case SNDPROP_STATE: *out = Is(STATE_PLAYING) ? 1.0f : 0.0f; break;
    default: break;
    }
}

void cSource::DebugDraw(cFont* font)
{
    guard(cSource::DebugDraw);
    const tSndFontHooks* hooks = GetSndFontHooks();
    if (!hooks)
        return;
    // RUNNING is tested first, so a source whose play procedure is over shows the first colour
    // even while its looping samples sound.
    const uint32_t colour = !Is(STATE_RUNNING) ? 0xFFFF0000u : !Is(STATE_PLAYING) ? 0xFFFFFF00u : 0xFF00FF00u;
    const tVect3& p = m_vPosition;
    if (hooks->DrawLine3D) {
        hooks->DrawLine3D(tVect3(p.x - 1.0f, p.y, p.z), tVect3(p.x + 1.0f, p.y, p.z), colour);
        hooks->DrawLine3D(tVect3(p.x, p.y - 1.0f, p.z), tVect3(p.x, p.y + 1.0f, p.z), colour);
        hooks->DrawLine3D(tVect3(p.x, p.y, p.z - 1.0f), tVect3(p.x, p.y, p.z + 1.0f), colour);
    }
    if (hooks->Print3D && m_pSound && m_pSound->m_pszName)
        hooks->Print3D(font, tVect3(p.x, p.y + 1.0f, p.z), m_pSound->m_pszName);
    unguard;
}
