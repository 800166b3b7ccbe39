// The task interpreter and the per-pass sample refresh of cSound.

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/sound/SndDrvEAX.h"
#include "engine/sound/SndLevel.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/SndRecordCalls.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundFunction.h"

namespace {

// What a task leaves the pass to do.
enum eTaskOutcome : int
{
    TASK_GO_ON = 0,   // the next task, in this pass
    TASK_WAITS = 1,   // the sample refresh, then the pass ends
    TASK_JUMPED = 2,  // a loop went back: the pass ends without the sample refresh
};

// Without a manager this gives 0, and RandomIn then returns its first bound.
int Draw()
{
    return g_pSndManagerImpl ? g_pSndManagerImpl->Random() : 0;
}

float Now()
{
    return g_pSndManagerImpl ? g_pSndManagerImpl->m_now : 0.0f;
}

template <typename T>
T Clamp(T value, T least, T most)
{
    return value < least ? least : value > most ? most : value;
}

// The procedure ended: a play procedure leaves looping samples sounding.
void EndProcedure(cSound* sound, cSource* source)
{
    // Lowering RUNNING is what ends the task loop in Refresh. The procedure itself is reset only
    // at the end, since the branches below still read it.
    source->Clear(cSource::STATE_RUNNING);
    if (source->GetProcedure() == cSound::PROC_STOP) {
        source->Clear(cSource::STATE_PLAYING);
        source->Raise(cSource::STATE_STOPPED);
    } else if (source->GetProcedure() == cSound::PROC_PLAY) {
        source->Clear(cSource::STATE_PLAYING);
        // PLAYING comes back if the prototype has at least one loopable sample in its slots;
        // whether this source started that sample is not looked at.
        for (int k = 0; k < sound->m_nSamples && k < cSound::kMaxSamples; ++k)
            if (sound->m_samples[k] && sound->m_samples[k]->Is(cSound::cSoundSample::FLAG_LOOPABLE))
                source->Raise(cSource::STATE_PLAYING);
    }
    source->SetProcedure(cSound::PROC_NONE);
}

} // namespace

// The span is taken without its sign, so the result climbs from first even when second is smaller:
// 5 and 2 give 5 to 8. The factor is about 1/32767; with bounds 2 and 6 a draw of 16384 gives
// about 4.
float cSound::RandomIn(float first, float second)
{
    return first + fabsf(second - first) * float(Draw()) * 3.0518509e-05f;
}

// One pass over a source: advance its clocks, run tasks until one waits, jumps back or is the
// last, then refresh the samples. A paused source returns before its clocks move, so age, end time
// and a wait in progress stand still during a pause.
void cSound::Refresh(cSource* source, float dt)
{
    guard(cSound::Refresh);
    if (source->Is(cSource::STATE_PAUSED))
        return;
    source->m_fAge += dt;
    source->m_fEndTime -= dt;
    if (source->m_fEndTime < 0.0f)
        source->m_fEndTime = 0.0f;
    while (source->Is(cSource::STATE_RUNNING)) {
        const int procedure = source->GetProcedure();
        const int index = source->GetTaskIndex();
        const bool known = procedure == PROC_PLAY || procedure == PROC_STOP;
        // A procedure without tasks ends as its last task would.
        if (!known || index >= m_nTasks[procedure]) {
            EndProcedure(this, source);
            break;
        }
        // A wait keeps its task index and is counted here in later passes. A wait of 0.1 with
        // passes of 0.04 holds at 0.04 and 0.08 and ends at 0.12; the 0.02 left over is dropped.
        // The following task then runs in the same pass.
        if (source->Is(cSource::STATE_WAITING)) {
            source->m_fWaitTimer += dt;
            if (source->m_fWaitTimer < source->m_fWaitLength)
                break;
            // If the wait was the last task, NextTask has already ended the procedure. The samples
            // are then refreshed from the next pass on, which finds RUNNING lowered and skips the
            // loop.
            if (!NextTask(source))
                return;
            continue;
        }
        const int outcome = RunTask(source, *m_pTasks[procedure][index]);
        if (outcome == TASK_WAITS)
            break;
        // Ending the pass here limits a loop to one jump per pass, so even an endless loop without
        // a wait cannot hold up the caller. Samples started in the body are refreshed in a pass
        // that ends another way, such as at a Wait inside the loop.
        if (outcome == TASK_JUMPED)
            return;
        if (!NextTask(source))
            break;
    }
    RefreshSourceSamples(source);
    unguard;
}

