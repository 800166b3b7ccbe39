#pragma once
// The angler: the character the game server spawns for each client with its
// boat. It carries the client's rod, lure and line as items, keeps its place on
// the boat and its fishing state, fills the client's game-data record each tick
// and raises the fishing game's world-script events. The guide derives from it.
//
// - The rod and the lure are cached without a reference; the character's item
//   list holds them.
// - Only the real player raises world-script events and reports to its client.
// - The fish brain and the lure report the bite, the fight, the jumps, the escape
//   and the catch; the catch scripts hold the fish and hand it to the livewell.

#include <cstdint>

#include "engine/anim/BodyCommand.h"
#include "engine/core/math/Vector.h"
#include "game/base/net/CommandButtons.h"
#include "game/play/boat/BoatRider.h"
#include "game/play/tackle/TackleAngler.h"
#include "game/play/world/ObjCharacterMod.h"

class cModelPart;
class cObjBaseFish;
class cObjFishingRod;
class cObjFishingBait;
class cPlayerFxs;

// The rod movement one command axis drives.
struct tHandMove
{
    float m_afSamples[5] = {};
    float m_fSum = 0.0f;
    float m_fAverage = 0.0f;
    uint8_t m_byIndex = 0;
    float m_fTarget = 0.0f;
    float m_fPos = 0.0f;
    float m_fRate = 0.0f;
    float m_fPeakRate = 0.0f;
    float m_fPeakTime = 0.0f;
    float m_fSpeed = 0.0f;
    // The samples stand 10 ms of game time apart whatever the tick: the time since
    // the last sample, and the target at the last tick's end.
    float m_fUnsampled = 0.0f;
    float m_fLastTarget = 0.0f;
};

class cObjPlayer : public cObjCharacterMod, public cTackleAngler, public cBoatRider
{
    DECLARE_ENTITY_CLASS()
public:
    // The seat: the place value plus one, 0 before the first place.
    enum ePlaceState : uint8_t { PLACE_NONE = 0, PLACE_FISHING = 1, PLACE_DRIVING = 2, PLACE_SITTING = 3 };
    // Action states.
    static constexpr uint8_t AS_DRIVING = 0;
    static constexpr uint8_t AS_CASTING = 1;
    static constexpr uint8_t AS_REELING = 2;
    static constexpr uint8_t AS_FISHING = 3;
    static constexpr uint8_t AS_SITTING = 4;
    // Body command bits: the body word, then the extended word.
    static constexpr uint32_t BODYCMD_BEGINCAST = 0x80;
    static constexpr uint32_t BODYCMD_RESET = 0x200;
    static constexpr uint32_t BODYCMD_REEL = 0x1;
    static constexpr uint32_t BODYCMD_REEL_OFF = 0x2;
    static constexpr uint32_t BODYCMD_STICK_DOWN = 0x4;
    static constexpr uint32_t BODYCMD_STICK_UP = 0x8;
    static constexpr uint32_t BODYCMD_STICK_LEFT = 0x10;
    static constexpr uint32_t BODYCMD_STICK_RIGHT = 0x20;
    static constexpr uint32_t BODYCMD_BCAST = 0x80;
    static constexpr uint32_t BODYCMD_ECAST = 0x100;
    static constexpr uint32_t BODYCMD_CHOLD = 0x200;
    static constexpr uint8_t GAME_CLASS = ANGLER_GAME_CLASS;
    // Bits of the record's state-flag word; a set widget bit hides that widget.
    static constexpr int32_t HUD_ALWAYS = 0x20 | 0x40 | 0x80;
    static constexpr int32_t HUD_TENSION = 0x08;
    static constexpr int32_t HUD_HOOK = 0x400;
    static constexpr int32_t HUD_LURE_DISTANCE = 0x800;
    static constexpr int32_t HUD_LURE = 0x4000;
    static constexpr int32_t HUD_RELEASE = 0x8000;
    // The world-script events the angler raises, in the game server's order.
    enum eEvent : int
    {
        EV_FISHING = 0, EV_DRIVING = 1, EV_SITTING = 2, EV_CHOOSE_CAST = 3, EV_BEGIN_CAST = 4, EV_CAST = 5,
        EV_END_CAST = 6, EV_REEL = 7, EV_BITE = 8, EV_CATCH = 9, EV_LINE_BRAKE = 10, EV_SPIT = 11, EV_HOOK = 17
    };

