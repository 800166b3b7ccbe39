// The game server's part of a saved game, after the engine's: the client
// records, then the tournament clock. Little-endian, field by field.

#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "game/base/core/ModChannels.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjPlayer.h"

namespace {

// A record's fixed fields: id, name, three slots, profile, three items, line breaks,
// livewell weight and count.
constexpr int kRecordBytes = 4 + CLIENT_NAME_SIZE + 12 + 1 + 12 + 4 + 4 + 4;
// The tournament time and the alert count.
constexpr int kClockBytes = 5;

// The float's bits are copied unchanged into an integer, so no precision is lost and the value
// takes the same byte order as the integer fields: 1.0f is written as 0x3F800000. ReadF32 reverses
// this.
bool WriteF32(cStream* stream, float value)
{
    int32_t bits;
    memcpy(&bits, &value, 4);
    return StreamWriteI32(stream, bits);
}

bool ReadF32(cStream* stream, float& value)
{
    int32_t bits;
    // On a short read the caller's value is left untouched.
    if (!StreamReadI32(stream, bits))
        return false;
    memcpy(&value, &bits, 4);
    return true;
}

// Takes the fields in exactly the order SaveGame writes them. A field added to one must be added
// to the other, and to kRecordBytes. The fish go into the vector beside the record, not through
// the record's own livewell pointer.
bool ReadClient(cStream* stream, tLoadedClient& client)
{
    tClientStruct& record = client.m_Record;
    int32_t count = 0;
    if (!StreamReadI32(stream, record.m_nClientId) || !StreamRead(stream, record.m_szName, CLIENT_NAME_SIZE) ||
        !StreamReadI32(stream, record.m_nPlayerEnt) || !StreamReadI32(stream, record.m_nBoatEnt) ||
        !StreamReadI32(stream, record.m_nGuideEnt) || !StreamRead(stream, &record.m_nProfile, 1) ||
        !StreamReadI32(stream, record.m_nLure) || !StreamReadI32(stream, record.m_nRod) ||
        !StreamReadI32(stream, record.m_nLine) || !StreamReadI32(stream, record.m_nLineBreaks) ||
        !ReadF32(stream, record.m_fLivewellWeight) || !StreamReadI32(stream, count))
        return false;
    // The stored bytes need not end in a zero, so the last one is forced before the name is used
    // as a string.
    record.m_szName[CLIENT_NAME_SIZE - 1] = 0;
    // Checked before the resize, so a damaged count cannot ask for more fish than the stream could
    // hold. The product is taken in 64 bits because it could overflow 32.
    if (count < 0 || int64_t(count) * CAPTURE_RECORD_SIZE > StreamBytesLeft(stream)) {
        Printf(CH_MOD_GAME, "saved game: a livewell of %d fish with %lld bytes left\n", count,
               (long long)StreamBytesLeft(stream));
        return false;
    }
    client.m_Livewell.resize(size_t(count));
    for (tCaptureRecord& fish : client.m_Livewell)
        if (!ReadCapture(stream, fish))
            return false;
    return true;
}

} // namespace

// Returns 1 when everything was written and 0 at the first failed write, which leaves a partial
// record in the stream.
int cGameServer::SaveGame(cStream* stream) const
{
    guard(cGameServer::SaveGame);
    if (!stream || !StreamWriteI32(stream, m_Clients.GetCount()))
        return 0;
    for (int i = 0; i < m_Clients.GetCount(); ++i) {
        const tClientStruct& record = *m_Clients.GetAt(i);
        // A record without a livewell list is saved with a count of 0, so the fish loop below
        // never touches the null pointer.
        const int count = record.m_pLivewell ? record.m_pLivewell->GetCount() : 0;
        if (!StreamWriteI32(stream, record.m_nClientId) || !StreamWrite(stream, record.m_szName, CLIENT_NAME_SIZE) ||
            !StreamWriteI32(stream, record.m_nPlayerEnt) || !StreamWriteI32(stream, record.m_nBoatEnt) ||
            !StreamWriteI32(stream, record.m_nGuideEnt) || !StreamWrite(stream, &record.m_nProfile, 1) ||
            !StreamWriteI32(stream, record.m_nLure) || !StreamWriteI32(stream, record.m_nRod) ||
            !StreamWriteI32(stream, record.m_nLine) || !StreamWriteI32(stream, record.m_nLineBreaks) ||
            !WriteF32(stream, record.m_fLivewellWeight) || !StreamWriteI32(stream, count))
            return 0;
        for (int fish = 0; fish < count; ++fish)
            if (!WriteCapture(stream, *record.m_pLivewell->GetAt(fish)))
                return 0;
    }
    return WriteF32(stream, m_fTournamentTime) && StreamWrite(stream, &m_nTimeAlert, 1) ? 1 : 0;
    unguard;
}

