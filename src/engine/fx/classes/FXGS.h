#pragma once
// Model particles: the emitter of the sprite particle system throwing small
// model instances, each with its own orientation, spin and animation, taken
// from a pool of idle instances the effect keeps.
// - Live particles fill slots 0..count-1 in birth order; removal keeps it.
// - An instance belongs to one live particle or to the pool; the pool holds
//   at most maxParticles and destroys what comes back to it full.
// - Emission modifiers are not consulted: a model particle has no generation
//   they could replace.

#include <cstdint>

#include "engine/fx/FXBase.h"
#include "engine/fx/classes/FXParticleAccess.h"
#include "engine/fx/core/KeyArrayEx.h"

class cModel;

struct tModelParticle
{
    tVect3 pos;
    tVect3 rot;
    tVect3 vel;
    tVect3 spin;
    tVect3 size;
    float age;
    float life;
    float scale;
    cModel* model;
    uint8_t restCount;
    uint32_t color;
    tVect3 oldPos;
};

enum : uint32_t
{
    GSFLAG_BURST = 0x2,
    GSFLAG_NOMODELS = 0x4,
    GSFLAG_SIZELOOP = 0x8,
    GSFLAG_COLORLOOP = 0x10,
};

enum : int32_t
{
    GSROT_ALL = 1,
    GSROT_X = 0x2,
    GSROT_Y = 0x4,
    GSROT_Z = 0x8,
    GSROT_FACEMOTION = 0x10,
};

inline constexpr int32_t kGSMaxModels = 8;

// Starts the named animation on part 0 of a model from its start; the
// animation layer, which plays part animations, registers it. Without it
// models do not animate.
using tFXStartAnim = void (*)(cModel* model, const char* anim);
void FXSetStartAnim(tFXStartAnim hook);

class cFXGS : public cFXParticleAccess<cFXGS>, public tFXMotion
{
public:
    cFXGS() { classId = CLASSID_CFXGS; }
    ~cFXGS() override;

    DECLARE_FX_CLASS_SLOTS()

    void AutoGenerate(float dt);
    void GenerateParticles(int32_t n, float span);
    void GenerateOneParticle(int32_t i, float frac);
    void UpdateOneParticle(int32_t i, float dt);
    void UpdateParticles(float dt)
    {
        for (int32_t i = 0; i < count; ++i)
            UpdateOneParticle(i, dt);
    }
    void DeleteParticle(tModelParticle* p);
    // An idle instance of exactly that name from the pool, else a new one.
    cModel* FXGetModel(const char* modelName);
    // Into the pool, or destroyed when the pool is full.
    void FXRemoveModel(cModel* model);
    // Replaces the model names with the non-empty ones given, at most eight.
    void SetModels(const char* const* names, int32_t n);
    void SetAnimation(const char* anim);

    uint32_t flags = GSFLAG_BURST;
    float emitAge = 0.0f;
    tVect3 emitPos = g_vZero;
    tVect3 emitRot = g_vZero;
    int32_t count = 0;
    tModelParticle* particles = nullptr;
    int32_t modelCount = 0;
    float light = 1.0f;
    int32_t maxParticles = 16;
    int32_t space = 0;
    char* modelNames[kGSMaxModels] = {};
    char* animName = nullptr;
    tVect3 gForce = g_vZero;
    int32_t fullPolicy = 0;
    int32_t burstMin = 0;
    int32_t burstMax = 0;
    float burstSpan = 0.0f;
    cKeyArrayEx debit{ 1 };
    cKeyArrayEx lifeRange{ 2 };
    int32_t shapeType = 0;
    int32_t velType = 0;
    tFXEmitShape emitShape;
    cKeyArrayEx velMul{ 1 };
    float velInherit = 0.0f;
    float spinRandom = 0.0f;
    float spinFollow = 1.0f;
    float spinDamping = 0.0f;
    cKeyArrayEx scaleRange{ 2 };
    int32_t rotMode = 0;
    cKeyArrayEx sizeKeys{ 3 };
    cKeyArrayEx colorKeys{ 4 };
    float baseColor[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    int32_t lighting = 0;
    int32_t poolCount = 0;
    int32_t poolSize = 0;
    cModel** pool = nullptr;

private:
    // Takes the particle out, moving the later ones down.
    void RemoveAt(int32_t i);
    void Collide(tModelParticle& p);
    // The particle's model placed, animated and its box into the effect's.
    void PlaceModel(tModelParticle& p, float dt);
};

// The angles in degrees that turn +Z of a rotation's frame along the
// direction u (a unit vector) while keeping its roll about that axis.
tVect3 FXFaceMotion(const tVect3& angles, const tVect3& u);
