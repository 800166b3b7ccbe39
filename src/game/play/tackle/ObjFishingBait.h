#pragma once
// The lure at the end of the line: it hangs on the rod, flies with a cast, floats
// and swims on a small body that blended forces steer, registers with the AI manager
// while it is in the water, and follows a fish's hook tag once one bites.

#include <cstdint>
#include <typeinfo>

#include "game/play/fish/FishLure.h"
#include "game/play/tackle/ObjDynaItem.h"
#include "game/play/tackle/TackleAngler.h"

class cBSMBait;
class cDynaSkeleton;
class cPhysBase;
class cBoneStatic;
class cLureFxs;
class cObjBaseFish;

enum eLureState : uint8_t
{
    LURESTATE_STAY = 0,    // on the rod or out of play
    LURESTATE_LAUNCH = 1,  // flying on the line
    LURESTATE_WATER = 2,   // in the water, driven by forces
    LURESTATE_BITE = 3,    // held by a fish
};

struct tLureForce
{
    tVect3 m_vForce;    // set for the coming step
    tVect3 m_vApplied;  // applied at the last step
};

struct tLureHook
{
    tVect3 m_vOffset;          // the eye in the reference bone's frame
    cBoneStatic* m_pEyeBone;
    cBoneStatic* m_pRefBone;
    cPhysBase* m_pFixedEnd;    // the link's particle pinned to the lure
    cPhysBase* m_pFreeEnd;     // the dangling end
};

struct tLureFxDef
{
    char* m_szFx;
    char* m_szFxSound;
    uint8_t m_nFxPos;
    uint8_t m_bAboveWaterOnly;
};

// Final: the AI manager tells a lure from the entity that may have taken its slot by its exact type.
class cObjFishingBait final : public cObjDynaItem, public cFishLure
{
    DECLARE_ENTITY_CLASS()
public:
    // The entity kind byte the lure is told from other entities by.
    static constexpr uint8_t GAME_CLASS = 20;
    // The skin a lure without a usable lure item spawns with.
    static constexpr const char* DEFAULT_SKIN = "Objects/items/lure/f/f_S.skin";
    static constexpr float WATER_NOTICE_DELAY = 2.0f;

    // Mask bits of SetForce and m_nForceMask.
    enum eForce : uint32_t { FORCE_IDLE = 1, FORCE_DIVE = 2, FORCE_SWIM = 4, FORCE_LINE = 8 };
    enum eChannel { CHANNEL_IDLE, CHANNEL_DIVE, CHANNEL_SWIM, CHANNEL_LINE, CHANNELS };

    cObjFishingBait();
    ~cObjFishingBait() override;

    DECLARE_ENTITY_TEARDOWN()
    void Update(float dt) override;
    void Spawn() override;
    void CheckPhysics() override;
    void Activate(int on) override;
    void ForceDeactivate() override;
    // Nothing during the level's secondary passes; else the lure, then its effects.
    void Draw() override;
    // The forces, speed and heading as darts; only with a body.
    void DrawDebug() override;
    // The half size widened by 0.001 on every side, around the position.
    void UpdateAABB() override;

    // The lure item's variant becomes the lure's model and length; -2 when the index
    // names no lure item or its variant no model.
    int UseLureGameItem(int item);
    void RodMount(cObjEntity* rod, uint8_t mounted);
    void SetLureState(uint8_t state);
    void Reset();
    bool IsInWater() const { return m_nLureState == LURESTATE_WATER; }

    // What the AI manager's lure record takes.
    float GetLureLen() const override { return m_fLureLen; }
    uint8_t GetLureAiType() const override;
    int GetLureItemIndex() const override;
    cObjEntity* LureEntity() override { return this; }
    const tVect3& LurePos() const override { return m_vPos; }
    bool LureBitten() const override { return m_nLureState == LURESTATE_BITE; }

    // Water physics.
    void CreatePhysObject(bool create);
    void SetForce(uint32_t mask, float x, float y, float z);
    void SetOrientation(float y, float z);
    void ApplyForce(float dt);
    float GetPosZSpd();
    static void OnCollision(void* lure, void* other);
    void UpdateMovingBushes();
    void OnTouchBush();

    // The hooks: links of the model's particle skeleton, one end pinned to the body.
    void InitHooks();
    void UpdateHooks();
    void ActivatePhysicsControl(int on);

    // A fish takes the lure, or (null) lets it go.
    void Bite(cObjBaseFish* fish) override;
    void UpdateBiteState();

