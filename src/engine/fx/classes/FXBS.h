#pragma once
// A pushed set of pieces: model instances handed over by game code, pushed
// out from the effect's place or along its forward axis, then falling with a
// weight that grows with their size, tumbling, bouncing off the level until
// they rest, and fading over the last seconds of the life.
// - Without a set (a script alone makes none) Update and Draw answer -1.
// - The effect owns the instances it was given.

#include <cstdint>

#include "engine/fx/FXBase.h"

class cModel;

struct tBSParticle
{
    tVect3 pos;
    tVect3 rot;  // degrees
    tVect3 vel;
    tVect3 spin;
    tVect3 prevPos;
    int32_t bounces;  // moves while above 0
    cModel* model;
    uint32_t color;
    float mass;
};

class cFXBS : public cFXBase, public tFXMotion
{
public:
    cFXBS() { classId = CLASSID_CFXBS; }
    ~cFXBS() override;

    DECLARE_FX_CLASS_SLOTS()

    // The pieces, one per instance (null entries hold none); a set already held
    // is released first.
    void SetParticles(int32_t n, cModel* const* models);
    void Push();
    void Push(int32_t mode, float force, float radius);
    void PushDir();
    void UpdateOneParticle(tBSParticle& p, float dt);

    int32_t count = 0;
    tBSParticle* particles = nullptr;
    float light = 1.0f;
    int32_t pushMode = 0;
    float pushForce = 0.0f;
    float pushRadius = 1.0f;
    float massScale = 1000.0f;
    float fadeTime = 0.0f;
    float spread = 0.0f;
    int32_t lighting = 0;

private:
    void Collide(tBSParticle& p);
};
