#pragma once
// The client's boat, the engine's player entity of a fishing game: its owner,
// its name, the block of its controls, the three places of its model where the
// angler and the guide stand or sit, and the modes it takes for them.
// Stand-in until the boat lands: it neither moves nor steers, and without a
// model its places are the tags it is told it has (all three at first).

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cObjBaseBoat : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr int BOAT_NAME_SIZE = 16;
    // The places' tags, by their index among the stand-in's tags.
    enum eBoatTag : int { TAG_FISHER = 0, TAG_DRIVER = 1, TAG_SIT = 2, TAG_COUNT = 3 };
    static const char* const s_apTagNames[TAG_COUNT];
    // The boat's mode, as the last Prepare... left it.
    enum eBoatMode : uint8_t { MODE_NONE = 0, MODE_FISHING = 1, MODE_DRIVING = 2, MODE_SITTING = 3 };

    // The index of the tag; -1 when the boat's model, or the stand-in, lacks it.
    int GetFisherTagIndex() { return GetBoatTag(TAG_FISHER); }
    int GetDriverTagIndex() { return GetBoatTag(TAG_DRIVER); }
    int GetSitTagIndex() { return GetBoatTag(TAG_SIT); }
    // Without a model: the tag is there or not (tests take one away).
    void SetHasTag(int tag, bool present);

    // Engine stopped; at the helm, the engine runs; the seat needs nothing.
    void PrepareFishing() { m_byMode = MODE_FISHING; }
    void PrepareDriving() { m_byMode = MODE_DRIVING; }
    void PrepareSitting() {}
    // The boat leaves the world at the next update, its client gone.
    void PrepareForDisconnect() { m_nEntityFlags |= ENTITY_REMOVE; }

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    int32_t m_nClientId = -1;
    char m_szBoatName[BOAT_NAME_SIZE] = {}; // chooses the boat's effects
    uint8_t m_byBlockCommand = 0;           // non-zero: the user's boat commands are ignored
    uint8_t m_byMode = MODE_NONE;
    // The previous command's action bits, which tell a new press from a held button.
    uint32_t m_dwPrevActions = 0;
    uint8_t m_byTags = (1 << TAG_COUNT) - 1; // the stand-in's tags, one bit each

private:
    int GetBoatTag(int tag);
};
