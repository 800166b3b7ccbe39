#pragma once
// Process-wide state of the game application that its host frame and its frame
// drawing share.

#include <cstdint>

// Per-second statistics of the host frame.
struct tFrameStats
{
    int32_t m_nFrame;
    int32_t m_nFramesInSecond;
    int32_t m_nTriangles;
    float m_fSecond;
    float m_fTotal;
    float m_fDraw, m_fGame, m_fWait, m_fSound, m_fInput;
};
extern tFrameStats g_FrameStats;

// The start-frame counter and the Print Screen latch of the frame drawing back to 0.
void ResetFrameDrawing();
