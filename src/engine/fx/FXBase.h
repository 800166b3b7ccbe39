#pragma once
// A running effect. Stand-in until the effects land: it keeps its owner, its
// place, its play state and its bounds, and a command only changes the state.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cFXBase
{
public:
    enum eState : int32_t
    {
        STATE_PLAYING = 1,
        STATE_STOPPED = 2,
        STATE_PAUSED = 3,
    };
    enum eCommand : int32_t
    {
        CMD_PLAY = 1,
        CMD_STOP = 2,
        CMD_RESET = 4,
    };

    cFXBase() = default;
    virtual ~cFXBase() = default;
    cFXBase(const cFXBase&) = delete;
    cFXBase& operator=(const cFXBase&) = delete;

    virtual void Init() {}
    virtual void Update(float elapsed) {}
    virtual void Draw() {}
    // Play and stop set the state; a reset leaves it.
    virtual void SendCmd(int command)
    {
        if (command == CMD_PLAY)
            m_nState = STATE_PLAYING;
        else if (command == CMD_STOP)
            m_nState = STATE_STOPPED;
    }

    void* m_pOwner = nullptr;  // not owned: the bone or entity the effect follows
    tVect3 m_vPos = g_vZero;
    tVect3 m_vAngles = g_vZero;
    int32_t m_nState = STATE_STOPPED;
    tVect3 m_vBoundMin = g_vZero;
    tVect3 m_vBoundMax = g_vZero;
};