int cSound::RunTask(cSource* source, const tSoundTask& task)
{
    // The first number is read as a sample index for each task, though for waits and loops it is a
    // time or a count. The record is null when the index lies outside the source's samples, so the
    // cases that use it test it first.
    const int first = SaturateToInt32(task.m_fFirst);
    cSource::cSample* record = source->GetSample(first);
    switch (task.m_nOpcode) {
    case TASK_REWIND:
        if (record)
            sndrecord::SetPlayPosition(record, 0.0f);
        break;
    case TASK_PLAY: {
        int k = first;
        // Both ends of the range count: 2 and 4 give n = 3, and a draw of 7 gives 2 + 7 % 3 = 3.
        if (task.m_bRange) {
            // A range of one sample, or one given backwards, plays its first.
            const int n = SaturateToInt32(task.m_fSecond - task.m_fFirst + 1.0f);
            const int r = Draw();
            k = n > 1 ? first + r % n : first;
            // Draws again until the sample differs from the last one picked. The test on n is
            // needed because a range of one sample could never yield another.
            while (n > 1 && k == m_nLastRandom)
                k = first + Draw() % n;
            // This memory belongs to the prototype, so its sources share it: two instances started
            // one after the other also avoid the same sample.
            m_nLastRandom = k;
        }
        record = source->GetSample(k);
        cSoundSample* sample = record && k < kMaxSamples ? m_samples[k] : nullptr;
        if (!sample)
            break;
        const bool loopable = sample->Is(cSoundSample::FLAG_LOOPABLE);
        sndrecord::SetPlayPosition(record, 0.0f);
        sndrecord::Set(record, SNDPROP_LOOP, loopable ? -1.0f : 0.0f);
        // Old fade and silence bits would otherwise carry over into the new start. Nothing is
        // started in the driver here; START is only a request, which RefreshSourceSample carries
        // out once volume and position have been sent.
        record->Clear(cSource::cSample::FLAG_FADING_OUT | cSource::cSample::FLAG_FADING_IN
                      | cSource::cSample::FLAG_ACTIVE | cSource::cSample::FLAG_SILENCED);
        record->Raise(cSource::cSample::FLAG_START);
        record->m_fStartTime = Now();
        // The end time keeps the longest remainder: a sample of 2 seconds started while 3 remain
        // leaves it at 3. Looping samples are left out because they have no end of their own.
        if (!loopable && sample->m_fLength > source->m_fEndTime)
            source->m_fEndTime = sample->m_fLength;
        break;
    }
    case TASK_SET_SINGLE:
        // Kept on the prototype, not the source: the current time, what the longest started sample
        // has left, and the task's delay. At time 10 with 2 seconds left and a delay of 0.5 it
        // becomes 12.5.
        m_fNextStart = (g_pSndManagerImpl ? g_pSndManagerImpl->GetTime() : 0.0f) + source->m_fEndTime
                       + (task.m_bRange ? RandomIn(task.m_fFirst, task.m_fSecond) : task.m_fFirst);
        break;
    case TASK_STOP:
        if (record) {
            sndrecord::Stop(record);
            record->Clear(cSource::cSample::FLAG_ACTIVE | cSource::cSample::FLAG_START);
        }
        break;
    case TASK_STOP_LOOPING:
        if (cSource::cSample* looping = source->GetSample(0))
            sndrecord::Set(looping, SNDPROP_LOOP, 0.0f);
        break;
    case TASK_SET_STOPPED:
        // Only the state bits change; samples that still sound go on.
        source->Clear(cSource::STATE_PLAYING);
        source->Raise(cSource::STATE_STOPPED);
        break;
    case TASK_WAIT_END:
    case TASK_WAIT:
        source->m_fWaitTimer = 0.0f;
        source->Raise(cSource::STATE_WAITING);
        // The length is fixed now: an end time of 3 and a delay of 0.5 wait 3.5 seconds, even if
        // the end time changes later. The index stays on this task until Refresh has counted the
        // wait down.
        source->m_fWaitLength = (task.m_nOpcode == TASK_WAIT_END ? source->m_fEndTime : 0.0f)
                                + (task.m_bRange ? RandomIn(task.m_fFirst, task.m_fSecond) : task.m_fFirst);
        return TASK_WAITS;
    case TASK_SET_PLAYING:
        source->Raise(cSource::STATE_PLAYING);
        break;
    case TASK_BEGIN_LOOP: {
        int count = first;
        if (task.m_bRange) {
            // Both bounds are possible counts: 2 and 5 give a span of 4, and a draw of 6 makes the
            // count 2 + 6 % 4 = 4. With a second number below the first the span is not positive
            // and the first number stands.
            const int span = SaturateToInt32(task.m_fSecond - float(count) + 1.0f);
            const int r = Draw();
            if (span > 0)
                count += r % span;
        }
        // With no loop open the level is 15, so adding one and masking wraps to 0, the outermost
        // loop. Deeper loops take 1, 2 and 3.
        const int level = (source->GetLoopLevel() + 1) & 15;
        source->SetLoopLevel(level);
        // A level past the loop arrays is counted but not kept: its EndLoop closes it.
        if (level < cSource::kLoopLevels) {
            // The start is the task after this one. Jumping back to BeginLoop itself would set the
            // count anew each turn and the loop would never finish.
            source->m_aLoopStart[level] = uint8_t(source->GetTaskIndex() + 1);
            source->m_aLoopCount[level] = int8_t(count);
        }
        break;
    }
    case TASK_END_LOOP: {
        const int level = source->GetLoopLevel();
        if (level == cSource::kNoLoop)
            break;
        if (level >= cSource::kLoopLevels) {
            source->SetLoopLevel(level - 1);
            break;
        }
        const int count = source->m_aLoopCount[level];
        // A count of -1 loops for ever and is not lowered. A count of 3 goes to 2 and 1 with a
        // jump each, then to 0 without one, so the body runs three times; counts of 1 and 0 both
        // run it once.
        if (count == -1 || (source->m_aLoopCount[level] = int8_t(count - 1)) > 0) {
            source->SetTaskIndex(source->m_aLoopStart[level]);
            // A jump bypasses NextTask, so the index and the waiting bit are both set here.
            source->Clear(cSource::STATE_WAITING);
            return TASK_JUMPED;
        }
        source->SetLoopLevel(level == 0 ? cSource::kNoLoop : level - 1);
        break;
    }
    case TASK_FADE_IN:
    case TASK_FADE_OUT:
        if (!record)
            break;
        if (task.m_nOpcode == TASK_FADE_IN) {
            record->Raise(cSource::cSample::FLAG_FADING_IN);
            record->Clear(cSource::cSample::FLAG_FADING_OUT);
            // Only a fade in that finds this bit lowered starts from silence. Otherwise it goes on
            // from the level the record holds, so turning round a half-finished fade out makes no
            // jump.
            if (!record->Is(cSource::cSample::FLAG_FADE_STARTED)) {
                record->m_fFade = 0.0f;
                record->Raise(cSource::cSample::FLAG_FADE_STARTED);
            }
        } else {
            record->Clear(cSource::cSample::FLAG_FADING_IN);
            record->Raise(cSource::cSample::FLAG_FADING_OUT);
            // A WaitEnd after this task therefore lasts as long as the fade, not as long as the
            // sample.
            source->m_fEndTime = task.m_fSecond;
        }
        // A fade does not wait: the next task clears the waiting bit again.
        source->m_fWaitTimer = 0.0f;
        source->Raise(cSource::STATE_WAITING);
        record->m_fFadeTime = Now();
        record->m_fFadeDuration = task.m_fSecond;
        break;
    case TASK_RANDOM_POS: {
        float offset[3];
        for (float& d : offset) {
            // The distance is drawn per axis and the sign by a separate draw: with 10 and 20 each
            // axis lands in 10 to 20 or -20 to -10, never nearer than 10 to the listener on that
            // axis.
            d = RandomIn(task.m_fFirst, task.m_fSecond);
            if (Draw() % 2 == 0)
                d = -d;
        }
        const tVect3 at = g_pSndManagerImpl ? g_pSndManagerImpl->m_listenerPos : tVect3(0.0f, 0.0f, 0.0f);
        const tVect3 position(at.x + offset[0], at.y + offset[1], at.z + offset[2]);
        // Going through the setter raises the moved flag, so the sample refresh works out the
        // distance for the new place. The listener's position is read once; the source does not
        // follow it afterwards.
        source->Set_tVect3(SNDPROP_POSITION, &position);
        break;
    }
    default:
        break;
    }
    return TASK_GO_ON;
}