    // What the body-state machine's script sets.
    void SetBehaviour(cBSMBait* machine) { m_pBSM = machine; }
    void SetMass(float mass) { m_fMass = mass; }
    void SetArchimedic(float coefficient) { m_fArchimedes = coefficient; }
    void SetForceOrientCoef(float coefficient) { m_fForceOrientCoef = coefficient; }
    void SetForceOrientClamp(float clamp) { m_fForceOrientClamp = clamp; }
    float GetSpeed() const { return m_fSpeed; }
    // The line channel's force per 1/60 s.
    float GetLineForce() const;
    void LoadSound(const char* name);
    // Slots 0 and 1; aboveWaterOnly 1 plays the effect only above the water.
    void LoadFX(int slot, const char* fx, const char* sound, int position, int aboveWaterOnly);
    void PlayFX(int slot);
    // Where the slot's effect plays now: false for another slot, for an above-water
    // effect while the camera is under water, and when its bone is missing.
    bool GetFxPos(int slot, tVect3* out);

    // The HUD's lure view: its size is the lure's length; it draws the lure with its
    // hooks placed.
    float GetLureSize() const { return m_fLureLen; }
    void HUD_Draw();
    // Where the line pulls: the "line" bone, or the lure itself without one.
    tVect3 LinePoint();

    float m_fForceOrientCoef = 1.0f;
    float m_fForceOrientClamp = 0.4f;
    // Defined from the start: an entity is placed (its box made) before its spawn, and a
    // track position that is not a number would never take a move, so every cast would
    // throw along one.
    tVect3 m_vHalfSize = g_vZero;
    tLureForce m_aForces[CHANNELS] = {};
    tLureHook m_aHooks[3] = {};
    tVect3 m_vTrackPos = g_vZero;
    tVect3 m_vTrackMove = g_vZero;
    // The game time the last recorded step took, and the time since it: a step of many
    // short ticks is not a step of one. Not saved.
    float m_fTrackMoveTime = 0.0f;
    float m_fTrackTime = 0.0f;
    tVect3 m_vDir = g_vAxisZ;
    tVect3 m_vDesiredDir = g_vAxisZ;
    tVect3 m_vPrevPos = g_vZero;
    // m_vPrevPos is the position at the previous update, which was an active one.
    int32_t m_bPrevPosValid = 0;
    float m_fSpeed = 0.0f;
    float m_fDeltaTime = 0.0f;
    float m_fMass = 0.05f;
    float m_fArchimedes = 1.0f;
    float m_fScale = 1.0f;
    float m_fFwdSpeed = 0.0f;
    float m_mHeading[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    int32_t m_bFwdSpeedValid = 0;
    int32_t m_bHeadingValid = 0;
    int32_t m_nHooks = 0;
    cBoneStatic* m_pLineBone = nullptr;
    cBoneStatic* m_pCenterBone = nullptr;
    cBoneStatic* m_pBackBone = nullptr;
    cBoneStatic* m_pCenterBone1 = nullptr;
    cObjEntity* m_pRod = nullptr;
    cObjBaseFish* m_pBiteFish = nullptr;
    int32_t m_nHookTag = -1;
    uint8_t m_nForceMask = 0;
    uint8_t m_bMounted = 0;
    uint8_t m_nLureState = LURESTATE_STAY;
    float m_fWaterTimer = -1.0f;
    int32_t m_bWaterPending = 0;
    float m_fLureLen = 0.05f;
    char* m_szSound = nullptr;
    tLureFxDef m_aFxDefs[2] = {};
    cLureFxs* m_pFxs = nullptr;   // owned
    cBSMBait* m_pBSM = nullptr;   // not owned

    // The owner when it is an angler, else null.
    cTackleAngler* Angler() const override;

private:
    // The last parent's cross cast to the angler, kept with the parent's type: the same
    // object of the same class always casts to the same answer.
    mutable const cObjEntity* m_pAnglerOf = nullptr;
    mutable const std::type_info* m_pAnglerOfType = nullptr;
    mutable cTackleAngler* m_pAngler = nullptr;

    int OwnerClient() const;
    void UpdateLureStates();
    void UpdateLaunchState();
    cDynaSkeleton* DynaSkeleton() const;
    // The third row of the model's rotation; +Z without a model.
    tVect3 ModelForward() const;
    // The yaw of the model, once per update.
    const float* Heading();
    void SetChannel(int channel, float x, float y, float z, float scale);
};