    cObjPlayer();
    ~cObjPlayer() override;

    DECLARE_ENTITY_TEARDOWN()
    void Draw() override;
    // The entity, then the cached rod's own part: the HUD's rod-inclination view.
    void HUD_Draw();
    void DrawDebug() override {}
    void Update(float frameTime) override;
    void Spawn() override;
    void UpdateAABB() override;
    void ClientCommand(const tUserCmd* command) override;
    void SetAngle(const tVect3* angles) override;
    void CheckPhysics() override;
    void UpdateClientData() override;

    virtual void GoFishing();
    virtual void GoSitting();
    virtual bool IsRealPlayer() { return true; }
    virtual int Launch();
    virtual void ReelLine();
    virtual int Reset(int resetFlag);
    void LureInWater(int inWater) override;
    virtual void GuideOn(int on);
    tVect3 GetLaunchDir() override;
    void GoDriving();
    void GetInBoat(int driving);
    cObjEntity* GetBoat();
    // Angles brought into [0, 360): the fisher place's, the boat's, the angler's own.
    tVect3 GetRotRefAngle();
    tVect3 GetRotRefAngle2();
    tVect3 GetNormAngle();
    void UpdateCommandTurn(float turn);

    // Hand movement.
    void UpdatePlayerHandMove();
    void AddHandMove(tHandMove& move);
    void UpdateHandMove(tHandMove& move, float rate, float dt);
    void BeginPlayerHandMove();
    void EndPlayerHandMove();
    void PrepareCast(int on);
    bool CanLaunch() const { return m_fHandMoveTime > 0.7f && m_fIdleTime < 0.5f; }
    void ResetTargetHands();
    void SetHands();

    // Casting and reeling.
    void ChooseCast(int kind);
    float GetLaunchSpeed() override;
    float GetArcadeLaunchAnimSpeed() const;
    void CalcTargetPos();
    tVect3 GetCheckedTargetPos(const tVect3& start, const tVect3& dir, float range) const;
    // The arcade arrow at the target, while the arcade aim runs from the fishing seat.
    void DrawTarget();
    void InvalidHit() override;
    void Brake(int stop, int unused) override;
    void ReelOff();
    bool IsReelComplete();
    void Dragging(float amount) override;
    // The controller's pulse of a taut line, the lure in the water.
    void PlayFF();
    bool CanDrag() const override { return m_byFighting != 0; }
    // The reference geometry the fish judge casts by.
    tVect3 GetXZCastingRefDir() override;
    tVect3 GetSideCastRefDir() override;
    tVect3 GetCastingRefPos() override;
    tVect3 GetCastPos() override;
    tVect3 GetCastDir() const override;

    // Bite and hook set. The hook window runs while its length is above 0; -2.0 reports
    // a hook set inside it, -3.0 a spit with slack out, each once.
    void SetHookTime(float length) override;
    bool CanSetHook(float handMoveAxis);
    bool SetHookTensionValidate();
    void SetHook();
    // While fighting: the boat's turn position follows the fish, and every 5 s the
    // line tells whether the fish got away.
    void UpdateFightAngle2();
    void TestFishEscape();
    // The escape test's switch, on at start; the menu's "BlockEscape" flips it.
    static inline int s_bEscapeTest = 1;
    // The lure's report: a fish took it, or (null) let it go.
    void Bite(cObjBaseFish* fish) override;
    // The fish brain's reports.
    void BeginFight() override;
    void EndFight() override;
    void FishJump(int32_t value) override;
    void FishBeginTask(int32_t task) override;
    void Escape(cObjBaseFish* fish) override;
    void Catch(cObjBaseFish* fish) override;
    // The catch scripts: the landing, the hold each tick, the hands let go or keep.
    void CatchFish();
    void HoldFish();
    void CatchInHand(int holding);
    void AddInLivewell();
    // The held fish's "<species>Shader" and "<species>ShaderX" take the value.
    void SetFishCubemap() { SetFishShaderParam(0.6f); }
    void RestoreFishCubemap() { SetFishShaderParam(0.0f); }
    void SetFishShaderParam(float value);
    cObjBaseFish* HeldFish() const;

