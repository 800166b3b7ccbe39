#pragma once
// The clients of the running game as actors find them: each client's record,
// its angler, boat and guide, and the angler's place on the boat. The game
// module's server keeps the records and offers them (Offered<cClientEntities>)
// from its start to its end.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "game/base/core/Offered.h"
#include "game/base/net/CaptureRecord.h"

class cObjEntity;

// The places on a boat; a person's place state is the value plus one.
enum ePlayerPlace : int
{
    PLAYER_FISHING = 0,
    PLAYER_DRIVING = 1,
    PLAYER_SITTING = 2,
};

constexpr int CLIENT_NAME_SIZE = 12;

struct tClientStruct
{
    char m_szName[CLIENT_NAME_SIZE];
    int32_t m_nClientId;
    int32_t m_nPlayerEnt; // server entity slots, -1 none
    int32_t m_nBoatEnt;
    int32_t m_nGuideEnt;
    uint8_t m_nProfile;   // built-in profile; 255 when the client's data lacked it
    cList<tCaptureRecord>* m_pLivewell; // owned; non-null from AddClient to ClearClientStruct
    float m_fLivewellWeight;
    int32_t m_nLineBreaks;
    int32_t m_nLure;      // absolute item indices, -1 none
    int32_t m_nRod;
    int32_t m_nLine;
};

class cClientEntities
{
public:
    // Which of a client's entities GetClientEnt answers.
    enum eClientEnt : int { CLIENT_ANGLER = 0, CLIENT_BOAT = 1, CLIENT_GUIDE = 2 };

    virtual ~cClientEntities() = default;
    // The record of the client, or null.
    virtual tClientStruct* GetClientStruct(int client) const = 0;
    // The angler (0), boat (1) or guide (2) of the client; null when there is none.
    virtual cObjEntity* GetClientEnt(int client, int which) const = 0;
    // 1 with the angler's position; 0, out untouched, without an angler.
    virtual int GetClientPos(int client, tVect3* out) const = 0;
    // The records, indexed 0 up.
    virtual int GetClientCount() const = 0;
    // Moves the client's angler to the place (ePlayerPlace): 1 moved; 0 without its record,
    // angler, boat or the boat's seats, or while the place may not change.
    virtual int ChangePlayerPos(int client, int place, int force) = 0;
};

// Offered<cClientEntities>(): null while nothing offers it.
inline cClientEntities* ClientEntities()
{
    return Offered<cClientEntities>();
}