// Steps to the next task and returns 1, or ends the procedure and returns 0 when there is none. It
// also lowers the waiting bit, which a fade raises without meaning to wait.
int cSound::NextTask(cSource* source)
{
    const int procedure = source->GetProcedure();
    const int index = source->GetTaskIndex() + 1;
    source->SetTaskIndex(index);
    source->Clear(cSource::STATE_WAITING);
    if ((procedure == PROC_PLAY || procedure == PROC_STOP) && index < m_nTasks[procedure])
        return 1;
    EndProcedure(this, source);
    return 0;
}

void cSound::RefreshSourceSamples(cSource* source)
{
    guard(cSound::RefreshSourceSamples);
    cSndManager* manager = g_pSndManagerImpl;
    // Distance and line of sight are worked out again only when one of the two ends moved. The
    // source's flag is lowered after its samples were refreshed; a move made during a pause is
    // kept until the source resumes, because Refresh returns early until then.
    if (manager && (source->m_bMoved || manager->m_listenerMoved)) {
        source->m_fDistance = manager->GetDistance(source->m_vPosition);
        if (manager->m_pBsp) {
            // Without a listener nothing of the level lies between.
            const cSoundObject* listener = manager->GetFirstListener();
            const int free = listener ? SndLevelPoint2Point(manager->m_pBsp, source->m_vPosition, listener->m_vPosition, 0) : 1;
            source->m_bOcclusionChanged = 1;
            // A source's zone stays -1, so the rows of a zone never apply.
            if (source->m_nZone == -1) {
                source->m_nOcclusion = 0;
                source->m_nExclusion = 0;
                source->m_nObstruction = free ? 0 : -1000;
            } else {
                source->m_nOcclusion = free ? 0 : -1000;
                source->m_nExclusion = free ? -1000 : -500;
                source->m_nObstruction = -500;
            }
        }
    }
    for (int k = 0; k < source->GetSampleCount(); ++k)
        RefreshSourceSample(source, k);
    source->m_bMoved = 0;
    unguard;
}

