#pragma once
// A fish in the water: its species, size and trophy bit, which the livewell records.
// Stand-in until the fish land: the fields the game server reads, with no behaviour
// and no entity class of its own.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cObjBaseFish : public cObjScriptedEntity
{
public:
    int32_t m_nSpecies = 0; // index in the game data's species
    float m_fWeight = 0.0f; // pounds
    float m_fLength = 0.0f; // inches
    float m_fScale = 1.0f;
    uint8_t m_bTrophy = 0;
};
