#pragma once
// Sprite particles: an emitter that bursts and streams particles into a fixed
// container, moves them under gravity, wind, friction, modifier forces and the
// level, and reads their size, spin and colour from keys over their lives.
// - Init allocates the container; Update and Draw answer -1 without it.
// - Live particles fill slots 0..count-1; a removed one takes the last record,
//   so the order is not kept.
// - Derived classes keep per-particle objects in extra and release them in
//   DeleteOneParticle, which every particle leaving the container passes.

#include <cmath>
#include <cstdint>

#include "engine/fx/FXBase.h"
#include "engine/fx/classes/FXParticleAccess.h"
#include "engine/fx/core/KeyArrayEx.h"

struct tRayHit;
class cObjEntity;

struct tParticle
{
    tVect3 pos;
    tVect3 vel;
    float size;
    float age;
    float life;
    float scale;
    float rot;
    uint32_t flip;
    uint32_t color;
    tVect3 oldPos;
    void* extra;
    // The sprite's turn for the rotation turnRot (cRender::PointSpriteTurn), kept while rot
    // stays there: most particles never spin.
    float turnRot = NAN;
    float turnCos = 0.0f;
    float turnSin = 0.0f;
};

enum : uint32_t
{
    PSFLAG_BURST = 0x1,
    PSFLAG_ROTATION = 0x2,
    PSFLAG_ANIMLOOP = 0x4,
    PSFLAG_ANIMSECONDS = 0x8,
    PSFLAG_SIZELOOP = 0x10,
    PSFLAG_COLORLOOP = 0x20,
};

// A field of the emitter's flags: its shift and width in bits.
struct tPSField
{
    uint32_t shift;
    uint32_t bits;
    uint32_t Mask() const { return ((1u << bits) - 1u) << shift; }
    uint32_t Get(uint32_t flags) const { return (flags & Mask()) >> shift; }
    void Set(uint32_t& flags, uint32_t value) const { flags = (flags & ~Mask()) | ((value << shift) & Mask()); }
};

inline constexpr tPSField kPSLighting = { 6, 2 };
inline constexpr tPSField kPSSpace = { 8, 2 };
inline constexpr tPSField kPSPolicy = { 10, 3 };
inline constexpr tPSField kPSVelType = { 13, 3 };
inline constexpr tPSField kPSShapeType = { 16, 3 };
inline constexpr tPSField kPSFlips = { 19, 3 };
inline constexpr tPSField kPSFriction = { 22, 3 };
inline constexpr tPSField kPSCollision = { 25, 3 };
inline constexpr tPSField kPSType = { 28, 3 };

// The container sizes a definition may ask for.
inline constexpr int32_t kPSMinParticles = 1;
inline constexpr int32_t kPSMaxParticles = 4096;

// Which model kind an entity hit by a particle carries (cModel::GetModelType):
// 0 for an entity without a model, else 1 with the kind in type. Particles pass
// through entities whose model is not a brush model (2) and bounce off the
// rest. The animation layer, which sees the entities, registers the answer;
// without it every entity hit bounces.
using tFXEntityModelType = int32_t (*)(const cObjEntity* entity, int32_t* type);
void FXSetEntityModelType(tFXEntityModelType hook);

// The level's ray test as the particles use it: 1 a hit with its record
// filled, -1 the start lies in solid, 0 no hit; any other answer of the level
// is no hit. The record is zeroed first.
int32_t FXRayHit(const tVect3& start, const tVect3& dir, float length, tRayHit* hit, uint32_t mask);
// The same along a move from `from` to `to`.
int32_t FXMoveHit(const tVect3& from, const tVect3& to, tRayHit* hit, uint32_t mask);

// A draw between the two values a range's keys give at t; both are `fallback` where the keys give none.
float FXDrawRange(const cKeyArrayEx& range, float t, float fallback);