void cSound::RefreshSourceSample(cSource* source, int k)
{
    if (source->Is(cSource::STATE_PAUSED))
        return;
    cSource::cSample* record = source->GetSample(k);
    cSoundSample* sample = k < kMaxSamples ? m_samples[k] : nullptr;
    if (!record || !sample)
        return;
    float gain = 1.0f;
    // Passes if either bit is set. A sample that is neither active nor asked to start costs
    // nothing further.
    if (!record->Is(cSource::cSample::FLAG_ACTIVE | cSource::cSample::FLAG_START))
        return;
    // A one-shot past its length loses ACTIVE, and later passes skip it unless a flag is raised
    // again. Pause moves the start time on, so paused time does not count towards the length.
    if (!sample->Is(cSoundSample::FLAG_LOOPABLE) && sample->m_fLength < Now() - record->m_fStartTime)
        record->Clear(cSource::cSample::FLAG_ACTIVE);
    // The order matters: the gain decides whether the sample is silenced, and the properties go
    // out before Play, so a sound does not start with the volume or place of its last use.
    RefreshGain(source, sample, record, &gain);
    RefreshPlaying(source, sample, record, gain);
    if (!record->Is(cSource::cSample::FLAG_SILENCED)) {
        RefreshProperties(source, sample, record, gain);
        if (record->Is(cSource::cSample::FLAG_START)) {
            if (cSndDrv* driver = sndrecord::DriverFor(record))
                if (!(driver->SoundState(record->m_nHandle) & SNDSTATE_PLAYING))
                    driver->Play(record->m_nHandle, 0);
            record->Raise(cSource::cSample::FLAG_ACTIVE);
        }
    }
    // The request is dropped even for a silenced sample. ACTIVE keeps it under watch, and
    // RefreshPlaying raises START again once there is gain.
    record->Clear(cSource::cSample::FLAG_START);
}

float cSound::FunctionValue(cSoundFunction* function, cSource* source, cSource::cSample* record)
{
    // The function's input picks what it is evaluated at: the source's age, one of its two
    // parameters, or 0 for an unknown input. A function marked random that is of another class
    // yields 0, which silences a gain.
    switch (function->m_nInput) {
    case FP_RANDOM:
        if (auto* random = dynamic_cast<cSoundFunctionRandom*>(function))
            return random->Refresh(record, g_pSndManagerImpl);
        return 0.0f;
    case FP_TIME: return function->GetValue(source->m_fAge);
    case FP_PARAM1: return function->GetValue(source->m_fParam1);
    case FP_PARAM2: return function->GetValue(source->m_fParam2);
    default: return function->GetValue(0.0f);
    }
}

