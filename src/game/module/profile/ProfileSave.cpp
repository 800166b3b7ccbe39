// The career's save chunks: one body per part of the profile, written whole into
// the menu manager's container and read back from every chunk that verifies.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleVar.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/StreamIO.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/SysFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/net/RecordCodec.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"

namespace {

using namespace record_codec;

// Chunks 0 to 7 by id, with their versions.
constexpr uint8_t kChunkVersions[] = { 2, 3, 3, 2, 1, 1, 3, 4 };
constexpr int kChunkCount = int(std::size(kChunkVersions));
constexpr int kSaveBuffer = 11434;
// Both LoadProfile overloads read the name into a buffer of this size, and the career's one copies
// all 12 bytes on, so m_szPlayerName must have room for at least as many.
constexpr int kNameLimit = 12;

void PutBytes(cStream& stream, const uint8_t* bytes, int size)
{
    StreamWrite(&stream, bytes, size);
}

// The codec's function must be called by its qualified name: inside this namespace the stream
// version hides the one the using directive brings in. GetU32 and GetF32 have no such twin here
// and are called plainly.
void PutU32(cStream& stream, uint32_t value)
{
    uint8_t b[4];
    record_codec::PutU32(b, value);
    PutBytes(stream, b, 4);
}

void PutF32(cStream& stream, float value)
{
    uint8_t b[4];
    record_codec::PutF32(b, value);
    PutBytes(stream, b, 4);
}

void PutU8(cStream& stream, uint8_t value)
{
    PutBytes(stream, &value, 1);
}

// A field the body does not hold keeps the holder's default.
uint32_t TakeU32(cStream& stream, uint32_t fallback)
{
    uint8_t b[4];
    // The bytes are decoded only after a successful read, so b is never used unset. Most callers
    // pass 0xFFFFFFFF as the fallback, which becomes -1 once cast to a signed field.
    return StreamRead(&stream, b, 4) ? GetU32(b) : fallback;
}

float TakeF32(cStream& stream, float fallback)
{
    uint8_t b[4];
    return StreamRead(&stream, b, 4) ? GetF32(b) : fallback;
}

uint8_t TakeU8(cStream& stream, uint8_t fallback)
{
    // The fallback is placed in the byte before the read, so a read that leaves the byte alone
    // returns it without a test of the result.
    uint8_t b = fallback;
    StreamRead(&stream, &b, 1);
    return b;
}

// A state no menu knows keeps the one the scripts gave, with a line; so does a record
// the body does not reach (a save from before the record was added).
uint8_t TakeState(cStream& stream, uint8_t current, const char* what, int index)
{
    uint8_t state = 0;
    // The states are stored without a count, so running out of body is an expected end here and
    // gives no message.
    if (!StreamRead(&stream, &state, 1))
        return current;
    // The state is unsigned, so one upper bound is enough to refuse every unknown value. The
    // message counts from 1, while index counts from 0.
    if (state > LOCK_MAP_FLAG) {
        Printf(CH_MOD_GAME, "profile: %s %d's state %u is refused: none of shown, hidden and locked; it keeps %u\n",
               what, index + 1, unsigned(state), unsigned(current));
        return current;
    }
    return state;
}

// A count of records of the size, at most what the rest of the body holds.
int TakeCount(cStream& stream, int recordSize, const char* what)
{
    // All ones stands both for a count that could not be read and for a stored count of that
    // value; either gives an empty list.
    const uint32_t count = TakeU32(stream, 0xFFFFFFFFu);
    if (count == 0xFFFFFFFFu)
        return 0;
    // The bound is taken after the count has been read, so only the bytes behind it are measured.
    // With 500 bytes left and records of 112, at most 4 fit, and a count of 9 is cut to 4. The
    // loops of the callers then find each record whole, which is why they do not test their reads.
    const int64_t fits = StreamBytesLeft(&stream) / recordSize;
    if (int64_t(count) > fits) {
        Printf(CH_MOD_GAME, "profile: %s count %u cut to the %d records the body holds\n", what, count, int(fits));
        return int(fits);
    }
    return int(count);
}

// The caller must know that 252 bytes are left, as TakeCount ensures, because the result of the
// read is not tested.
tFishScore TakeFishScore(cStream& stream)
{
    uint8_t bytes[FISH_SCORE_SIZE];
    StreamRead(&stream, bytes, FISH_SCORE_SIZE);
    tFishScore score = DecodeFishScore(bytes);
    // Captures past five do not exist; those past the valid count are zero.
    score.m_byValid = std::min<uint8_t>(score.m_byValid, FISH_SCORE_CAPTURES);
    // A record with 3 valid captures gets its entries 3 and 4 cleared. A valid count of 9 was cut
    // to 5 just before, so nothing is left to clear.
    for (int i = score.m_byValid; i < FISH_SCORE_CAPTURES; ++i)
        score.m_aCaptures[i] = {};
    return score;
}

// As with the species scores, the caller has to make sure that the 112 bytes are there before
// calling.
tSessionScore TakeSessionScore(cStream& stream)
{
    uint8_t bytes[SESSION_SCORE_SIZE];
    StreamRead(&stream, bytes, SESSION_SCORE_SIZE);
    tSessionScore score = DecodeSessionScore(bytes);
    // The count, type and weight arrays have ten entries each, so a larger slot count would lead a
    // reader past their ends.
    score.m_bySlots = std::min<uint8_t>(score.m_bySlots, SESSION_SPECIES_SLOTS);
    return score;
}

void PutSessionScore(cStream& stream, const tSessionScore& score)
{
    uint8_t bytes[SESSION_SCORE_SIZE];
    EncodeSessionScore(score, bytes);
    PutBytes(stream, bytes, SESSION_SCORE_SIZE);
}

void PutSessions(cStream& stream, const cList<tSessionScore>& list)
{
    PutU32(stream, uint32_t(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        PutSessionScore(stream, *list.GetAt(i));
}

// Records are added to what the list already holds, so a caller that wants only the saved ones
// must empty it first, as LoadScores does through ResetScores.
void TakeSessions(cStream& stream, cList<tSessionScore>& list, const char* what)
{
    const int count = TakeCount(stream, SESSION_SCORE_SIZE, what);
    for (int i = 0; i < count; ++i)
        list.Insert(TakeSessionScore(stream));
}

// The option values of the options chunk, as the game module keeps them.
struct tProfileOptions
{
    // The position in this array is the position in the saved body and also the index given to
    // OptionByte, so the three must change together.
    uint8_t m_abyBytes[12];     // difficulty to stick sensitivity, in chunk order
    int8_t m_acSchemes[2];
    uint8_t m_byArcade;
    uint8_t m_byUnderwaterCamera;
    uint8_t m_byGuide;
};
constexpr const char* kOptionVars[] = { "snd_gainClass3", "snd_gain",    "snd_gainClass1", "snd_gainClass2", "rViewOffsetX",
                                        "rViewScaleX",    "rViewOffsetY", "rViewScaleY",    "snd_gainClass5" };

// The byte options in chunk order; the input block lives in the menu manager.
uint8_t* OptionByte(cProfileManager& p, int index, uint8_t& blocked)
{
    tGameState& s = g_GameState;
    uint8_t* const bytes[12] = { &g_GameSettings.m_byDifficulty, &s.m_byBiteIndicator, &s.m_byCastIndicator,
                                 &s.m_byHud, &s.m_byLineLengthIndicator, &s.m_byTensionIndicator, &blocked,
                                 &s.m_byControlType, &p.m_byInvertAxes, &p.m_byActiveController, &s.m_byVibration,
                                 &s.m_byStickSensitivity };
    return bytes[index];
}

tProfileOptions GatherOptions(cProfileManager& p)
{
    tProfileOptions o = {};
    // The block has to be fetched before the loop, which copies it into byte 6 like any other
    // option. Without a menu manager it is saved as 0.
    uint8_t blocked = g_pMenuManager && g_pMenuManager->IsInputBlocked() ? 1 : 0;
    for (int i = 0; i < 12; ++i)
        o.m_abyBytes[i] = *OptionByte(p, i, blocked);
    o.m_acSchemes[0] = p.m_cBoatScheme;
    o.m_acSchemes[1] = p.m_cFishingScheme;
    o.m_byArcade = g_GameSettings.m_byArcade;
    o.m_byUnderwaterCamera = p.m_byUnderwaterCamera;
    o.m_byGuide = g_GameSettings.m_byGuide;
    return o;
}

void ScatterOptions(cProfileManager& p, const tProfileOptions& o)
{
    // The loop puts byte 6 into this variable; only afterwards can it be passed on to the menu
    // manager. Without a menu manager the value is dropped.
    uint8_t blocked = 0;
    for (int i = 0; i < 12; ++i)
        *OptionByte(p, i, blocked) = o.m_abyBytes[i];
    if (g_pMenuManager)
        g_pMenuManager->SetInputBlock(blocked != 0);
    p.m_cBoatScheme = o.m_acSchemes[0];
    p.m_cFishingScheme = o.m_acSchemes[1];
    g_GameSettings.m_byArcade = o.m_byArcade;
    p.m_byUnderwaterCamera = o.m_byUnderwaterCamera;
    g_GameSettings.m_byGuide = o.m_byGuide;
}

// A console variable's value; -1000 when it does not exist.
float OptionValue(const char* name)
{
    // Both a missing console and an unknown variable end in -1000, so SaveGameOptions still writes
    // a number for each name and the length of the body does not change.
    cConsoleVar* var = g_pConsole ? g_pConsole->FindVar(name) : nullptr;
    return var ? var->GetNumber() : -1000.0f;
}

int DefinedItems()
{
    // Without an item table the count is 0, which keeps the loops of SaveTackle and LoadTackle
    // from touching the null pointer.
    return g_GameData.m_pItems ? g_GameData.m_pItems->GetCount() : 0;
}

// A selection below -1 (none) names no item: none, said once, so that a damaged save
// that passed its check leaves no negative index behind. Indices past the items
// defined now are kept: a save made with more items holds them.
int32_t Selection(int32_t index, const char* what)
{
    if (index >= -1)
        return index;
    Printf(CH_MOD_GAME, "profile: %s %d names no item; none is selected\n", what, int(index));
    return -1;
}

// The cap keeps the loops in SaveMaps and LoadMaps within MAX_TOURNAMENTS entries, whatever count
// the game data gives. Regions does the same for the maps.
int Tours()
{
    return std::min<int>(g_GameData.m_byTours, MAX_TOURNAMENTS);
}

int Regions()
{
    return std::min<int>(g_GameData.m_byMaps, MAX_REGIONS);
}

} // namespace

// ---- Chunk 0, the profile

void cProfileManager::SaveProfile(cStream& stream)
{
    // The fields have no tags, so both LoadProfile overloads must read them in this order: name,
    // angler, save time, creation time.
    stream.WriteString(g_GameState.m_szPlayerName);
    // The cast through int32_t extends the sign, so an angler of -1 is written as 0xFFFFFFFF and
    // comes back as -1.
    PutU32(stream, uint32_t(int32_t(g_GameState.m_cAnglerProfile)));
    // This is the time of writing, not of the career. GetLastUniqueSavesList compares it to pick
    // the latest of several saves of one career.
    PutU32(stream, uint32_t(GetSysTime()));
    // The career's creation time stays the same from save to save, and the slot list uses it to
    // tell which slots hold the same career.
    PutU32(stream, g_GameState.m_dwProfileTime);
}

// This overload only looks into a save: it fills the caller's variables and leaves the running
// career alone, so LoadProfScores can call it for each slot. Any pointer may be null, but the
// field is still read, since the next one lies behind it.
void cProfileManager::LoadProfile(cStream& stream, char* name, uint8_t* character, uint32_t* saveTime,
                                  uint32_t* creationTime)
{
    char read[kNameLimit] = {};
    stream.ReadString(read, kNameLimit);
    // The caller's name holds at most 10 characters.
    if (name) {
        // strncpy writes no terminator when the name has 10 characters or more, so the one at
        // index 10 is set by hand. The caller's buffer therefore needs at least 11 bytes.
        strncpy(name, read, 10);
        name[10] = 0;
    }
    // A missing index narrows from 0xFFFFFFFF to 255, the same value the slot list uses for an
    // empty slot.
    const uint32_t index = TakeU32(stream, 0xFFFFFFFFu);
    if (character)
        *character = uint8_t(index);
    const uint32_t saved = TakeU32(stream, 0xFFFFFFFFu);
    if (saveTime)
        *saveTime = saved;
    const uint32_t created = TakeU32(stream, 0xFFFFFFFFu);
    if (creationTime)
        *creationTime = created;
}

void cProfileManager::LoadProfile(cStream& stream)
{
    char name[kNameLimit] = {};
    // The name is read into a local buffer first, so a failed read leaves the current player name
    // as it was.
    if (stream.ReadString(name, kNameLimit))
        memcpy(g_GameState.m_szPlayerName, name, kNameLimit);
    const int32_t angler = int32_t(TakeU32(stream, 0xFFFFFFFFu));
    const int32_t anglers = std::min<int32_t>(g_GameData.m_byProfiles, MAX_PROFILES);
    g_GameState.m_cAnglerProfile = int8_t(angler);
    // The test uses the full 32-bit value, since narrowing could hide a bad one: 257 becomes 1 as
    // an int8_t. With 4 anglers, -1 to 3 are accepted. With none defined the limit is raised to 1,
    // so that 0 still passes.
    if (angler < -1 || angler >= std::max(anglers, 1)) {
        Printf(CH_MOD_GAME, "profile: angler %d is outside the %d anglers; the first is taken\n", int(angler), int(anglers));
        g_GameState.m_cAnglerProfile = 0;
    }
    // The save time is of no use to a running career and is read only to reach the creation time
    // behind it.
    TakeU32(stream, 0xFFFFFFFFu);
    g_GameState.m_dwProfileTime = TakeU32(stream, 0xFFFFFFFFu);
}

// ---- Chunk 1, the scores

void cProfileManager::SaveScores(cStream& stream)
{
    // Each list is preceded by its count, and the single values follow at the end. With 3 species,
    // 2 sessions by number and 1 by weight the body takes 760 + 228 + 116 bytes, then 112 for the
    // last session and 16 for the four values, 1232 in all.
    PutU32(stream, uint32_t(m_FishScores.GetCount()));
    for (int i = 0; i < m_FishScores.GetCount(); ++i) {
        uint8_t bytes[FISH_SCORE_SIZE];
        EncodeFishScore(*m_FishScores.GetAt(i), bytes);
        PutBytes(stream, bytes, FISH_SCORE_SIZE);
    }
    PutSessions(stream, m_LargestByNumber);
    PutSessions(stream, m_LargestByWeight);
    PutSessionScore(stream, m_SessionScore);
    PutU32(stream, m_dwReserved);
    PutU32(stream, m_dwLastSessionLineBreaks);
    PutU32(stream, uint32_t(m_nLastSessionTour));
    PutU32(stream, m_dwNoLineBreaks);
}

// The part of the body that consists of lists is read into lists of the caller's choice. A career
// load passes its own members, the slot list passes those of a saved profile; the latter stops
// here and leaves the rest of the body unread.
void cProfileManager::LoadScores(cStream& stream, cList<tFishScore>& species, cList<tSessionScore>& byNumber,
                                 cList<tSessionScore>& byWeight)
{
    const int count = TakeCount(stream, FISH_SCORE_SIZE, "species score");
    for (int i = 0; i < count; ++i)
        species.Insert(TakeFishScore(stream));
    TakeSessions(stream, byNumber, "largest catch by number");
    TakeSessions(stream, byWeight, "largest catch by weight");
}

void cProfileManager::LoadScores(cStream& stream)
{
    // The reset has to come first, because the lists are only added to; without it a second load
    // would double every record.
    ResetScores();
    LoadScores(stream, m_FishScores, m_LargestByNumber, m_LargestByWeight);
    // TakeSessionScore does not test its read, so the size is checked here. In a shorter body the
    // session score stays as ResetScores left it.
    if (StreamBytesLeft(&stream) >= SESSION_SCORE_SIZE)
        m_SessionScore = TakeSessionScore(stream);
    m_dwReserved = TakeU32(stream, 0);
    m_dwLastSessionLineBreaks = TakeU32(stream, 0xFFFFFFFFu);
    m_nLastSessionTour = int32_t(TakeU32(stream, 0xFFFFFFFFu));
    m_dwNoLineBreaks = TakeU32(stream, 0xFFFFFFFFu);
}

// ---- Chunk 2, the livewell

void cProfileManager::SaveLivewell(cStream& stream)
{
    PutU32(stream, uint32_t(m_Livewell.GetCount()));
    for (int i = 0; i < m_Livewell.GetCount(); ++i)
        WriteCapture(&stream, *m_Livewell.GetAt(i));
    PutF32(stream, m_fLivewellWeight);
}

void cProfileManager::LoadLivewell(cStream& stream)
{
    // The old fish are removed first, since the loop only inserts.
    ResetLivewell();
    // The cut in TakeCount is right only as long as WriteCapture writes exactly
    // CAPTURE_RECORD_SIZE bytes for each fish.
    const int count = TakeCount(stream, CAPTURE_RECORD_SIZE, "livewell");
    for (int i = 0; i < count; ++i) {
        tCaptureRecord record = {};
        ReadCapture(&stream, record);
        m_Livewell.Insert(record);
    }
    m_fLivewellWeight = TakeF32(stream, 0.0f);
    // The test for finite values is needed beside the comparison, because a NaN is not less than
    // zero and would pass it. Once in the total, a NaN would stay there through every later
    // addition.
    if (!std::isfinite(m_fLivewellWeight) || m_fLivewellWeight < 0.0f) {
        Printf(CH_MOD_GAME, "profile: a livewell weight of %g is no weight; the fish in it are weighed again\n",
               double(m_fLivewellWeight));
        // The weight comes from the fish themselves, so this must stay behind the loop that
        // inserts them.
        m_fLivewellWeight = GetRealLivewellWeight();
    }
}

// ---- Chunk 3, the tackle

void cProfileManager::SaveTackle(cStream& stream)
{
    // Each item writes its own state, and its length is not stored. A reader can therefore find
    // the next item only by letting the current one load itself.
    PutU32(stream, uint32_t(DefinedItems()));
    for (int i = 0; i < DefinedItems(); ++i)
        (*g_GameData.m_pItems->GetAt(i))->Save(stream);
    PutU32(stream, uint32_t(g_GameState.m_nCurLure));
    PutU32(stream, uint32_t(g_GameState.m_nCurRod));
    PutU32(stream, uint32_t(g_GameState.m_nCurLine));
}

void cProfileManager::LoadTackle(cStream& stream)
{
    const uint32_t count = TakeU32(stream, 0xFFFFFFFFu);
    // Only items that exist on both sides are loaded. With 40 defined, a save of 50 loads 40 and a
    // save of 30 loads 30, the other 10 keeping their present state. An unreadable count loads
    // none.
    const int items = count == 0xFFFFFFFFu ? 0 : int(std::min<uint32_t>(count, uint32_t(DefinedItems())));
    for (int i = 0; i < items; ++i)
        (*g_GameData.m_pItems->GetAt(i))->Load(stream);
    // Items beyond those defined wrote bytes of unknown number: the selections end the body.
    if (count != 0xFFFFFFFFu && int64_t(count) > DefinedItems() && stream.GetSize() >= 4 + 12)
        stream.Seek(stream.GetSize() - 12);
    // A selection that cannot be read falls back to -1, which Selection accepts as none without a
    // message.
    g_GameState.m_nCurLure = Selection(int32_t(TakeU32(stream, 0xFFFFFFFFu)), "lure selection");
    g_GameState.m_nCurRod = Selection(int32_t(TakeU32(stream, 0xFFFFFFFFu)), "rod selection");
    g_GameState.m_nCurLine = Selection(int32_t(TakeU32(stream, 0xFFFFFFFFu)), "line selection");
}

// ---- Chunk 4, the tournaments

void cProfileManager::SaveTournaments(cStream& stream)
{
    PutU32(stream, uint32_t(m_PlayedTours.GetCount()));
    for (int i = 0; i < m_PlayedTours.GetCount(); ++i) {
        uint8_t bytes[PLAYED_TOURNAMENT_SIZE];
        EncodePlayedTournament(*m_PlayedTours.GetAt(i), bytes);
        PutBytes(stream, bytes, PLAYED_TOURNAMENT_SIZE);
    }
    PutU32(stream, uint32_t(m_nLastTour));
    PutU32(stream, uint32_t(m_nLastPlace));
    PutF32(stream, m_fLastScore);
    PutF32(stream, m_fLastHigh);
    PutF32(stream, m_fLastLow);
}

void cProfileManager::LoadTournaments(cStream& stream)
{
    // The list is emptied before the saved tournaments are inserted, or the earlier ones would
    // remain among them.
    ResetTournaments();
    const int count = TakeCount(stream, PLAYED_TOURNAMENT_SIZE, "tournament");
    for (int i = 0; i < count; ++i) {
        uint8_t bytes[PLAYED_TOURNAMENT_SIZE];
        StreamRead(&stream, bytes, PLAYED_TOURNAMENT_SIZE);
        m_PlayedTours.Insert(DecodePlayedTournament(bytes));
    }
    // Fallbacks of -1 for the tournament and its place, and 0 for the scores, stand in for fields
    // the body does not reach.
    m_nLastTour = int32_t(TakeU32(stream, 0xFFFFFFFFu));
    m_nLastPlace = int32_t(TakeU32(stream, 0xFFFFFFFFu));
    m_fLastScore = TakeF32(stream, 0.0f);
    m_fLastHigh = TakeF32(stream, 0.0f);
    m_fLastLow = TakeF32(stream, 0.0f);
}

// ---- Chunk 5, the availability of tournaments and regions

void cProfileManager::SaveMaps(cStream& stream)
{
    // The body has neither counts nor names: one byte per tournament, then one per region. The
    // position alone says which is meant, so LoadMaps must walk both tables in the same order and
    // with the same lengths.
    for (int i = 0; i < Tours(); ++i)
        PutU8(stream, g_GameData.m_aTours[i].m_byFlags);
    for (int i = 0; i < Regions(); ++i)
        PutU8(stream, g_GameData.m_aMaps[i].m_byFlags);
}

void cProfileManager::LoadMaps(cStream& stream)
{
    for (int i = 0; i < Tours(); ++i)
        g_GameData.m_aTours[i].m_byFlags = TakeState(stream, g_GameData.m_aTours[i].m_byFlags, "tournament", i);
    for (int i = 0; i < Regions(); ++i)
        g_GameData.m_aMaps[i].m_byFlags = TakeState(stream, g_GameData.m_aMaps[i].m_byFlags, "region", i);
}

// ---- Chunk 6, the options

void cProfileManager::SaveGameOptions(cStream& stream)
{
    // The body has a fixed length: 12 option bytes, three 32-bit values, two bytes and nine
    // floats, 12 + 12 + 2 + 36 = 62 bytes.
    const tProfileOptions o = GatherOptions(*this);
    PutBytes(stream, o.m_abyBytes, 12);
    PutU32(stream, uint32_t(int32_t(o.m_acSchemes[0])));
    PutU32(stream, uint32_t(int32_t(o.m_acSchemes[1])));
    PutU32(stream, o.m_byArcade);
    PutU8(stream, o.m_byUnderwaterCamera);
    PutU8(stream, o.m_byGuide);
    for (const char* name : kOptionVars)
        PutF32(stream, OptionValue(name));
}

void cProfileManager::LoadGameOptions(cStream& stream)
{
    // The whole body is read into a local struct before anything is applied, so the settings
    // change together at the end. A byte that is missing becomes 255.
    tProfileOptions o = {};
    for (uint8_t& byte : o.m_abyBytes)
        byte = TakeU8(stream, 255);
    o.m_acSchemes[0] = int8_t(TakeU32(stream, 0xFFFFFFFFu));
    o.m_acSchemes[1] = int8_t(TakeU32(stream, 0xFFFFFFFFu));
    o.m_byArcade = uint8_t(TakeU32(stream, 0xFFFFFFFFu));
    o.m_byUnderwaterCamera = TakeU8(stream, 255);
    o.m_byGuide = TakeU8(stream, 255);
    // The console values are read past, not applied.
    for (size_t i = 0; i < std::size(kOptionVars); ++i)
        TakeF32(stream, 0.0f);
    ScatterOptions(*this, o);
}

// ---- Chunk 7, the competitors' best places

void cProfileManager::SaveGeneralRankings(cStream& stream)
{
    // The table is written as one block of 40 x 32 = 1280 bytes. Names are not stored, so a row
    // belongs to a competitor by position alone, and reordering g_aCompetitors would give old
    // saves' places to others.
    uint8_t bytes[COMPETITOR_PLACES_SIZE];
    EncodeCompetitorPlaces(g_aCompetitors, bytes);
    PutBytes(stream, bytes, COMPETITOR_PLACES_SIZE);
}

void cProfileManager::LoadGeneralRankings(cStream& stream)
{
    for (tCompetitor& competitor : g_aCompetitors) {
        // Each row is read into a local array and copied only when it was complete, so competitors
        // the body does not reach keep the places they have.
        uint8_t places[COMPETITOR_TOURNAMENTS];
        if (StreamRead(&stream, places, COMPETITOR_TOURNAMENTS))
            memcpy(competitor.m_abyBestPlace, places, COMPETITOR_TOURNAMENTS);
    }
}

// ---- The whole save and the instance dump

void cProfileManager::Chunk(int id, cStream& stream, bool save)
{
    // This switch ties an id to its pair of methods for the saves and the instance dumps alike, so
    // writing and reading cannot use different bodies for one id. An unknown id does nothing.
    switch (id) {
    case 0: save ? SaveProfile(stream) : LoadProfile(stream); break;
    case 1: save ? SaveScores(stream) : LoadScores(stream); break;
    case 2: save ? SaveLivewell(stream) : LoadLivewell(stream); break;
    case 3: save ? SaveTackle(stream) : LoadTackle(stream); break;
    case 4: save ? SaveTournaments(stream) : LoadTournaments(stream); break;
    case 5: save ? SaveMaps(stream) : LoadMaps(stream); break;
    case 6: save ? SaveGameOptions(stream) : LoadGameOptions(stream); break;
    case 7: save ? SaveGeneralRankings(stream) : LoadGeneralRankings(stream); break;
    default: break;
    }
}

void cProfileManager::DumpGame(cMenuManager& menus)
{
    guard(cProfileManager::DumpGame);
    cByteStream work(0, kSaveBuffer);
    int total = 0;
    for (int id = 0; id < kChunkCount; ++id) {
        // The buffer is reused for every chunk and must be emptied first, or a chunk would also
        // carry the bodies before it.
        work.Empty();
        Chunk(id, work, true);
        menus.SaveChunck(work, uint8_t(id), kChunkVersions[id]);
        total += work.GetSize();
    }
    // The padding chunk has to be written last, because DumpBlank is given the summed size of all
    // the bodies, which is known only after the loop.
    work.Empty();
    cMenuManager::DumpBlank(work, total);
    menus.SaveChunck(work, cMenuManager::kBlankChunk, cMenuManager::kBlankChunkVersion);
    unguard;
}

int cProfileManager::LoadGame(cMenuManager& menus)
{
    guard(cProfileManager::LoadGame);
    int loaded = 0;
    for (int id = 0; id < kChunkCount; ++id) {
        // The check comes before the stream is fetched, so no loader sees a body that failed it. A
        // skipped chunk never reaches its loader, so that part of the profile is not even reset
        // and stays as it was.
        cByteStream* body = menus.VerifyChunck(uint8_t(id), kChunkVersions[id]) ? menus.GetChunckStream(uint8_t(id))
                                                                                 : nullptr;
        if (!body) {
            Printf(CH_MOD_GAME, "profile: chunk %d skipped (missing, other version or damaged)\n", id);
            continue;
        }
        Chunk(id, *body, false);
        // The result counts the chunks handed to their loaders, 0 to 8; fields that fell back to
        // defaults inside a chunk do not lower it.
        ++loaded;
    }
    // The padding holds nothing, but a save whose padding is cut or damaged was cut or damaged.
    if (!menus.VerifyChunck(cMenuManager::kBlankChunk, cMenuManager::kBlankChunkVersion))
        Printf(CH_MOD_GAME, "profile: chunk %d skipped (missing, other version or damaged)\n",
               int(cMenuManager::kBlankChunk));
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    // These ids are only reported and do not change the result.
    for (int id = kChunkCount; id <= 0xFF; ++id)
        if (id != cMenuManager::kBlankChunk && menus.GetChunckStream(uint8_t(id)))
            Printf(CH_MOD_GAME, "profile: chunk %d is none a career holds; skipped\n", id);
    return loaded;
    unguard;
}

// The instance dump carries chunks 1, 2, 3, 4, 5 and 7.
void cProfileManager::DumpInstance(cStream& stream)
{
    // The bodies follow one another without id, length or version, so RestoreInstance must go
    // through the same list in the same order. The player's identity and the options, chunks 0 and
    // 6, are left out and stay untouched by a restore.
    for (int id : { 1, 2, 3, 4, 5, 7 })
        Chunk(id, stream, true);
}

void cProfileManager::RestoreInstance(cStream& stream)
{
    for (int id : { 1, 2, 3, 4, 5, 7 })
        Chunk(id, stream, false);
}