// The start point and velocity of a particle by shape and velocity type, the
// draws in their fixed order; extended adds the ring shape and the radial
// velocity away from the centre.
void FXEmitStart(const tFXEmitShape& shape, uint32_t shapeType, uint32_t velType, const tVect3& base, const float* m44,
                 const tVect3& centre, bool extended, tVect3* p, tVect3* v);
// The friction coefficient of the mode (k, k squared, k cubed), at most 1/dt.
float FXFrictionK(uint32_t mode, float friction, float dt);
// Whether a hit bounces: all but entities whose model is not a brush model.
bool FXHitBounces(const tRayHit& hit);
// Reflects the velocity off the normal and scatters its direction, keeping its speed.
void FXBounce(tVect3& vel, const tVect3& n, float bounce, float scatter);
// The lighting factor of a reset, at least 0.2: ambient (1), ambient then the
// ground below (2), else 1.
float FXProbeLight(uint32_t mode, const tVect3& pos);

// What the step of every particle shares in one update of a system.
struct tPSStep
{
    float dt, k;
    tVect3 accel;
    bool collide;
    float factor;
};

class cFXPS : public cFXParticleAccess<cFXPS>
{
public:
    cFXPS();
    ~cFXPS() override;

    DECLARE_FX_CLASS_SLOTS()
    float* GetParticleSize(int32_t i) override { return &particles[i].size; }
    float* GetParticleRot(int32_t i) override { return &particles[i].rot; }
    uint32_t* GetParticleFlip(int32_t i) override { return &particles[i].flip; }

    virtual void AutoGenerate(float dt);
    virtual void GenerateParticles(int32_t n, float span);
    virtual void GenerateOneParticle(int32_t i, float frac);
    virtual void UpdateOneParticle(int32_t i, float dt);
    // Every particle's step of an update.
    void UpdateParticles(float dt);
    virtual void DeleteOneParticle(int32_t i) {}

    bool IsLocal() const { return kPSSpace.Get(flags) == 1; }

    uint32_t flags = PSFLAG_BURST | PSFLAG_ANIMLOOP;
    uint32_t colorUse = 3;
    float emitAge = 0.0f;
    tVect3 emitPos = g_vZero;
    tVect3 emitRot = g_vZero;
    int32_t count = 0;
    tParticle* particles = nullptr;
    float light = 1.0f;
    int32_t shaderIndex = -1;
    int32_t maxParticles = 16;
    tVect3 gForce = g_vZero;
    float windScale = 0.0f;
    float friction = 0.0f;
    float bounce = 1.0f;
    float scatter = 0.0f;
    int32_t burstMin = 0;
    int32_t burstMax = 0;
    float burstSpan = 0.0f;
    cKeyArrayEx debit{ 1 };
    cKeyArrayEx lifeRange{ 2 };
    tFXEmitShape emitShape;
    cKeyArrayEx velMul{ 1 };
    float velInherit = 0.0f;
    cKeyArrayEx scaleRange{ 2 };
    float rotMin = 0.0f;
    float rotMax = 0.0f;
    cKeyArrayEx rotAdd{ 1 };
    cKeyArrayEx sizeKeys{ 1 };
    cKeyArrayEx colorKeys{ 4 };
    float baseColor[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    char shaderName[32] = {};
    cKeyArrayEx rectKeys{ 4 };

protected:
    // Takes the particle out: its release hook, then the last record in its place.
    void RemoveParticle(int32_t i);
    // The level collision of a particle's last step.
    void Collide(tParticle& p);
    tPSStep MakeStep(float dt) const;
    // One particle's step, growing the box lo..hi by it.
    void StepParticle(int32_t i, const tPSStep& s, tVect3& lo, tVect3& hi);
};

// v times the rotation part of a row-vector matrix of 16 floats.
tVect3 FXRotate(const tVect3& v, const float* m44);
// The point v times the matrix, translation included.
tVect3 FXTransform(const tVect3& v, const float* m44);
// The mean of the red, green and blue bytes of an ARGB word, 0..1.
float FXColourLight(uint32_t argb);
