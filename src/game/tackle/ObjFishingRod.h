#pragma once
// The fishing rod and the lure as the angler reaches them.
// Stand-in until the rod and the lure land: their values are set by whoever
// holds them, the game items are taken as given unless refused, and the line
// neither casts nor pulls; launches, reeling and breaks are counted.

#include <string>

#include "game/tackle/ObjDynaItem.h"

class cBaseClass;
class cLureFxs;
class cObjBaseFish;

class cObjFishingBait : public cObjDynaItem
{
    DECLARE_ENTITY_CLASS()
public:
    // The class byte of the entity state, by which the lure is told from other entities.
    static constexpr uint8_t GAME_CLASS = 20;
    // The lure's state while it swims.
    static constexpr int LURE_IN_WATER = 2;

    cObjFishingBait() { m_State.m_abyCustom[0] = GAME_CLASS; }
    static constexpr int LURE_BITTEN = 3;

    // The game item becomes the lure's; -1 when refused.
    int UseLureGameItem(int item) { return item == s_nRefusedItem ? -1 : item; }
    bool IsInWater() const { return m_nLureState == LURE_IN_WATER; }
    // The lure's contact effect with a bush; the stand-in counts the contacts.
    void OnTouchBush() { ++m_nBushTouches; }
    // The lure's size, metres, and its own HUD layer; stand-ins until the lure lands:
    // a fixed size, and the layer counts its calls.
    float GetLureSize() const { return m_fLureSize; }
    void HUD_Draw() { ++m_nHudDraws; }
    float m_fLureSize = 0.05f;
    int m_nHudDraws = 0;
    // What the AI manager's lure record takes: the colour class 0 to 2, the lure's game
    // item and its length. Stand-ins until the lure lands: set by whoever holds the lure.
    uint8_t GetLureAiType() const { return m_nLureAiType; }
    uint16_t GetLureItemIndex() const { return m_wLureItemIndex; }
    float GetLureLen() const { return m_fLureLen; }
    uint8_t m_nLureAiType = 0;
    uint16_t m_wLureItemIndex = 0;
    float m_fLureLen = 0.0f;

    int m_nLureState = 0;
    // The fish biting the lure; null without one. Not owned.
    cObjBaseFish* m_pBitingFish = nullptr;
    // The movement of the lure's last physics step.
    tVect3 m_vLastMove;
    int m_nBushTouches = 0;
    // The game item the stand-in refuses; none at first.
    static inline int s_nRefusedItem = -2;

    // What the lure's behaviour script sets and reads. Stand-in until the lure's
    // water physics land: the forces of a frame are kept as given, by kind, and
    // the orientation as the target vector (0, x, y); the effects keep their names.
    enum eForce : uint32_t { FORCE_IDLE = 1, FORCE_DIVE = 2, FORCE_SWIM = 4, FORCE_LINE = 8 };
    void SetForce(uint32_t kind, float x, float y, float z);
    void SetOrientation(float x, float y) { m_vTargetOrient = tVect3(0.0f, x, y); }
    float GetPosZSpd() const { return m_fPosZSpd; }
    float GetSpeed() const { return m_fSpeed; }
    void SetMass(float mass) { m_fMass = mass; }
    void SetArchimedic(float coefficient) { m_fArchimedic = coefficient; }
    void SetForceOrientCoef(float coefficient) { m_fForceOrientCoef = coefficient; }
    void SetForceOrientClamp(float clamp) { m_fForceOrientClamp = clamp; }
    // The behaviour script object whose state the lure reads; not owned.
    void SetBehaviour(cBaseClass* script) { m_pBehaviour = script; }
    void LoadSound(const char* name);
    // Slots 0 and 1; where: 1 above the water, 0 under it.
    void LoadFX(int slot, const char* name1, const char* name2, int position, int where);
    void PlayFX(int slot);
    struct tLureFx
    {
        std::string m_Name1, m_Name2;
        int m_nPosition = 0;
        int m_nWhere = 0;
        int m_nPlays = 0;
    };
    float m_fMass = 0.05f;
    float m_fArchimedic = 1.0f;
    float m_fForceOrientCoef = 1.0f;
    float m_fForceOrientClamp = 0.4f;
    cBaseClass* m_pBehaviour = nullptr;
    cLureFxs* m_pFxs = nullptr;       // null until the lure's effects land
    float m_fSpeed = 0.0f;
    float m_fLastFrameTime = 0.0f;
    float m_fPosZSpd = 0.0f;
    tVect3 m_vLineForce;
    uint32_t m_dwForces = 0;          // the kinds given this frame
    tVect3 m_avForces[4];             // idle, dive, swim, line
    tVect3 m_vTargetOrient;
    std::string m_Sound;
    tLureFx m_aFx[2];
};

