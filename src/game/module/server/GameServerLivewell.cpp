/*
 * Manages the fish each client keeps and runs the tournament clock. A catch is first offered to a
 * script handler, which may refuse it; an accepted one becomes a capture record, its weight joins
 * a running total, and the client is sent the new livewell. Removal lowers the total, tells the
 * script and then drops the record. The clock compares elapsed time with the tournament length on
 * each update, sends countdown alerts as it runs down and raises the timeout event once. Client
 * records, the world script and the event client number are the state these paths share.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/VMachine.h"
#include "game/base/core/SysFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"

namespace {

// Each entry holds the time left that triggers it, the display time and the final flag.
// SvTestTimer walks the table by a rising index, so the entries must stay in falling order of time
// left.
constexpr tTimeAlert kTimeAlerts[cGameServer::TIME_ALERTS] = {
    { 300.0f, 5.0f, 0 }, { 240.0f, 5.0f, 0 }, { 180.0f, 5.0f, 0 },
    { 120.0f, 5.0f, 0 }, { 60.0f, 5.0f, 0 },  { 30.0f, 30.0f, 1 },
};

// Without an AI manager the clock reads 0, so no tournament time passes.
float ElapsedClock()
{
    return g_pAiManager ? g_pAiManager->GetElapsed() : 0.0f;
}

// The species' name; empty for an index the game data does not hold.
const char* SpeciesName(int32_t species)
{
    const cList<tFishStruct>* fishes = g_GameData.m_pFishes;
    if (!fishes || species < 0 || species >= fishes->GetCount())
        return "";
    return fishes->GetAt(species)->m_szName;
}

// A text handed to a world-script function lives in script memory for the call.
class cScrText
{
public:
    // The script is given an address, so the object must outlive the call that uses it; the
    // destructor then frees the text on every way out of the scope.
    explicit cScrText(const char* text) : m_Addr(cScrArena::Get().AllocString(text)) {}
    ~cScrText() { cScrArena::Get().Free(m_Addr); }
    // Copying is barred because two objects with one address would free it twice.
    cScrText(const cScrText&) = delete;
    cScrText& operator=(const cScrText&) = delete;
    tScrAddr Get() const { return m_Addr; }

private:
    tScrAddr m_Addr;
};

} // namespace

// An index outside the table gets the first entry, so the returned reference is valid for every
// input.
const tTimeAlert& cGameServer::GetTimeAlert(int index)
{
    return kTimeAlerts[index >= 0 && index < TIME_ALERTS ? index : 0];
}

// Runs a handler in the world script and returns the first slot of the machine's return value. The
// fallback comes back when the handler, class manager, world script or machine is absent, so each
// caller picks the answer that means "no handler objected".
int32_t cGameServer::CallEvent(cFncHandle* handle, int client, const cScrArgs& args, int32_t fallback)
{
    guard(cGameServer::CallEvent);
    // Set before the checks, so the event client is current even when no handler runs.
    m_nEventClient = client;
    if (!handle || !g_pClassManager || m_nWorldScript == -1)
        return fallback;
    g_pClassManager->ExecuteByClass(handle, m_nWorldScript, args);
    cVMachine* machine = g_pClassManager->GetVM();
    return machine ? machine->GetReturnValue()[0] : fallback;
    unguard;
}

// ---- keeping and releasing fish ----

void cGameServer::SvSendFishCatch(int client, cObjEntity* fish)
{
    guard(cGameServer::SvSendFishCatch);
    tClientStruct* record = GetClientStruct(client);
    if (!record)
        return;
    cObjEntity* angler = GetRealPlayer(client);
    if (!SvEvent_OnLivewell(client, fish))
        return;
    // The total is passed by reference, so the record's own weight changes together with its list.
    AddFishToLivewell(angler, fish, record->m_pLivewell, record->m_fLivewellWeight);
    SvSendUpdateLivewell(client);
    unguard;
}

void cGameServer::AddFishToLivewell(cObjEntity* angler, cObjEntity* fish, cList<tCaptureRecord>* livewell,
                                    float& total)
{
    guard(cGameServer::AddFishToLivewell);
    const cObjBaseFish* caught = dynamic_cast<const cObjBaseFish*>(fish);
    if (!caught)
        return;
    AddFishToLivewell(angler, caught->m_nSpecies, caught->m_fMass, caught->m_fLength, caught->m_fScale,
                      (caught->m_wFishFlags & cObjBaseFish::FISH_TROPHY) ? 1 : 0, livewell, total);
    unguard;
}

// Both overloads end here, for a live fish object and for one described by numbers. Without a
// player or a livewell, neither the list nor the total changes.
void cGameServer::AddFishToLivewell(cObjEntity* angler, int32_t species, float weight, float length, float scale,
                                    uint8_t trophy, cList<tCaptureRecord>* livewell, float& total)
{
    guard(cGameServer::AddFishToLivewell);
    const cObjPlayer* player = dynamic_cast<const cObjPlayer*>(angler);
    if (!player || !livewell)
        return;
    tCaptureRecord record = {};
    record.m_nTournament = g_GameSettings.m_nActiveTour;
    record.m_nSpecies = species;
    record.m_nRod = player->m_nRod;
    record.m_nLine = player->m_nLine;
    record.m_nLure = player->m_nBait;
    record.m_nDate = GetSysTime();
    record.m_fWeight = CaptureWeight(weight);
    record.m_fLength = CaptureLength(length);
    record.m_fScale = scale;
    // Catch time is stored as whole minutes in 16 bits. The value saturates to int32 first and is
    // then held to 0..65535, so a very long session stays at the top instead of wrapping round to
    // a small number.
    const int32_t minutes = SaturateToInt32(ElapsedClock() * (1.0f / 60.0f));
    record.m_wCatchTime = uint16_t(std::clamp(minutes, 0, 0xFFFF));
    record.m_byTrophy = trophy ? 1 : 0;
    record.m_byRegion = g_GameData.m_byCurrentMap;
    record.m_bySubregion = g_GameData.m_byCurrentSubmap;
    record.m_byTimeOfDay = g_GameSettings.m_byTimeOfDay;
    record.m_byWeather = g_GameSettings.m_byWeather;
    record.m_byDifficulty = g_GameSettings.m_byDifficulty;
    record.m_byGameType = g_GameSettings.m_byGameType;
    // Adds the weight as recorded, not as passed in, because RemoveFishFromLivewell later
    // subtracts the recorded value and the two must cancel.
    total += record.m_fWeight;
    livewell->Add(record);
    unguard;
}

// Builds a fish from a species index and a length sent by the client. Both the index and the
// angler are checked before the species table is read.
void cGameServer::SvProcessAddFish(int client, uint8_t ask, int32_t species, float length)
{
    guard(cGameServer::SvProcessAddFish);
    tClientStruct* record = GetClientStruct(client);
    if (!record)
        return;
    cObjEntity* angler = GetRealPlayer(client);
    const cList<tFishStruct>* fishes = g_GameData.m_pFishes;
    if (!angler || !fishes || species < 0 || species >= fishes->GetCount())
        return;
    const tFishStruct& fish = *fishes->GetAt(species);
    // The species' first dimension is its reference length; a zero or negative one gives scale 0
    // instead of a division by zero.
    const float reference = fish.m_afDims[0];
    const float scale = reference > 0.0f ? length / reference : 0.0f;
    // Weight is a quadratic in length, with the constant, linear and square factors in dimensions
    // 1 to 3. With factors 1, 0.1 and 0.01 and length 40 it is 1 + (0.1 + 0.4) * 40 = 21.
    const float weight = fish.m_afDims[1] + (fish.m_afDims[2] + fish.m_afDims[3] * length) * length;
    // The script is consulted only when the client asks for it; otherwise the fish is kept without
    // raising the event.
    if (ask && !SvEvent_OnLivewell(client, fish.m_szName, weight, length, 0))
        return;
    AddFishToLivewell(angler, species, weight, length, scale, 0, record->m_pLivewell, record->m_fLivewellWeight);
    SvSendUpdateLivewell(client);
    unguard;
}

// Index -1 means the fish added last. On an empty livewell that becomes -1 again and the range
// check below rejects it.
void cGameServer::RemoveFishFromLivewell(int client, int index)
{
    guard(cGameServer::RemoveFishFromLivewell);
    tClientStruct* record = GetClientStruct(client);
    if (!record || !record->m_pLivewell)
        return;
    cList<tCaptureRecord>* livewell = record->m_pLivewell;
    if (index == -1)
        index = livewell->GetCount() - 1;
    if (index < 0 || index >= livewell->GetCount())
        return;
    // Taken as a copy, so its values do not depend on the list while the handler runs.
    const tCaptureRecord fish = *livewell->GetAt(index);
    // The weight comes off before the handler and the record goes after it, so a handler that
    // queries the livewell sees the lowered weight but still counts this fish.
    record->m_fLivewellWeight -= fish.m_fWeight;
    // Repeated float additions and subtractions can leave a tiny negative rest, which is held at
    // zero.
    if (record->m_fLivewellWeight < 0.0f)
        record->m_fLivewellWeight = 0.0f;
    SvEvent_OnReleaseLivewell(client, SpeciesName(fish.m_nSpecies), fish.m_fWeight, fish.m_fLength,
                              fish.m_byTrophy ? 1.0f : 0.0f);
    // The handler may have changed the livewell: the fish goes only where it still is.
    record = GetClientStruct(client);
    if (record && record->m_pLivewell && index < record->m_pLivewell->GetCount())
        record->m_pLivewell->Remove(index);
    unguard;
}

// The update is sent even when nothing was removed, which brings the client's list back in line
// with the server's.
void cGameServer::SvProcessRemoveLivewellFish(int client, int index)
{
    guard(cGameServer::SvProcessRemoveLivewellFish);
    RemoveFishFromLivewell(client, index);
    SvSendUpdateLivewell(client);
    unguard;
}

int32_t cGameServer::SvEvent_OnLivewell(int client, cObjEntity* fish)
{
    guard(cGameServer::SvEvent_OnLivewell);
    const cObjBaseFish* caught = dynamic_cast<const cObjBaseFish*>(fish);
    // Anything but a fish has nothing to keep.
    if (!caught)
        return 0;
    return SvEvent_OnLivewell(client, SpeciesName(caught->m_nSpecies), caught->m_fMass, caught->m_fLength,
                              (caught->m_wFishFlags & cObjBaseFish::FISH_TROPHY) ? 1 : 0);
    unguard;
}

// A text takes precedence over a value, and with neither the handler runs without arguments. The
// handler's result is dropped.
void cGameServer::RaiseAnglerEvent(int event, int client, const char* text, int32_t value, bool withValue)
{
    guard(cGameServer::RaiseAnglerEvent);
    cFncHandle* handle = GetEventHandle(event);
    if (text) {
        const cScrText argument(text);
        CallEvent(handle, client, { argument.Get() }, 0);
    } else if (withValue) {
        CallEvent(handle, client, { value }, 0);
    } else {
        CallEvent(handle, client, {}, 0);
    }
    unguard;
}

// Returns nonzero when the fish may be kept. With no handler the answer is 1, so a script has to
// refuse explicitly.
int32_t cGameServer::SvEvent_OnLivewell(int client, const char* species, float weight, float length, int32_t trophy)
{
    guard(cGameServer::SvEvent_OnLivewell);
    if (!m_pOnLivewell) {
        m_nEventClient = client;
        return 1;
    }
    const cScrText name(species);
    // Weight and length go to the script as integers in hundredths: 2.5 arrives as 250. Saturation
    // keeps huge values within int32.
    return CallEvent(m_pOnLivewell, client,
                     { name.Get(), SaturateToInt32(weight * 100.0f), SaturateToInt32(length * 100.0f), int32_t(trophy ? 1 : 0) }, 1);
    unguard;
}

void cGameServer::SvEvent_OnReleaseLivewell(int client, const char* species, float weight, float length,
                                            float trophy)
{
    guard(cGameServer::SvEvent_OnReleaseLivewell);
    if (!m_pOnReleaseLivewell) {
        m_nEventClient = client;
        return;
    }
    const cScrText name(species);
    CallEvent(m_pOnReleaseLivewell, client, { name.Get(), SaturateToInt32(weight * 100.0f), SaturateToInt32(length * 100.0f), trophy },
              0);
    unguard;
}

void cGameServer::LineBrake(int client)
{
    if (tClientStruct* record = GetClientStruct(client))
        ++record->m_nLineBreaks;
}

void cGameServer::SaveLivewell(int client, cStream* stream) const
{
    guard(cGameServer::SaveLivewell);
    if (!stream)
        return;
    // The block is written even for an unknown client or one with no livewell, so a reader of the
    // stream always has a block to take.
    tLivewellBlock block;
    if (const tClientStruct* record = GetClientStruct(client); record && record->m_pLivewell) {
        block.m_fWeight = record->m_fLivewellWeight;
        for (int i = 0; i < record->m_pLivewell->GetCount(); ++i)
            block.m_Fish.push_back(*record->m_pLivewell->GetAt(i));
    }
    cMsgWriter writer(*stream);
    writer(block);
    unguard;
}

// ---- queries ----

const tCaptureRecord* cGameServer::LivewellFish(int client, int index) const
{
    // Single range check behind the per-fish getters; they turn its null into an empty name or a
    // zero.
    const tClientStruct* record = GetClientStruct(client);
    if (!record || !record->m_pLivewell || index < 0 || index >= record->m_pLivewell->GetCount())
        return nullptr;
    return record->m_pLivewell->GetAt(index);
}

float cGameServer::GetLivewellWeight(int client) const
{
    const tClientStruct* record = GetClientStruct(client);
    return record ? record->m_fLivewellWeight : 0.0f;
}

int32_t cGameServer::GetLivewellCount(int client) const
{
    const tClientStruct* record = GetClientStruct(client);
    return record && record->m_pLivewell ? record->m_pLivewell->GetCount() : 0;
}

const char* cGameServer::GetLivewell_FishName(int client, int index) const
{
    const tCaptureRecord* fish = LivewellFish(client, index);
    return fish ? SpeciesName(fish->m_nSpecies) : "";
}

float cGameServer::GetLivewell_FishWeight(int client, int index) const
{
    const tCaptureRecord* fish = LivewellFish(client, index);
    return fish ? fish->m_fWeight : 0.0f;
}

float cGameServer::GetLivewell_FishLen(int client, int index) const
{
    const tCaptureRecord* fish = LivewellFish(client, index);
    return fish ? fish->m_fLength : 0.0f;
}

uint8_t cGameServer::GetLivewell_FishTropy(int client, int index) const
{
    const tCaptureRecord* fish = LivewellFish(client, index);
    return fish ? fish->m_byTrophy : 0;
}

uint16_t cGameServer::GetLivewell_Time(int client, int index) const
{
    const tCaptureRecord* fish = LivewellFish(client, index);
    return fish ? fish->m_wCatchTime : 0;
}

// Orders longest first: a negative result puts a before b. It reads the list in m_pSortLivewell,
// so it may run only while GetLivewell_TopLen has that set.
int cGameServer::CompareFishes(int32_t a, int32_t b) const
{
    const float first = m_pSortLivewell->GetAt(a)->m_fLength;
    const float second = m_pSortLivewell->GetAt(b)->m_fLength;
    if (first > second)
        return -1;
    return first < second ? 1 : 0;
}

// Returns the livewell index of the n-th longest fish, counted from 0, or -1 when n is out of
// range. Indices are sorted and the livewell keeps its order: lengths 30, 50, 40 give the order 1,
// 2, 0, so n = 1 returns 2.
int32_t cGameServer::GetLivewell_TopLen(int client, int n)
{
    guard(cGameServer::GetLivewell_TopLen);
    const tClientStruct* record = GetClientStruct(client);
    const int count = record && record->m_pLivewell ? record->m_pLivewell->GetCount() : 0;
    if (n < 0 || n >= count)
        return -1;
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // The range check above has already ruled out a missing record or list, since either makes the
    // count 0.
    m_pSortLivewell = record->m_pLivewell;
    std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) { return CompareFishes(a, b) < 0; });
    m_pSortLivewell = nullptr;
    return order[size_t(n)];
    unguard;
}

// ---- the tournament clock ----

void cGameServer::Update(float frameTime)
{
    guard(cGameServer::Update);
    UpdateTournamentTime();
    unguard;
}

// A time of zero or less means that no tournament is running. Otherwise the limit is the
// tournament time divided by timeMulti: 3600 with a factor of 4 ends after 900 on the elapsed
// clock.
void cGameServer::UpdateTournamentTime()
{
    guard(cGameServer::UpdateTournamentTime);
    if (m_fTournamentTime <= 0.0f)
        return;
    // Alerts go before the end check, because expiry overwrites the tournament time that the
    // remaining time is worked out from.
    SvTestTimer();
    if (ElapsedClock() < m_fTournamentTime / timeMulti)
        return;
    // The count is read again on each pass, so a handler that shortens the client list cannot push
    // the index past its end.
    for (int i = 0; i < m_Clients.GetCount(); ++i)
        RunEvent(m_pOnTimeout, m_Clients.GetAt(i)->m_nClientId);
    // Marks the tournament as over, so the timeout event is not raised again on the next update.
    m_fTournamentTime = -1.0f;
    unguard;
}

// Sends at most one countdown per call: first the opening clock, then the alerts in table order.
// With 299.8 left the 300 entry is sent and the index moves on, so the next waits for 240.
void cGameServer::SvTestTimer()
{
    guard(cGameServer::SvTestTimer);
    // Shown once there is a client to show it to.
    if (!m_bClockShown && HasClientId()) {
        m_bClockShown = true;
        // Held at zero because the elapsed clock may already be past the limit when the first
        // client appears.
        const float left = std::max(GetRemainingTime(), 0.0f);
        SvSendStartFinalCountdown(left, left, 0);
        return;
    }
    if (m_nTimeAlert >= TIME_ALERTS)
        return;
    const tTimeAlert& alert = kTimeAlerts[m_nTimeAlert];
    if (GetRemainingTime() > alert.m_fTimeLeft)
        return;
    SvSendStartFinalCountdown(alert.m_fTimeLeft, alert.m_fDisplayTime, alert.m_nFinal);
    ++m_nTimeAlert;
    unguard;
}

void cGameServer::SvSendStartFinalCountdown(float timeLeft, float displayTime, int final)
{
    guard(cGameServer::SvSendStartFinalCountdown);
    // Records with client id -1 have no one to send to and are skipped.
    for (int i = 0; i < m_Clients.GetCount(); ++i)
        if (const int client = m_Clients.GetAt(i)->m_nClientId; client != -1)
            SvSendSetTimer(client, timeLeft, displayTime, final);
    unguard;
}

bool cGameServer::HasClientId() const
{
    for (int i = 0; i < m_Clients.GetCount(); ++i)
        if (m_Clients.GetAt(i)->m_nClientId != -1)
            return true;
    return false;
}

// Goes below zero once the limit has passed; callers that show it must clamp it.
float cGameServer::GetRemainingTime() const
{
    return m_fTournamentTime / timeMulti - ElapsedClock();
}

// Returns -1 unless this is a tournament, its map is loaded and the active tour is found.
int32_t cGameServer::GetStartMapTime() const
{
    guard(cGameServer::GetStartMapTime);
    if (g_GameSettings.m_byGameType != GAME_TYPE_TOURNAMENT || !(g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED) ||
        !g_pGameDataManager)
        return -1;
    const tTourStruct* tour = g_pGameDataManager->GetTourStruct(uint32_t(g_GameSettings.m_nActiveTour), nullptr);
    return tour ? tour->m_wStartTime : -1;
    unguard;
}

// Only raises the flag; nothing is stopped or sent here.
void cGameServer::Scr_GameOver()
{
    g_GameState.m_byGameOver = 1;
}
