#pragma once
// The records of the sound manager's two pools, in the state a pool entry has
// before a sound takes it: the source pool (cSource) and the sample-record
// pool (cSource::cSample). Stand-in until sources play: the records are kept,
// handed out and reset, and nothing reads them yet.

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
        STATE_PLAYING = 1u << 22,
        STATE_RUNNING = 1u << 23,
        STATE_WAITING = 1u << 24,
        STATE_STOPPED = 1u << 25,
        STATE_PAUSED = 1u << 26,
        STATE_DISPOSABLE = 1u << 27,
        STATE_IN_USE = 1u << 28,
    };

    // One playing sample of a source: a driver sound and its fade.
    class cSample
    {
    public:
        // Bits of the flags word above the priority (bits 0 to 15).
        enum eFlags : uint32_t
        {
            FLAG_IN_USE = 1u << 24,
        };

        int32_t m_nHandle = -1;
        float m_fFade = 1.0f;
        float m_fStartTime = 0.0f;
        float m_fFadeDuration = 0.0f;
        float m_fFadeTime = 0.0f;
        float m_fSavedPosition = 0.0f;
        uint32_t m_dwFlags = 0;
        tSoundRandomState* m_pRandom = nullptr;
    };

    int GetType() override { return KIND_SOURCE; }

    cSample* m_pSamples[8] = {};
    cSound* m_pSound = nullptr;
    float m_fDistance = -1.0f;
    int32_t m_nOcclusion = 0;   // hundredths of a dB
    int32_t m_nExclusion = 0;
    int32_t m_nObstruction = 0;
    int32_t m_bOcclusionChanged = 0;
    float m_fWaitTimer = 0.0f;
    float m_fWaitLength = 0.0f;
    float m_fEndTime = 0.0f;
    float m_fAge = 0.0f;
    float m_fPauseTime = 0.0f;
    float m_fParam1 = 0.0f;
    float m_fParam2 = 0.0f;
    uint8_t m_aLoopStart[4] = {};
    int8_t m_aLoopCount[4] = {};
    int32_t m_nUserId = -1;
    uint32_t m_dwState = 0;
};
