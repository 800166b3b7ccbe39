#pragma once
// The fishing rod as the angler reaches it.
// Stand-in until the rod lands: its values are set by whoever holds it, the game
// items are taken as given unless refused, and the line neither casts nor pulls;
// launches, reeling and breaks are counted.

#include <string>

#include "game/tackle/ObjDynaItem.h"
#include "game/tackle/ObjFishingBait.h"

class cBaseClass;
class cLureFxs;
class cObjBaseFish;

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
    // Stand-in until the rod's fight lands: set by whoever holds the rod.
    bool IsFight() const { return m_bFight; }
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
    // Stand-in until the reel lands: the predicted landing point of the cast is the
    // launch target; false before the first launch.
    bool GetCastPos(tVect3* out) const
    {
        if (!m_nLaunches)
            return false;
        *out = m_vLaunchTarget;
        return true;
    }
    // Where the rod's tip object stands.
    tVect3 GetTipPos() const { return m_vTipPos; }
    // Stand-in until the rod's reel lands: reeling is allowed by a flag.
    bool CanReel() const { return m_bCanReel; }
    // 0 while the rod cannot reel, else the retrieve speed over "reel_spd", within [0, 1].
    float GetReelAnimSpeed() const;

    float m_fLineLength = 0.0f;
    float m_fThrowDist = 0.0f;
    float m_fLineTension = 0.0f;
    bool m_bFight = false;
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
