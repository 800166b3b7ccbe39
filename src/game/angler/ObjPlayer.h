#pragma once
// The angler: its owner, the place it takes on the boat, the block of its input,
// its fishing state and tackle. The guide derives from it.
// Stand-in until the angler lands: poses are the place state alone, tackle is
// the three item indices, and no fish is ever hooked. The rod is the one byte the
// messages set, the bait an entity a caller hands it, the items a list of names,
// and the guide switch and the cut-line request are kept, not acted on.

#include <cstdint>
#include <string>
#include <vector>

#include "common/objects/ObjScriptedEntity.h"

class cObjPlayer : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    // The place state: the place value plus one, 0 before the first pose.
    enum ePlaceState : uint8_t { PLACE_NONE = 0, PLACE_FISHING = 1, PLACE_DRIVING = 2, PLACE_SITTING = 3 };
    // Fishing state values the poses set.
    static constexpr uint8_t FISHING_READY = 1;
    static constexpr uint8_t FISHING_SITTING = 4;
    // The state bit a pause clears.
    static constexpr uint32_t STATE_PAUSE_CLEARED = 0x200;

    virtual void GoFishing();
    virtual void GoSitting();
    void GoDriving();
    // 0 while the input is blocked or the model is in its "Catch" state; else 1.
    int CanChangePos();

    // The variant of that absolute item index becomes the current rod, line or lure.
    void UseRod(int absIndex, int flag) { m_nRod = absIndex; }
    void UseLine(int absIndex, int flag) { m_nLine = absIndex; }
    void UseBait(int absIndex, int flag) { m_nBait = absIndex; }
    // Non-zero when the model state allows changing tackle: outside the catch.
    int CanChangeItem();
    // The bait (lure) entity among its items, or null.
    cObjEntity* GetPlayerBait() const { return m_pBait; }
    // Removes the named item from its items.
    void RemoveItem(const char* name);
    virtual void GuideOn(int on) { m_nGuideOn = on; }
    // The game pauses: the angler's state bit 0x200 is cleared. Resuming changes nothing.
    void PauseGame() { m_dwState &= ~STATE_PAUSE_CLEARED; }
    void ResumeGame() {}
    // Leaves the world at the next update, its client gone.
    void PrepareForDisconnect() { m_nEntityFlags |= ENTITY_REMOVE; }

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    int32_t m_nClientId = -1;
    uint8_t m_byPlace = PLACE_NONE;
    uint8_t m_byBlockInput = 0; // non-zero: the angler may not act or move
    uint8_t m_byFishingState = 0;
    int32_t m_nRod = -1;        // absolute item indices, -1 none
    int32_t m_nLine = -1;
    int32_t m_nBait = -1;

    // The fishing rod as the messages reach it: 1 while the client's view follows the bait.
    struct tRod
    {
        uint8_t m_byViewFollowsBait = 0;
    };
    tRod* m_pRod = nullptr;        // null without a rod; the caller's
    cObjEntity* m_pBait = nullptr; // the caller's
    std::vector<std::string> m_Items;
    uint8_t m_byCutLine = 0;       // 1: cut the line at the next command
    int32_t m_nGuideOn = -1;
    uint32_t m_dwState = 0;        // state bits; not saved until the angler lands
    // The previous command's action bits, which tell a new press from a held button.
    uint32_t m_dwPrevActions = 0;
};
