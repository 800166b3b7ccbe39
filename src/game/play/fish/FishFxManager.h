#pragma once
// The effects of a fighting or jumping fish: the splash and thrashing sound of a
// hooked fish just below the surface, the ring where a fish touches it, the
// distortion and fight sounds of an underwater fight seen from under water, and
// the splashes, rings, bubbles and sounds where a jumping fish crosses the surface.
// - cFishFxs is one set of effects bound to one fish.
// - cFishFxManager owns the one set from EnterGame to LeaveGame, binds it to the
//   fish being fought, follows up to four jumps, is updated once per server tick and
//   drawn late in the frame through the time controller's late draw list (one entry
//   pending at a time).

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/math/Vector.h"
#include "game/base/core/BaseManager.h"

class cFXBase;
class cModInput;
class cModelPart;
class cObjBaseFish;
class cObjEntity;

struct tFishFxSlot
{
    cFXBase* m_pFx = nullptr;       // owned
    uint8_t m_byTrigger = 0;        // slot 0: thrash sound due; slot 4: low nibble count, high nibble wait
    float m_fTimer = 0.0f;          // slot 0: thrash time; slot 4: animation phase seen last
    int32_t m_nProto = -1;
    int32_t m_nSource = -1;
    cModInput* m_pInput = nullptr;  // not owned
};

class cFishFxs : public cRootObject
{
public:
    enum : int
    {
        SLOT_SPLASH = 0,
        SLOT_JPSPLASH = 1,
        SLOT_JPDIST = 2,
        SLOT_WTDIST = 3,
        SLOT_DISTORT = 4,
        SLOT_JPBUBBLE = 5,
        SLOT_JPBUBBLE2 = 6,
        SLOT_COUNT = 7,
    };
    static constexpr float kSurfaceBand = 0.15f;

    cFishFxs() = default;
    ~cFishFxs() override { Release(); }
    cFishFxs(const cFishFxs&) = delete;
    cFishFxs& operator=(const cFishFxs&) = delete;

    void Init(cObjEntity* fish);
    void LoadFx(int slot);
    void ClearFxs();
    void Release() { ClearFxs(); }
    void UpdateParent(cObjEntity* fish);
    void InitAnimAndSoundIndexes();
    static void ResetFishAnimsAndSoundIndexes();
    void StopAllFxs();
    void Update(float dt);
    void Draw();
    void OnTouchWater(const tVect3& pos);
    // The thrash of a hooked fish.
    void OnHitWater(const tVect3& pos);
    // A jump crossing the surface at the point; height above the water: the fish came out.
    void OnHitWater(const tVect3& point, float height);
    void On_UW_FishFight(const tVect3& pos);
    static const char* SlotEffect(int slot);
    static const char* SlotSound(int slot);

    // Class-wide animation bits, built from the first fish bound after a reset.
    static uint32_t s_dwHookedMask;
    static uint32_t s_adwLevelMasks[3];
    static uint32_t s_dwFightMask;
    static uint32_t s_bMasksBuilt;

    tFishFxSlot m_aSlots[SLOT_COUNT];
    cObjBaseFish* m_pFish = nullptr;
    cModelPart* m_pPart = nullptr;
    uint32_t m_dwLastAnimBit = 3;
    uint8_t m_byLastFightLevel = 0;
    int32_t m_anFightSounds[3] = { -1, -1, -1 };
    int32_t m_anJumpSounds[2] = { -1, -1 }; // "fish_up", "fish_fall"

private:
    uint32_t AnimBit() const;
    float FishStrength() const;
};

struct tFishJumpRef
{
    cObjEntity* m_pFish = nullptr;
    float m_fLastHeight = 0.0f;
};

class cFishFxManager : public cBaseManager
{
public:
    static constexpr int kMaxJumps = 4;

    cFishFxManager() = default;
    ~cFishFxManager() override { LeaveGame(); }
    cFishFxManager(const cFishFxManager&) = delete;
    cFishFxManager& operator=(const cFishFxManager&) = delete;

    void Update(float frameTime) override;
    void Draw() override;
    void EnterGame() override;
    void LeaveGame() override;

    // Opens every resource of the fish effects once, so that a map's file list names them.
    static void DumpRes();
    // The fish being fought gets the effects; a later call replaces it.
    void AddReference(cObjEntity* fish);
    // Unbinds the fish if it is fought, and forgets every jump of it.
    void RemoveReference(cObjEntity* fish);
    void OnJumpWater(cObjEntity* fish, bool start);
    // Forgets the first jump record of the fish.
    void RemoveJumpReference(cObjEntity* fish);
    void IndependentUpdate(cObjEntity* fish, float dt);
    static void DrawLast(intptr_t);

    cObjEntity* m_pFightingFish = nullptr;
    cFishFxs* m_pFxs = nullptr; // owned
    uint8_t m_byJumps = 0;
    tFishJumpRef m_aJumps[kMaxJumps];
};

// The one instance, from the game module's start to its end; null outside.
extern cFishFxManager* g_pFishFxManager;
