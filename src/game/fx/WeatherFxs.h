#pragma once
// The time controller's three weather and water effects: the rain with its bursts
// and thunder, the camera's drops under water, the light rays under water.
// Stand-ins until the game effects land: they keep their state (name, running,
// paused, burst, thunder, the drop constraint, the rays' intensity) and draw
// nothing, so that the controller's use of them shows.

#include <string>

// The rain's drop system: no drop shows inside the constraint circle.
struct tRainDrops
{
    int m_bConstraint = 0;
    float m_fCenterX = 0.0f;
    float m_fCenterZ = 0.0f;
    float m_fRadiusSq = 0.0f;
};

class cRainFx
{
public:
    void Init(const char* effectName) { m_Name = effectName ? effectName : ""; }
    void Start() { m_bRunning = 1; }
    void Stop() { m_bRunning = 0; }
    void Pause() { m_bPaused = 1; }
    void Resume() { m_bPaused = 0; }
    void Burst(float duration, float strength)
    {
        m_fBurstTime = duration;
        m_fBurstStrength = strength;
    }
    void Thunder() { ++m_nThunders; }
    void Update(float dt) { m_fUpdated += dt; }
    void Draw() { ++m_nDraws; }
    // Null while the effect has no drop system; the stand-in always has one.
    tRainDrops* GetDrops() { return &m_Drops; }

    std::string m_Name;
    int m_bRunning = 0;
    int m_bPaused = 0;
    float m_fBurstTime = 0.0f;
    float m_fBurstStrength = 0.0f;
    int m_nThunders = 0;
    float m_fUpdated = 0.0f;
    int m_nDraws = 0;
    tRainDrops m_Drops;
};

class cCameraRainFx
{
public:
    void Init(const char* effectName) { m_Name = effectName ? effectName : ""; }
    void Start() { m_bRunning = 1; }
    void Pause() { m_bPaused = 1; }
    void Resume() { m_bPaused = 0; }
    void Update(float dt) { m_fUpdated += dt; }
    void Draw() { ++m_nDraws; }

    std::string m_Name;
    int m_bRunning = 0;
    int m_bPaused = 0;
    float m_fUpdated = 0.0f;
    int m_nDraws = 0;
};

class cCameraRaysFx
{
public:
    void Init() { m_bInitialised = 1; }
    void Update(float dt) { m_fUpdated += dt; }
    void Draw() { ++m_nDraws; }

    int m_bInitialised = 0;
    int m_bActive = 0;
    float m_fIntensity = 0.0f; // 0..1
    float m_fUpdated = 0.0f;
    int m_nDraws = 0;
};
