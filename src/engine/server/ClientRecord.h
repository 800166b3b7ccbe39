#pragma once
// The records of the server's only client: the user command, the stats block,
// the client data shared with the modules, the record that holds them, and
// that record as a saved game keeps it. None holds a pointer.

#include <cstdint>

#include "engine/core/math/Vector.h"

// The 40-byte user command; the engine copies it whole and gives its words no meaning.
struct tUserCmd
{
    int32_t m_anWords[10];
};
static_assert(sizeof(tUserCmd) == 40, "a user command is 40 bytes");

// What the server knows of a client's standing; the modules read and write it through the engine table.
struct tClientStats
{
    uint32_t m_dwChangeMask; // one bit per field below, from the name up
    int32_t m_nReserved;
    char m_szName[32];
    int32_t m_nTeam;
    int32_t m_nReady;
    int32_t m_nEntity;
    int32_t m_nExtra;
    int32_t m_anValues[8];
};
static_assert(sizeof(tClientStats) == 88, "the stats block is 88 bytes");

// The client data block shared with the modules; the server uses three of its words.
struct tClientData
{
    int32_t m_anModule[14];
    int32_t m_nMode;         // 0 not spawned, 1 observer, 2 player
    int32_t m_nPlayerEntity; // slot of the client's entity, -1 none
    int32_t m_nViewEntity;   // slot of the entity the camera follows, -1 none
    int32_t m_anModuleMore[32];
};
static_assert(sizeof(tClientData) == 49 * 4, "the client data block is 49 words");

// The one pending user command: the client leaves it, the server takes it in the same tick.
struct tPendingCommand
{
    tUserCmd m_Cmd;
    int32_t m_bPending;
};

struct tClientRecord
{
    int32_t m_nState; // eClientInfoState
    tClientStats m_Stats;
    tUserCmd m_LastCmd;
    tClientData m_Data;
    tVect3 m_vObserverPos;
    tVect3 m_vObserverAngles;
};

// Client 0's record as a saved game keeps it, beside the address it was saved
// for. Its saved form is 604 bytes, every field little-endian at its offset:
// the stats block at 0, the user command at 88, the client data at 128, the
// observer position and angles at 324 and 336, the address at 348.
struct tSavedClient
{
    static constexpr int BYTES = 604;
    static constexpr int ADDRESS_LENGTH = 256;

    tClientStats m_Stats;
    tUserCmd m_LastCmd;
    tClientData m_Data;
    tVect3 m_vObserverPos;
    tVect3 m_vObserverAngles;
    char m_szAddress[ADDRESS_LENGTH];

    // Writes all BYTES bytes; bytes no field fills are 0.
    void Encode(uint8_t* bytes) const;
    // Texts that fill their whole field lose their last character to a terminator.
    static tSavedClient Decode(const uint8_t* bytes);
};
