#pragma once
// The lure's effects: the splash and ring where it lands, the ring and the V-wake
// while it rests or runs on the surface, the mud trail and debris of its hits, the
// bubbles around an underwater camera, its own sound while reeled, the two effects
// its script declares, and the rumble pulses of its impacts. One set per lure.
// While the lure is fished a small ambient school ("obj_fish_bank") turns up near it
// every so often, stays at a spawn point's edge and flees when the camera comes close.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/math/Vector.h"

class cFXBase;
class cModInput;
class cObjEntity;
class cObjFishBank;
class cObjFishingBait;

struct tLureFxSlot
{
    cFXBase* m_pFx = nullptr;       // owned
    uint8_t m_byFlag = 0;
    float m_fTimer = 0.0f;          // slot 4: trail time left; slot 6: time since the last bubble check
    cModInput* m_pInput = nullptr;  // not owned
    int32_t m_nProto = -1;
    int32_t m_nSource = -1;
};

class cLureFxs : public cRootObject
{
public:
    enum : int
    {
        SLOT_SPLASH = 0,
        SLOT_DIST = 1,
        SLOT_RING = 2,
        SLOT_WAKE = 3,
        SLOT_MUD = 4,
        SLOT_DEBRIS = 5,
        SLOT_BUBBLES = 6,
        SLOT_COUNT = 7,
        CUSTOM_COUNT = 2,
    };
    enum : int
    {
        SCHOOL_NONE = 0,
        SCHOOL_SHOWN = 1,
        SCHOOL_LEAVING = 2,
    };
    static constexpr float kHitColTime = 0.232284f;
    static constexpr float kHitVegTime = 0.24f;
    static constexpr float kHitWaterTime = 0.112852f;

    cLureFxs() = default;
    ~cLureFxs() override;
    cLureFxs(const cLureFxs&) = delete;
    cLureFxs& operator=(const cLureFxs&) = delete;

    // Opens every built-in resource once, so that a map's file list names them.
    static void DumpRes();

    void Init(cObjEntity* lure);
    void LoadSnd(const char* name);
    // Custom slots 0 and 1; a larger index changes nothing.
    void LoadFX(int slot, const char* fx, const char* sound);
    bool HasSound() const { return m_nSoundSource >= 0; }
    void Update(float dt);
    // The hit effects, the bubbles and the custom effects; queues the surface ones
    // for the late pass, over the drawn water.
    void Draw();
    static void DrawLast(intptr_t effects);
    void PlaySnd(float speed);
    void StopSnd();
    // Starts a custom effect at the position.
    void PlayFX(int kind, const tVect3& pos, float speed);
    void StopFX(int slot);
    void OnHitWater(const tVect3& pos, float speed);
    void OnHitTerrain(const tVect3& pos);
    void OnHitObject(const tVect3& pos);
    void OnHitVegetation();
    void OnTouchWater(const tVect3& pos);
    void OnWalkWater(const tVect3& pos, float heading);
    void OnUWBubbles(const tVect3& pos);
    void UpdateBubbles(float dt);
    // The ambient school: shown near a spawn point in front of the view, sent to hide.
    void FishBankUpdate(float dt);
    void FishBankSpawn();
    void FishBankRunToHide();
    void Release() { ClearFxs(); }
    void ClearFxs();

    tLureFxSlot m_aSlots[SLOT_COUNT];
    cObjFishingBait* m_pLure = nullptr;
    float m_fClock = 0.0f;
    float m_fLastColRumble = -60.0f;
    int32_t m_nSoundProto = -1;
    int32_t m_nSoundSource = -1;
    int32_t m_bSoundPlaying = 0;
    int32_t m_nCustomCount = 0;
    tLureFxSlot m_aCustom[CUSTOM_COUNT];
    float m_fSchoolTimer = 0.0f;
    int32_t m_nSchoolState = SCHOOL_NONE;
    cObjFishBank* m_pSchool = nullptr; // a server entity; null when it could not be made
    int32_t m_nSchoolId = -1;          // its slot, -1 when it was not added by Init

private:
    void LoadLureFx(int slot);
    // Whether the school is still the server's entity of its slot.
    bool HoldSchool();
    // The collision rumble rule of the ground and object hits.
    void CollisionRumble();
    float Speed() const;
};
