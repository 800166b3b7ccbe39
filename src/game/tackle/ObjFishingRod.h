#pragma once
// The fishing rod and the lure as the angler reaches them.
// Stand-in until the rod and the lure land: their values are set by whoever
// holds them, the game items are taken as given unless refused, and the line
// neither casts nor pulls.

#include "game/tackle/ObjDynaItem.h"

class cObjFishingBait : public cObjDynaItem
{
    DECLARE_ENTITY_CLASS()
public:
    // The lure's state while it swims.
    static constexpr int LURE_IN_WATER = 2;

    // The game item becomes the lure's; -1 when refused.
    int UseLureGameItem(int item) { return item == s_nRefusedItem ? -1 : item; }
    bool IsInWater() const { return m_nLureState == LURE_IN_WATER; }

    int m_nLureState = 0;
    // The game item the stand-in refuses; none at first.
    static inline int s_nRefusedItem = -2;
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
    // The rod's own part of the HUD; nothing to draw yet.
    void HUD_Draw() {}

    float m_fLineLength = 0.0f;
    float m_fLineTension = 0.0f;
    float m_fLineMass = 0.0f;
    float m_fReelSpeed = 0.0f;
    int32_t m_nDrag = 1; // 1 to 5
    cObjFishingBait* m_pLure = nullptr;
    bool m_bPrepared = false;
    static inline int s_nRefusedItem = -2;
    bool m_bRefuseLine = false;
    // 1 while the client's view follows the lure.
    uint8_t m_byViewFollowsBait = 0;
};
