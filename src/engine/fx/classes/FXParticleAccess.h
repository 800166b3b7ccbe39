#pragma once
// The particle accessors both particle systems answer alike, over the members
// they name alike (particles with pos, oldPos, vel, age, life, scale and color;
// count, maxParticles, bounce and scatter). The members stay in the system; the
// emitter's shape is one record in each.

#include <cstdint>

#include "engine/fx/FXBase.h"

// What both particle systems share of their particles' start and motion.
struct tFXEmitShape
{
    tVect3 shapeBox = g_vZero;
    float sphereRadius = 0.0f, sphereThickness = 0.0f;
    tVect3 velBoxCenter = g_vZero, velBoxSpread = g_vZero;
    float coneAngle = 0.0f, coneSpeedMin = 0.0f, coneSpeedMax = 0.0f, coneOffset = 0.0f;
};

template <typename tSystem>
class cFXParticleAccess : public cFXBase
{
public:
    tVect3* GetParticlePos(int32_t i) override { return &Self().particles[i].pos; }
    tVect3* GetParticleOldPos(int32_t i) override { return &Self().particles[i].oldPos; }
    tVect3* GetParticleVel(int32_t i) override { return &Self().particles[i].vel; }
    float* GetParticleAge(int32_t i) override { return &Self().particles[i].age; }
    float* GetParticleLife(int32_t i) override { return &Self().particles[i].life; }
    float* GetParticleScale(int32_t i) override { return &Self().particles[i].scale; }
    uint32_t* GetParticleColor(int32_t i) override { return &Self().particles[i].color; }
    int32_t* GetParticleCount() override { return &Self().count; }
    int32_t* GetMaxParticles() override { return &Self().maxParticles; }
    float* GetBounce() override { return &Self().bounce; }
    float* GetScatter() override { return &Self().scatter; }

private:
    tSystem& Self() { return static_cast<tSystem&>(*this); }
};