class cObjFishingRod : public cObjDynaItem
{
    DECLARE_ENTITY_CLASS()
public:
    // The game item becomes the rod's (or its line); -1 when refused.
    int UseRodGameItem(int item) { return item == s_nRefusedItem ? -1 : item; }
    int UseLineGameItem(int item) { return m_bRefuseLine ? -1 : item; }
    void SetLure(cObjFishingBait* lure) { m_pLure = lure; }
    void Prepare(bool ready) { m_bPrepared = ready; }
    virtual float GetLineTension() { return m_fLineTension; }
    // The distance from the rod tip to the lure, and the line let out.
    float GetThrowDist() const { return m_fThrowDist; }
    float GetLineLen() const { return m_fLineLength; }
    // The rod's own part of the HUD; the stand-in counts the calls.
    void HUD_Draw() { ++m_nHudDraws; }
    // Throws the lure with the angler's launch speed and direction; the stand-in
    // keeps what it was given and answers with its launch result.
    virtual bool Launch(int arcade, const tVect3& target);
    void Retrieve() { ++m_nRetrieves; }
    void ReelIn() { ++m_nReelIns; }
    void ReelOff() { ++m_nReelOffs; }
    bool IsReelComplete() const { return m_bReelComplete; }
    void Break(int stop) { ++m_nBreaks; }
    // Where the rod's tip object stands.
    tVect3 GetTipPos() const { return m_vTipPos; }
    // Stand-in until the rod's reel lands: reeling is allowed by a flag.
    bool CanReel() const { return m_bCanReel; }
    // 0 while the rod cannot reel, else the retrieve speed over "reel_spd", within [0, 1].
    float GetReelAnimSpeed() const;

    float m_fLineLength = 0.0f;
    float m_fThrowDist = 0.0f;
    float m_fLineTension = 0.0f;
    float m_fLineMass = 0.0f;
    float m_fReelSpeed = 0.0f;
    float m_fRetrieveSpeed = 0.0f;
    bool m_bCanReel = true;
    int32_t m_nDrag = 1; // 1 to 5
    cObjFishingBait* m_pLure = nullptr;
    bool m_bPrepared = false;
    // Set while a fish holds the lure, cleared when the catch leaves the hands.
    uint8_t m_byBite = 0;
    static inline int s_nRefusedItem = -2;
    bool m_bRefuseLine = false;
    // 1 while the client's view follows the lure.
    uint8_t m_byViewFollowsBait = 0;
    bool m_bLaunchResult = true;
    bool m_bReelComplete = false;
    tVect3 m_vTipPos;
    tVect3 m_vLaunchTarget;
    int m_nLaunchArcade = 0;
    float m_fLaunchSpeed = 0.0f; // the owner's, at the last launch
    tVect3 m_vLaunchDir;
    int m_nLaunches = 0;
    int m_nHudDraws = 0;
    int m_nRetrieves = 0;
    int m_nReelIns = 0;
    int m_nReelOffs = 0;
    int m_nBreaks = 0;
};
