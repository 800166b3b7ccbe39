#pragma once
// A fish in the water: its species, size and trophy bit, which the livewell records.
// Stand-in until the fish land: the fields the game server reads, with no behaviour
// and no entity class of its own.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cObjBaseFish : public cObjScriptedEntity
{
public:
    // The fish's answer to a hook set: negative when the hook does not hold. Stand-in
    // until the fish land: the answer is settable.
    float SetHook() { return m_fHookAnswer; }

    int32_t m_nSpecies = 0; // index in the game data's species
    float m_fWeight = 0.0f; // pounds
    float m_fLength = 0.0f; // inches
    float m_fScale = 1.0f;
    uint8_t m_bTrophy = 0;
    float m_fHookAnswer = 0.0f;
};
