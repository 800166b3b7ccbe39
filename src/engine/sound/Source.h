#pragma once
// A source: one playing instance of a sound prototype at a place in the world,
// held by a handle of the sound manager.
// - Sources and their sample records live in the manager's pools (512 and
//   2048 records): a source is built in place in a free pool entry and
//   destroyed in place (Destroy), which leaves a fresh entry behind. No
//   allocation happens while sounds play.
// - Each sample record owns one driver sound; a record whose sound could not
//   be made again (handle -1) sends the driver nothing.
// - Play starts the play procedure, a soft Stop the stop procedure, both from
//   the next refresh; the refresh itself is the prototype's.
// - A source of a prototype that is not pausable ignores Pause.

#include <cstdint>

#include "engine/sound/SoundObject.h"

class cSound;
struct tSoundRandomState;

class cSource : public cSoundObject
{
public:
    // Bits of the state word.
    enum eState : uint32_t
    {
        STATE_SAMPLE_COUNT = 0xFFu,
        STATE_TASK_INDEX = 0xFFu << 8,
        STATE_LOOP_LEVEL = 0xFu << 16,
        STATE_PROCEDURE = 0x3u << 20,
        STATE_PLAYING = 1u << 22,
        STATE_RUNNING = 1u << 23,
        STATE_WAITING = 1u << 24,
        STATE_STOPPED = 1u << 25,
        STATE_PAUSED = 1u << 26,
        STATE_DISPOSABLE = 1u << 27,
        STATE_IN_USE = 1u << 28,
        STATE_SUSPENDED = 1u << 29,   // the pause is the manager's Suspend, not the game's
    };
    static constexpr int kNoLoop = 15;
    static constexpr int kLoopLevels = 4;

    // One playing sample of a source: a driver sound and its fade.
    class cSample
    {
    public:
        // Bits of the flags word above the priority (bits 0 to 15).
        enum eFlags : uint32_t
        {
            FLAG_PRIORITY = 0xFFFFu,
            FLAG_ACTIVE = 1u << 16,         // playing, or meant to be
            FLAG_START = 1u << 17,          // start requested
            FLAG_FADING_OUT = 1u << 18,
            FLAG_FADING_IN = 1u << 19,
            FLAG_FADE_STARTED = 1u << 20,
            FLAG_SILENCED = 1u << 21,       // stopped in the driver for want of gain
            FLAG_SAVED_ACTIVE = 1u << 22,   // kept by a pause
            FLAG_SAVED_START = 1u << 23,
            FLAG_IN_USE = 1u << 24,
        };

        bool Is(uint32_t flag) const { return (m_dwFlags & flag) != 0; }
        void Raise(uint32_t flag) { m_dwFlags |= flag; }
        void Clear(uint32_t flag) { m_dwFlags &= ~flag; }

        int32_t m_nHandle = -1;
        float m_fFade = 1.0f;
        float m_fStartTime = 0.0f;      // sound clock of the last Play task, moved on by pauses
        float m_fFadeDuration = 0.0f;
        float m_fFadeTime = 0.0f;       // sound clock of the last fade step
        float m_fSavedPosition = 0.0f;  // the play position at a pause, in seconds
        uint32_t m_dwFlags = 0;
        tSoundRandomState* m_pRandom = nullptr;
    };

    // A fresh pool entry: no prototype, no samples, not in use.
    cSource() = default;
    // Takes sampleCount records from the manager's pool (a slot stays empty
    // when the pool is spent) and a reference on the prototype.
    cSource(cSound* prototype, int sampleCount);
    // Gives back the driver sounds, the records and the prototype reference.
    ~cSource() override;
    cSource(const cSource&) = delete;
    // Resets a record to a fresh entry's state without destroying what it held.
    cSource& operator=(const cSource&) = default;

    // Destroys the source in place and leaves a fresh entry in its pool slot.
    static void Destroy(cSource* source);

    void Play();
    // immediate stops every sample at once; 0 runs the stop procedure unless
    // it runs already. A paused source stops at once either way.
    void Stop(int immediate);
    // recreate gives every record a new driver sound before resuming.
    void Pause(int pause, int recreate);
    // New driver sounds for every record, the old ones given back.
    void Recreate();

    void Refresh(float dt) override;
    void Set_tVect3(int id, const tVect3* value) override;
    void Set_float(int id, float value) override;
    void Get_tVect3(int id, tVect3* out) override;
    void Get_float(int id, float* out) override;
    int GetType() override { return KIND_SOURCE; }
    void DebugDraw(cFont* font) override;

    bool Is(uint32_t bit) const { return (m_dwState & bit) != 0; }
    void Raise(uint32_t bit) { m_dwState |= bit; }
    void Clear(uint32_t bit) { m_dwState &= ~bit; }
    int GetSampleCount() const { return int(m_dwState & STATE_SAMPLE_COUNT); }
    int GetTaskIndex() const { return int((m_dwState & STATE_TASK_INDEX) >> 8); }
    void SetTaskIndex(int index) { m_dwState = (m_dwState & ~STATE_TASK_INDEX) | ((uint32_t(index) & 0xFFu) << 8); }
    int GetLoopLevel() const { return int((m_dwState & STATE_LOOP_LEVEL) >> 16); }
    void SetLoopLevel(int level) { m_dwState = (m_dwState & ~STATE_LOOP_LEVEL) | ((uint32_t(level) & 0xFu) << 16); }
    int GetProcedure() const { return int((m_dwState & STATE_PROCEDURE) >> 20); }
    void SetProcedure(int procedure) { m_dwState = (m_dwState & ~STATE_PROCEDURE) | ((uint32_t(procedure) & 0x3u) << 20); }
    // The record of sample k, or null when the source holds none there.
    cSample* GetSample(int k) const { return k >= 0 && k < GetSampleCount() ? m_pSamples[k] : nullptr; }

    cSample* m_pSamples[8] = {};
    cSound* m_pSound = nullptr;
    float m_fDistance = -1.0f;
    int32_t m_nOcclusion = 0;   // hundredths of a dB
    int32_t m_nExclusion = 0;
    int32_t m_nObstruction = 0;
    int32_t m_bOcclusionChanged = 0;
    float m_fWaitTimer = 0.0f;
    float m_fWaitLength = 0.0f;
    float m_fEndTime = 0.0f;    // seconds until the longest started sample ends
    float m_fAge = 0.0f;        // seconds since the play procedure started
    float m_fPauseTime = 0.0f;
    float m_fParam1 = 0.0f;
    float m_fParam2 = 0.0f;
    uint8_t m_aLoopStart[4] = {};
    int8_t m_aLoopCount[4] = {};
    int32_t m_nUserId = -1;
    uint32_t m_dwState = 0;

private:
    // A new driver sound for record k of the prototype's sample k: -1 when it cannot be made.
    int MakeDriverSound(int k);
};
