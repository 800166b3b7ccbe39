#pragma once
// Rain drawn with two of the renderer's particle tanks, simulated here by writing
// the tanks' streams directly: drop rings that widen and fade on the water in a
// square in front of the camera, and streaks falling past the camera. A ripple
// system of one tank starts rings from a list of pending ripples.
// - A particle's life is its colour's alpha. Each update fades every particle by a
//   whole number of alpha steps and carries the fraction, so the fade does not
//   depend on the update rate.
// - Particles keep their slots: a dead one (alpha 0, a streak parked far below) is
//   respawned in place, never allocated.
// - After raining ends the particles out go on for a run-out time, then updating
//   and drawing stop.
// - A tank the renderer does not give is skipped.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cRenderParticleTank;

// The integer alpha steps of this update, the fraction carried in remainder.
int FadeSteps(float dt, float fade, float& remainder);

class cRainFX
{
public:
    static constexpr float RUN_OUT_TIME = 3.0f;

    cRainFX(const char* dropShader, int dropCount, const char* streakShader, int streakCount);
    virtual ~cRainFX();
    cRainFX(const cRainFX&) = delete;
    cRainFX& operator=(const cRainFX&) = delete;

    virtual void Update(float) {}
    virtual void Draw() {}

    void SetRaining(int on);
    bool Running() const { return m_bRaining || m_fRunOut > 0.0f; }

    float m_fShelterX = 0.0f;
    float m_fShelterZ = 0.0f;
    float m_fShelterRadiusSq = 0.0f;
    int32_t m_bShelter = 0;
    tVect3 m_vCenter{};
    tVect3 m_vHalfExtent{ 15.0f, 0.0f, 15.0f };
    float m_fGrowth = 0.3f;
    float m_fFade = 1.0f;
    int32_t m_nDropShader = -1;
    int32_t m_nDropCapacity = 0;
    int32_t m_nDropLimit = 0;
    int32_t m_nDropsAlive = 0;
    float m_fFadeRemainder = 0.0f;
    int32_t m_nStreakCapacity = 0;
    int32_t m_nStreakLimit = 0;
    int32_t m_nStreaksAlive = 0;
    int32_t m_nStreakShader = -1;
    int32_t m_bRaining = 0;
    float m_fRunOut = RUN_OUT_TIME;
};

class cRainFX_All : public cRainFX
{
public:
    cRainFX_All(const char* dropShader, int dropCount, const char* streakShader, int streakCount);
    ~cRainFX_All() override;

    void Update(float dt) override;
    void Draw() override;

    // The tank set up with every particle white at alpha 15; -1 without a renderer.
    static void CreatePTank(int32_t* tank, int count);
    static void DeletePTank(int32_t* tank);
    static void DrawPTank(const int32_t* tank, int shader);

    int32_t m_nDropTank = -1;
    int32_t m_nStreakTank = -1;

private:
    void UpdateDrops(cRenderParticleTank* tank, float dt);
    void UpdateStreaks(cRenderParticleTank* tank, float dt);
};

cRainFX* CreateRainFX(const char* dropShader, int dropCount, const char* streakShader, int streakCount);
void DeleteRainFX(cRainFX** rain);

class cRippleFX
{
public:
    static constexpr int MAX_PENDING = 64;

    explicit cRippleFX(const char* shader);
    virtual ~cRippleFX();
    cRippleFX(const cRippleFX&) = delete;
    cRippleFX& operator=(const cRippleFX&) = delete;

    virtual void Update(float) {}
    virtual void Draw() {}

    // A full list ignores the ripple.
    void AddParticle(const tVect3& position, float size);

    tVect3 m_avPending[MAX_PENDING];
    float m_afPendingSize[MAX_PENDING] = {};
    int32_t m_nPending = 0;
    float m_fGrowth = 0.3f;
    float m_fFade = 1.0f;
    int32_t m_nShader = -1;
    float m_fFadeRemainder = 0.0f;
};

class cRippleFX_All : public cRippleFX
{
public:
    static constexpr int PARTICLES = 64;

    explicit cRippleFX_All(const char* shader);
    ~cRippleFX_All() override;

    void Update(float dt) override;
    void Draw() override;

    int32_t m_nTank = -1;
};

cRippleFX* CreateRippleFX(const char* shader);
void DeleteRippleFX(cRippleFX** ripples);
