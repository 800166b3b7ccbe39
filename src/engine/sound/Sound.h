#pragma once
// A sound prototype: what a sound script builds, and what every source of that
// sound plays.
// - Up to 8 samples in script order, each a wave with its flags, priority,
//   gain and pitch functions and distances; the loaded-sample count is how
//   many of them sources get.
// - Two procedures of tasks: play (0) and stop (1). A new prototype plays
//   sample 0 and stops sample 0.
// - Reference counted: 1 at construction, one more for each living source;
//   the manager's ReleaseSound deletes it at 0.
// - The task interpreter and the per-pass sample refresh run here, on the
//   source given (SoundTasks.cpp); the manager's random state makes every
//   random choice.
// - A task that names a sample the source does not hold does nothing. Loops
//   nest 4 deep; a deeper loop is not kept, so its body runs once.

#include <cstdint>

#include "engine/core/containers/Tab.h"
#include "engine/sound/Source.h"

class cSoundFunction;

// The opcodes of a task, with the keyword that makes each.
enum eSoundTaskOp : int32_t
{
    TASK_REWIND = 0,
    TASK_PLAY = 1,
    TASK_SET_SINGLE = 2,
    TASK_STOP = 3,
    TASK_STOP_LOOPING = 4,
    TASK_SET_STOPPED = 5,
    TASK_WAIT_END = 6,
    TASK_WAIT = 7,
    TASK_SET_PLAYING = 8,
    TASK_BEGIN_LOOP = 9,
    TASK_END_LOOP = 10,
    TASK_FADE_IN = 11,
    TASK_FADE_OUT = 12,
    TASK_RANDOM_POS = 13,
};

// One task of a procedure.
struct tSoundTask
{
    int32_t m_nOpcode = TASK_PLAY;
    float m_fFirst = 0.0f;   // a sample index, a time, a count or a distance
    float m_fSecond = 0.0f;  // the end of a range, or a fade's seconds
    int32_t m_bRange = 0;    // a second argument was given
};

class cSound
{
public:
    enum eProcedure : int
    {
        PROC_PLAY = 0,
        PROC_STOP = 1,
        PROC_NONE = 3,
    };
    static constexpr int kMaxSamples = 8;
    static constexpr int kMaxTasks = 16;

    class cSoundSample
    {
    public:
        enum eFlags : uint32_t
        {
            FLAG_3D = 1u << 0,
            FLAG_HRTF = 1u << 1,
            FLAG_LOOPABLE = 1u << 2,
            FLAG_CULLING = 1u << 3,
            FLAG_STREAMING = 1u << 4,
        };

        // Gain a constant 100 percent, pitch a constant 1.0.
        cSoundSample();
        ~cSoundSample();
        cSoundSample(const cSoundSample&) = delete;
        cSoundSample& operator=(const cSoundSample&) = delete;

        // The first of gain 1, gain 2, pitch 1, pitch 2 that is a random walk, or null.
        cSoundFunction* RandomFunction() const;
        bool Is(uint32_t flag) const { return (m_dwFlags & flag) != 0; }

        char* m_pszWaveName = nullptr;
        uint8_t m_bPriority = 120;
        uint32_t m_dwFlags = FLAG_3D | FLAG_CULLING;
        cSoundFunction* m_pGain[2] = {};
        cSoundFunction* m_pPitch[2] = {};
        float m_fReverbGain = 100.0f;  // percent
        float m_fMinDistance = 1.0f;
        float m_fMaxDistance = 20.0f;
        float m_fOcclusion = 1.0f;     // factor on the occlusion level
        float m_fAutoStop = 6.0f;      // kept, not used
        float m_fPseudoStereo = 0.0f;
        float m_fLength = 0.0f;        // seconds; 0 while the wave is not loaded
    };

    // time is the sound clock now: a source may be made from a second before it.
    cSound(const char* name, float time);
    ~cSound();
    cSound(const cSound&) = delete;
    cSound& operator=(const cSound&) = delete;

    void AddRef() { ++m_nRefs; }
    int Release() { return --m_nRefs; }
    void ResetTimer(float time) { m_fNextStart = time - 0.1f; }
    int GetGainClass() const { return m_nGainClass; }

    // Replaces a procedure's tasks with copies of the count given.
    void SetProcedure(int procedure, const tSoundTask* tasks, int count);
    // The script loader's building of a procedure: an empty list with room for
    // kMaxTasks, tasks appended (false when full), then the list cut to its count.
    void OpenProcedure(int procedure);
    bool AppendTask(int procedure, const tSoundTask& task);
    void CloseProcedure(int procedure);

    // A source of this sound from the manager's pools with its driver sounds,
    // or null: before the next start time, with a pool spent, or when the
    // driver cannot make a sound. The handle is not used.
    cSource* NewSource(int handle);
    // Loads the waves again into a new driver; a wave still loaded is kept.
    void Restore();

    // One interpreter step of the source's procedure, then its sample refresh.
    void Refresh(cSource* source, float dt);
    // 1 when the procedure goes on, 0 when it ended.
    int NextTask(cSource* source);
    void RefreshSourceSamples(cSource* source);
    void RefreshSourceSample(cSource* source, int k);
    void RefreshGain(cSource* source, cSoundSample* sample, cSource::cSample* record, float* gain);
    void RefreshPlaying(cSource* source, cSoundSample* sample, cSource::cSample* record, float gain);
    void RefreshProperties(cSource* source, cSoundSample* sample, cSource::cSample* record, float gain);

    cTab<cSoundSample*> m_samples;
    tSoundTask** m_pTasks[2] = {};
    int32_t m_nTasks[2] = {};
    int32_t m_nGainClass = 0;
    int8_t m_nSamples = 0;        // loaded samples: what sources get
    int8_t m_nScriptSamples = 0;  // the script loader's cursors
    int8_t m_nTaskCursor = 0;
    int8_t m_nProcedure = 0;
    uint8_t m_bLoadOnce = 0;
    uint8_t m_bPausable = 1;
    int32_t m_nLastRandom = -1;   // the sample the last ranged Play took
    float m_fNextStart = 0.0f;    // sound clock
    char* m_pszName = nullptr;
    int32_t m_nRefs = 1;
    int32_t m_nIndex = -1;        // in the manager's prototype table

private:
    void FreeProcedure(int procedure);
    // Runs one task; answers 0 to go on, 1 to end the pass with the sample
    // refresh (a wait), 2 to end it without (a loop jumped back).
    int RunTask(cSource* source, const tSoundTask& task);
    // A random value in first ... second.
    static float RandomIn(float first, float second);
    float FunctionValue(cSoundFunction* function, cSource* source, cSource::cSample* record);
};