// Everything is read into local variables first and Restore runs only when all of it arrived, so a
// damaged save changes no client record. The steps after that run in both cases.
int cGameServer::LoadGame(cStream* stream)
{
    guard(cGameServer::LoadGame);
    int32_t count = 0;
    std::vector<tLoadedClient> clients;
    float tournamentTime = -1.0f;
    uint8_t alert = 0;
    bool read = stream && StreamReadI32(stream, count);
    // kRecordBytes is a record with an empty livewell, so this is the least the count can need:
    // two clients take 2 * kRecordBytes + 5 bytes.
    if (read && (count < 0 || int64_t(count) * kRecordBytes + kClockBytes > StreamBytesLeft(stream))) {
        Printf(CH_MOD_GAME, "saved game: %d client records with %lld bytes left\n", count,
               (long long)(stream ? StreamBytesLeft(stream) : 0));
        read = false;
    }
    if (read) {
        clients.resize(size_t(count));
        for (tLoadedClient& client : clients)
            if (!(read = ReadClient(stream, client)))
                break;
    }
    read = read && ReadF32(stream, tournamentTime) && StreamRead(stream, &alert, 1);
    if (read)
        Restore(clients, tournamentTime, alert);
    else
        Printf(CH_MOD_GAME, "saved game: the game server's part is damaged; the clients keep fresh records\n");
    LinkToObjWorld();
    CalculateWaterLevel();
    // Looked up after Restore, which may have replaced client 0's record and its angler slot.
    g_pPlayerEntity = static_cast<cObjPlayer*>(GetClientEnt(0, CLIENT_ANGLER));
    return read ? 1 : 0;
    unguard;
}

void cGameServer::Restore(const std::vector<tLoadedClient>& clients, float tournamentTime, uint8_t alert)
{
    ResetClients();
    for (const tLoadedClient& client : clients) {
        // When an id occurs twice, the first record wins and the later one is dropped with its
        // fish.
        if (FindClient(client.m_Record.m_nClientId) != -1)
            continue;
        AddClient(client.m_Record.m_nClientId);
        tClientStruct* record = GetClientStruct(client.m_Record.m_nClientId);
        // The struct copy below would overwrite this list pointer with the loaded record's, so it
        // is set aside, put back and then filled.
        cList<tCaptureRecord>* livewell = record->m_pLivewell;
        *record = client.m_Record;
        record->m_pLivewell = livewell;
        for (const tCaptureRecord& fish : client.m_Livewell)
            livewell->Add(fish);
        // A slot that does not hold the client's own entity of its kind is none.
        if (!AnglerAt(record->m_nPlayerEnt, record->m_nClientId))
            record->m_nPlayerEnt = -1;
        if (!BoatAt(record->m_nBoatEnt, record->m_nClientId))
            record->m_nBoatEnt = -1;
        if (!GuideAt(record->m_nGuideEnt, record->m_nClientId))
            record->m_nGuideEnt = -1;
    }
    m_fTournamentTime = tournamentTime;
    m_nTimeAlert = alert;
    // The save does not hold this flag, so it starts again from false.
    m_bClockShown = false;
}