void cSound::RefreshGain(cSource* source, cSoundSample* sample, cSource::cSample* record, float* gain)
{
    float f = 1.0f;
    if (sample->Is(cSoundSample::FLAG_3D) && sample->Is(cSoundSample::FLAG_CULLING)) {
        const float range = sample->m_fMaxDistance;
        // Beyond the range neither functions nor fades are evaluated. A fade keeps its old time
        // stamp, so its first step after coming back covers the whole absence.
        if (range < source->m_fDistance) {
            *gain = 0.0f;
            return;
        }
        // A linear fade over the last quarter of the range.
        if (0.75f * range < source->m_fDistance)
            f = (range - source->m_fDistance) / (0.25f * range);
    }
    // Multiplies into the caller's value, which must start at 1. Empty slots change nothing.
    for (cSoundFunction* function : sample->m_pGain)
        if (function)
            *gain *= FunctionValue(function, source, record);
    const float now = Now();
    // A fade of no duration completes at once.
    if (record->Is(cSource::cSample::FLAG_FADING_OUT)) {
        // Each pass takes off only its own share, since the time stamp moves to now below: a fade
        // of 2 seconds in passes of 0.5 falls by 0.25 each. A finished fade out stays at 0, so
        // RefreshPlaying stops the sample in the driver.
        record->m_fFade = record->m_fFadeDuration > 0.0f
                              ? record->m_fFade - (now - record->m_fFadeTime) / record->m_fFadeDuration
                              : 0.0f;
        if (record->m_fFade <= 0.0f) {
            record->m_fFade = 0.0f;
            record->Clear(cSource::cSample::FLAG_FADING_OUT);
        }
        record->m_fFadeTime = now;
    }
    if (record->Is(cSource::cSample::FLAG_FADING_IN)) {
        record->m_fFade = record->m_fFadeDuration > 0.0f
                              ? record->m_fFade + (now - record->m_fFadeTime) / record->m_fFadeDuration
                              : 1.0f;
        if (record->m_fFade >= 1.0f) {
            record->m_fFade = 1.0f;
            record->Clear(cSource::cSample::FLAG_FADING_IN);
        }
        record->m_fFadeTime = now;
    }
    *gain = record->m_fFade * *gain * f;
}

void cSound::RefreshPlaying(cSource* source, cSoundSample* sample, cSource::cSample* record, float gain)
{
    // Acts only on a change between heard and unheard. A sample that was merely asked to start has
    // nothing to stop in the driver; it gets ACTIVE instead, or the next pass would skip it once
    // START is dropped.
    if (!record->Is(cSource::cSample::FLAG_SILENCED) && gain <= 0.0f) {
        record->Raise(cSource::cSample::FLAG_SILENCED);
        // A silenced sample is still meant to be playing.
        if (record->Is(cSource::cSample::FLAG_ACTIVE))
            sndrecord::Stop(record);
        else
            record->Raise(cSource::cSample::FLAG_ACTIVE);
    } else if (record->Is(cSource::cSample::FLAG_SILENCED) && gain > 0.0f) {
        // START raised here is carried out by RefreshSourceSample later in this same pass.
        record->Clear(cSource::cSample::FLAG_SILENCED);
        record->Raise(cSource::cSample::FLAG_START);
    }
}

void cSound::RefreshProperties(cSource* source, cSoundSample* sample, cSource::cSample* record, float gain)
{
    cSndManager* manager = g_pSndManagerImpl;
    if (!manager)
        return;
    float pitch = 1.0f;
    for (cSoundFunction* function : sample->m_pPitch)
        if (function)
            pitch *= FunctionValue(function, source, record);
    const int gainClass = Clamp(m_nGainClass, 0, cSndManager::kGainClasses - 1);
    // The class gain counts in percent: a gain of 0.5 in a class at 80 passes 0.4 to the
    // conversion into decibels.
    sndrecord::Set(record, SNDPROP_VOLUME, cSndDrvEAX::Gain2DB(gain * manager->m_gainClass[gainClass] * 0.01f));
    // The clamp keeps the index within 0 to 100, so the table must hold 101 entries.
    const int reverb = Clamp(SaturateToInt32(sample->m_fReverbGain), 0, 100);
    sndrecord::Set(record, SNDPROP_ENVIRONMENT, float(manager->m_mbTable[reverb]));
    sndrecord::Set(record, SNDPROP_PITCH, pitch);
    sndrecord::SetVector(record, SNDPROP_POSITION, source->m_vPosition);
    sndrecord::SetVector(record, SNDPROP_VELOCITY, source->m_vVelocity);
    // After a change only the first 3D sample refreshed sends the three levels.
    if (source->m_bOcclusionChanged && sample->Is(cSoundSample::FLAG_3D)) {
        source->m_bOcclusionChanged = 0;
        sndrecord::Set(record, SNDPROP_OCCLUSION, float(source->m_nOcclusion) * sample->m_fOcclusion);
        sndrecord::Set(record, SNDPROP_OBSTRUCTION, float(source->m_nObstruction));
        sndrecord::Set(record, SNDPROP_EXCLUSION, float(source->m_nExclusion));
    }
}