    // The world-script handler of the event with the argument; only a real player's.
    void RaiseEvent(int event, const char* text = nullptr, int value = 0, bool withValue = false);

    // Tackle. A keep-state pick with the model out of "Drive" takes the new tackle out at once.
    cObjFishingRod* GetPlayerRod();
    cObjFishingBait* GetPlayerBait();
    void AddItemsToPlayer(cObjEntity* item);
    using cObjCharacter::RemoveItem;
    void RemoveItem(const char* levelName);
    void HoldRod(cObjFishingRod* rod);
    void TieLure(cObjFishingRod* rod, cObjFishingBait* lure);
    bool UseRod(int item, int keepState);
    bool UseBait(int item, int keepState);
    bool UseLine(int item, int keepState);
    float GetLineTension() override;
    // The rod's reel speed over its greatest, 0 .. 1; 0 without a rod.
    float GetReelSpeedFactor();
    float GetLineMass() override;
    float GetDragFactor();

    // Body parts and model state.
    cModelPart* GetLegs();
    cModelPart* GetTorso();
    cModelPart* GetHand();
    cModelPart* GetHead();
    const char* GetPlayerModelState();
    int CanChangeItem();
    // 0 while the input is locked, the model is in its "Catch" state or a fish is
    // fought (the client is asked about cutting the line); else 1.
    int CanChangePos();
    void EndCameraAnim() override;
    bool DrivesBoat() const override { return m_byPlace == PLACE_DRIVING; }

    void PauseGame() { m_dwPrevActions &= ~BUTTON_CAST; }
    void ResumeGame() {}
    // Leaves the world at the next update, its client gone.
    void PrepareForDisconnect() { m_nEntityFlags |= ENTITY_REMOVE; }

    int32_t AnglerClientId() const override { return m_nClientId; }
    const tVect3& AnglerPos() const override { return m_vPos; }
    int32_t AnglerBait() const override { return m_nBait; }

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    // The hand lift all anglers share, 0 to 1.
    static float s_fHandLift;

    tHandMove m_HandMove;
    tHandMove m_HandSideMove;
    int32_t m_nClientId = -1;
    uint32_t m_dwPrevActions = 0;  // the previous command's buttons
    uint8_t m_byPlace = PLACE_NONE;
    cObjFishingRod* m_pRod = nullptr;
    cObjFishingBait* m_pBait = nullptr;
    cObjEntity* m_pBoat = nullptr;
    cObjEntity* m_pHeldFish = nullptr;
    int32_t m_nRod = -1;            // game-item indices, -1 none
    int32_t m_nBait = -1;
    int32_t m_nLine = -1;
    float m_fTickTime = 0.0f;
    float m_afLaunchAngles[2] = {};
    float m_fLaunchSpeedFactor = 25.0f;
    uint8_t m_byFishingState = AS_DRIVING; // the action state
    uint8_t m_byTurnBlock = 0;
    cPlayerFxs* m_pFxs = nullptr;   // owned
    int32_t m_nHandCaptureTag = -1;
    int32_t m_nFishCaptureTag = -1;
    int32_t m_nFishSpineTag = -1;
    float m_fHookElapsed = -1.0f;
    float m_fHookLength = -1.0f;
    float m_fHookStrength = 0.0f;
    float m_fEscapeTimer = 0.0f;
    float m_fCastTimer = 0.0f;
    float m_fHandMoveTime = 0.0f;
    float m_fIdleTime = 0.0f;
    uint8_t m_byChosenCast = 255;
    uint8_t m_byBlockInput = 0;     // set by the game server
    uint8_t m_byFighting = 0;
    uint8_t m_byCutLine = 0;        // the client cut the line: one reset follows
    uint8_t m_byHandMoveActive = 0;
    tVect3 m_vArcadeTarget;
    tVect3 m_vArcadeDir{ 0.0f, 0.0f, 1.0f };
    int8_t m_nArcadeSide = 0;
    uint8_t m_byLureLaunched = 0;
    uint8_t m_byTurning = 0;
    tBodyCommand m_BodyCommand; // the last one handed to the model

private:
    // Clears the guide's text on the client, then the guide says the text.
    void GuideSays(const char* text);
    void PutTackleAway();
    bool TakeOutTackle(int keepState);
    void RemoveRod();
    void RemoveBait();
};

cObjEntity* CreatecObjPlayer();
