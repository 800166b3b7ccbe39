#pragma once
// A running effect: its identity, class, modifiers, bounds, state, life and
// placement, and the virtual interface through which holders and modifiers
// drive every effect class.
// - The holder writes pos and rot (and carrier) before Init and every Update.
// - The particle accessors answer addresses a modifier may write through; a
//   class without particles answers values shared by every such effect.
// - The effect owns its modifiers and deletes them when destroyed.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/fx/core/FXClassIds.h"

class cBoneStatic;
class cFont;
class cModBase;

enum : int32_t
{
    FXSTATE_PLAYING = 1,
    FXSTATE_STOPPED = 2,
    FXSTATE_PAUSED = 3,
    FXSTATE_FREEZED = 5,
    FXSTATE_REMOVE = 10,
};

enum : int32_t
{
    FXCMD_PLAY = 1,
    FXCMD_STOP = 2,
    FXCMD_PAUSE = 3,
    FXCMD_RESET = 4,
    FXCMD_FREEZE = 5,
};

class cFXBase
{
public:
    static constexpr int32_t kMaxMods = 8;

    cFXBase() = default;
    virtual ~cFXBase();
    cFXBase(const cFXBase&) = delete;
    cFXBase& operator=(const cFXBase&) = delete;

    // Picks the life; 0.
    virtual int32_t Init();
    // Deletes every modifier (their own Destroy is not called).
    virtual void Destroy();
    // 1 once finished, else 0; -1 when the class cannot run.
    virtual int32_t Update(float dt);
    virtual int32_t Draw();
    virtual void SendCmd(int32_t command);
    // The name, the state and the life, from (x, y) down; nothing without a font.
    virtual void DrawDebugInfo(float x, float y, cFont* font);
    virtual tVect3* GetParticlePos(int32_t i);
    virtual tVect3* GetParticleOldPos(int32_t i);
    virtual tVect3* GetParticleVel(int32_t i);
    virtual float* GetParticleSize(int32_t i);
    virtual float* GetParticleAge(int32_t i);
    virtual float* GetParticleLife(int32_t i);
    virtual float* GetParticleScale(int32_t i);
    virtual float* GetParticleRot(int32_t i);
    virtual uint32_t* GetParticleColor(int32_t i);
    virtual uint32_t* GetParticleFlip(int32_t i);
    virtual int32_t* GetParticleCount();
    virtual int32_t* GetMaxParticles();
    virtual float* GetBounce();
    virtual float* GetScatter();

    // lifeMin when both bounds agree, else a draw between them.
    void PickLife();
    // The start of a reset: stopped, with an empty box and no motion since the last frame.
    void ResetMotion();

    int32_t classId = CLASSID_CFXBASE;
    int32_t fxId = 0;
    char name[32] = {};
    cBoneStatic* carrier = nullptr;  // not owned: the bone that carries the effect
    int32_t modCount = 0;
    cModBase* mods[kMaxMods] = {};
    tVect3 boxMin = tVect3(-1.0f, -1.0f, -1.0f);
    tVect3 boxMax = tVect3(1.0f, 1.0f, 1.0f);
    int32_t state = FXSTATE_STOPPED;
    float life = 36000.0f;
    float age = 0.0f;
    int32_t autoStart = 1;
    int32_t removeOwner = 1;
    int32_t userFlag = 0;
    tVect3 pos = g_vZero;
    tVect3 rot = g_vZero;  // degrees
    float lastDt = 0.0f;
    tVect3 prevPos = g_vZero;
    tVect3 prevRot = g_vZero;
    float lifeMin = 36000.0f;
    float lifeMax = 36000.0f;
    int32_t loops = 1;
};

// The motion settings the effects of model pieces share: the friction and its
// mode (FXFrictionK), whether a piece collides with the level, and the bounce and
// scatter of a hit (FXBounce).
struct tFXMotion
{
    float friction = 0.0f;
    int32_t frictionMode = 0;
    int32_t collision = 0;
    float bounce = 1.0f;
    float scatter = 0.0f;
};

// In an effect class among its public members: the slots every class fills,
// from Init to Destroy, the step, the draw, the commands and the debug lines.
#define DECLARE_FX_CLASS_SLOTS()            \
    int32_t Init() override;                \
    void Destroy() override;                \
    int32_t Update(float dt) override;      \
    int32_t Draw() override;                \
    void SendCmd(int32_t command) override; \
    void DrawDebugInfo(float x, float y, cFont* font) override;

// The text and ARGB colour that debug output shows for a state; another value
// has an empty text in white.
const char* FXStateText(int32_t state, uint32_t* colour);
