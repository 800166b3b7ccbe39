// The guide's advice on cScrGameWorld: lure and boat near fish, spooking, the
// lure's appeal, colour and size, and the lure and place it would rather suggest.

#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/GameWorldEntities.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/tackle/ObjFishingBait.h"

using namespace gameworld;

namespace {

// The direction codes run from 2 to 5 and the good and fair answers are 0 and 1, so a negative
// value can't be mistaken for advice.
constexpr float kNoAdvice = -100.0f;
constexpr float kHalfPi = 1.5707964f;
// Both limits are tested with a strict greater-than: an attraction of exactly 0.7 counts as fair,
// and exactly 0.4 as neither.
constexpr float kGoodPlace = 0.7f;
constexpr float kFairPlace = 0.4f;

// The lures the guide has recorded suggestions for: those of the item script.
const char* const kGuideLures[] = { "f" };

// Boat checks of IsBoatNearFish, kept for the whole run.
float s_fTriggerSpeed = -10.0f;
// Where the last full check was made. It moves only when a check passes the 30 unit test, so
// slowing down again nearby gives no new advice.
tVect3 s_vLastCheck{ 0.0f, 0.0f, 0.0f };

// Height is ignored and no root is taken, so callers compare with squared limits: 100 stands for
// 10 units, 400 for 20, 900 for 30. Offsets of 6 and 8 give exactly 100, which a "< 100" test
// refuses.
float FlatDist2(const tVect3& a, const tVect3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The species is checked against the fish list before it is used as an index; null means it has no
// name to look up.
const char* SpeciesName(const cObjBaseFish& fish)
{
    if (!g_pGameDataManager || !g_GameData.m_pFishes || fish.m_nSpecies < 0 ||
        fish.m_nSpecies >= g_GameData.m_pFishes->GetCount())
        return nullptr;
    return g_pGameDataManager->GetFishName(fish.m_nSpecies);
}

// Each spawned fish that exists and is of a species of the game, until each says stop.
template <typename Each>
void ForEachGameFish(Each each)
{
    // Without either manager nothing is visited, so a caller's counters and flags keep their
    // starting values.
    if (!g_pSpawnManager || !g_pGameServer)
        return;
    for (int i = 0; i < g_pSpawnManager->m_LiveFish.GetCount(); ++i) {
        cObjBaseFish* fish = dynamic_cast<cObjBaseFish*>(GetSvEntity(*g_pSpawnManager->m_LiveFish.GetAt(i)));
        // The callback returns true to go on and false to stop. An entry that doesn't resolve to a
        // fish is skipped.
        if (fish && g_pGameServer->IsFishInGame(SpeciesName(*fish)) && !each(*fish))
            return;
    }
}

cBaitItem* LureItem(uint16_t absIndex)
{
    return g_pGameDataManager ? dynamic_cast<cBaitItem*>(g_pGameDataManager->GetGameItem(absIndex)) : nullptr;
}

} // namespace

// The sectors meet unevenly: 45 already gives 2 while -45 still gives 5, and both 135 and -135
// give 3. For example, 60 gives 2 and -60 gives 4.
int FishingPointDirection(float a)
{
    if ((a > 0.0f && a < 45.0f) || (a >= -45.0f && a < 0.0f))
        return 5;
    if (a >= 45.0f && a < 135.0f)
        return 2;
    if ((a >= 135.0f && a < 180.0f) || (a > -180.0f && a <= -135.0f))
        return 3;
    if (a > -135.0f && a < -45.0f)
        return 4;
    return int(kNoAdvice);
}

bool cScrGameWorld::IsLureNearFish()
{
    cObjPlayer* angler = Angler();
    cObjFishingBait* lure = angler ? angler->GetPlayerBait() : nullptr;
    cObjBaseBoat* boat = Boat();
    if (!lure || !boat)
        return false;
    const tVect3 at = BodyPos(lure);
    if (FlatDist2(at, BodyPos(boat)) < 100.0f)
        return false;
    bool near = false;
    ForEachGameFish([&](cObjBaseFish& fish) {
        // Overwritten for each fish, which works because the walk stops at the first hit; going on
        // would let a later, distant fish clear it.
        near = FlatDist2(fish.m_vPos, at) < 100.0f;
        return !near;
    });
    return near;
}

float cScrGameWorld::IsBoatNearFish()
{
    guard(cScrGameWorld::IsBoatNearFish);
    cObjBaseBoat* boat = Boat();
    if (!boat)
        return kNoAdvice;
    const float speed = boat->m_fSpeed;
    if (speed > 4.5f) {
        s_fTriggerSpeed = speed;
        return kNoAdvice;
    }
    // Going faster than 4.5 stores the speed and arms the check. At 6 and then 4, the stored 6 is
    // above 4 and the check goes ahead.
    if (s_fTriggerSpeed <= speed)
        return kNoAdvice;
    // Disarmed before the distance test, so a slowdown too close to the last check is used up as
    // well, and the boat must exceed 4.5 again.
    s_fTriggerSpeed = -10.0f;
    tVect3 at = BodyPos(boat);
    at.y = 0.0f;
    if (FlatDist2(at, s_vLastCheck) < 900.0f)
        return kNoAdvice;
    s_vLastCheck = at;
    bool fair = false;
    for (int i = 0; g_pSpawnManager && i < g_pSpawnManager->GetPointCount(); ++i) {
        const tSpawnPoint& point = *g_pSpawnManager->GetPoint(i);
        if (!AreFishesInSpawn(point) || FlatDist2(point.m_vPos, at) >= 400.0f)
            continue;
        if (point.m_fAttraction > kGoodPlace)
            return 0.0f;
        // A fair point is only remembered, since a later one within the 20 units may still be good
        // and return 0 at once.
        if (point.m_fAttraction > kFairPlace)
            fair = true;
    }
    return fair ? 1.0f : SuggestFishingPoint();
    unguard;
}

float cScrGameWorld::FishGettingSpooked()
{
    cObjBaseBoat* boat = Boat();
    if (!boat || boat->m_fSpeed <= 10.5f)
        return 0.0f;
    return g_fSpookLevel;
}

int32_t cScrGameWorld::FishAreAttracted()
{
    guard(cScrGameWorld::FishAreAttracted);
    cObjPlayer* angler = Angler();
    cObjFishingBait* lure = angler ? angler->GetPlayerBait() : nullptr;
    if (!lure)
        return 0;
    int count = 0, putOff = 0;
    bool appealing = false;
    float low = 0.0f, best = 0.0f, high = 0.0f, scale = 0.0f;
    const int lureItem = lure->GetLureItemIndex();
    ForEachGameFish([&](cObjBaseFish& fish) {
        ++count;
        if (g_pAiManager) {
            // One fish that likes the lure is enough, whereas colour is counted per fish. Without
            // an AI manager neither is touched and the answer is 0.
            if (g_pAiManager->GetLureAppealForFish(fish.m_nSpecies, uint16_t(lureItem)) >= 0.75f)
                appealing = true;
            if (g_pAiManager->GetColorFactor(&fish, lure->GetSlot()) < 0.7f)
                ++putOff;
        }
        const uint8_t* sizes = g_pGameDataManager->GetFishStruct(fish.m_nSpecies)->m_abyLureSizes;
        low += float(sizes[0]);
        best += float(sizes[1]);
        high += float(sizes[2]);
        // The cap keeps one very large fish from pulling the mean up. With scales 1 and 3 the mean
        // is (1 + 2) / 2 = 1.5, and a mean best size of 10 then becomes 15 cm.
        scale += std::fmin(fish.m_fScale, 2.0f);
        return true;
    });
    if (count == 0)
        return -4;
    if (!appealing)
        return 0;
    // More than half must dislike the colour: 2 of 4 passes on to the size test, 3 of 5 returns
    // -2.
    if (float(putOff) / float(count) > 0.5f)
        return -2;
    const float n = float(count);
    int zone = 0;
    const float factor = CalculateSizeFactor(zone, low / n, best / n, high / n, scale / n, lure->GetLureLen());
    const uint16_t current = uint16_t(angler->m_nBait);
    // A size is criticised only if the lure item has another to offer, else the answer falls
    // through to 1. A factor of 0.7 lies at about half the low size here, and about halfway from
    // best to high in zone 2.
    if (zone == 0 && factor < 0.7f && AreBiggerLures(current))
        return -1;
    if (((zone == 2 && factor < 0.7f) || zone == 3) && AreSmallerLures(current))
        return -3;
    return 1;
    unguard;
}

const char* cScrGameWorld::SuggestLure()
{
    guard(cScrGameWorld::SuggestLure);
    if (!g_pGameDataManager || !g_GameData.m_pItems || !g_pGameServer)
        return nullptr;
    const cGameItem* choice = nullptr;
    // Starting below zero lets a lure with appeal 0 be chosen; the strict comparison below keeps
    // the earlier lure on a tie.
    float bestAppeal = -1.0f;
    for (int i = 0; i < g_GameData.m_pItems->GetCount(); ++i) {
        const cGameItem* item = g_pGameDataManager->GetItem(i);
        if (!item || item->m_cType != ITEM_TYPE_BAIT || item->IsGameItemLocked() ||
            !IsMessageAvailable(item->GetBaseName()))
            continue;
        for (int f = 0; f < g_pGameServer->GetGameFishes().GetCount(); ++f) {
            const int species = g_pGameDataManager->GetFishIndex(*g_pGameServer->GetGameFishes().GetAt(f));
            int listIndex = -1;
            // The appeal is asked for by the index this lookup writes, not by the loop counter.
            g_pGameDataManager->GetGameItem(item->GetBaseName(), &listIndex);
            const float appeal =
                g_pAiManager ? g_pAiManager->GetLureAppealForFish(species, uint16_t(listIndex)) : 0.0f;
            if (appeal > bestAppeal) {
                bestAppeal = appeal;
                choice = item;
            }
        }
    }
    cObjPlayer* angler = Angler();
    const cGameItem* current =
        angler && angler->m_nBait >= 0 ? g_pGameDataManager->GetGameItem(uint16_t(angler->m_nBait)) : nullptr;
    // Nothing is suggested when the angler has no current lure or already uses the best one; case
    // is ignored in that comparison.
    if (!current || !choice || strcasecmp(choice->GetBaseName(), current->GetBaseName()) == 0)
        return nullptr;
    return choice->GetBaseName();
    unguard;
}

float SuggestFishingPoint()
{
    guard(SuggestFishingPoint);
    cObjBaseBoat* boat = Boat();
    if (!boat)
        return kNoAdvice;
    const tSpawnPoint* choice = nullptr;
    for (int i = 0; g_pSpawnManager && i < g_pSpawnManager->GetPointCount(); ++i) {
        const tSpawnPoint* point = g_pSpawnManager->GetPoint(i);
        // The strongest attraction wins however far away it is. When IsBoatNearFish calls this,
        // good points within 20 units have already been answered with 0.
        if (point->m_fAttraction > kGoodPlace && AreFishesInSpawn(*point) &&
            point->m_fAttraction > (choice ? choice->m_fAttraction : 0.0f))
            choice = point;
    }
    // Without a place worth going to there is no direction to give.
    if (!choice)
        return kNoAdvice;
    const tVect3 forward = BodyForward(boat);
    const tVect3 from = BodyPos(boat);
    // Both vectors are flattened, so the boat's pitch and the point's depth don't affect the
    // angle.
    const float a = GetAngleForVectors(tVect3{ forward.x, 0.0f, forward.z },
                                       tVect3{ choice->m_vPos.x - from.x, 0.0f, choice->m_vPos.z - from.z });
    return float(FishingPointDirection(a));
    unguard;
}

bool AreFishesInSpawn(tSpawnPoint point)
{
    if (!g_pGameServer || !g_pGameDataManager || !g_pSpawnManager)
        return false;
    for (int i = 0; i < g_pGameServer->GetGameFishes().GetCount(); ++i) {
        const int species = g_pGameDataManager->GetFishIndex(*g_pGameServer->GetGameFishes().GetAt(i));
        // The table is found by the point's bottom material, so points with the same material get
        // the same answer. A negative species is skipped before it can be used as an index.
        if (species >= 0 && g_pSpawnManager->GetFishTable(point.m_nMaterial, species))
            return true;
    }
    return false;
}

// With sizes 5, 10, 20 and scale 1, a 0.04 m lure is 4 cm: zone 0, sin(72 degrees), about 0.95. At
// 15 cm it is zone 2, cos(45 degrees), about 0.71; from 20 cm on it is zone 3.
float CalculateSizeFactor(int& zone, float low, float best, float high, float scale, float lureLength)
{
    const float length = lureLength * 100.0f;
    const float lo = low * scale, hi1 = best * scale, hi2 = high * scale;
    if (length < lo) {
        zone = 0;
        return std::sin(length / lo * kHalfPi);
    }
    if (length <= hi1) {
        zone = 1;
        return 1.0f;
    }
    if (length < hi2) {
        zone = 2;
        // The divisor can't be zero: this branch is reached only with the length above hi1 and
        // below hi2.
        return std::cos((length - hi1) / (hi2 - hi1) * kHalfPi);
    }
    zone = 3;
    return 0.0f;
}

bool AreBiggerLures(uint16_t absIndex)
{
    const cBaitItem* item = LureItem(absIndex);
    // The current size counts from 0: of 3 sizes, size 1 has a bigger one (2 < 3) and size 2 has
    // none.
    return item && item->m_cCurDim + 1 < int(item->m_wDims);
}

bool AreSmallerLures(uint16_t absIndex)
{
    const cBaitItem* item = LureItem(absIndex);
    return item && item->m_cCurDim - 1 >= 0;
}

// The match is case-sensitive. SuggestLure passes over lures that aren't in the table, so a new
// lure needs an entry there before it can be suggested.
bool IsMessageAvailable(const char* baseName)
{
    if (!baseName)
        return false;
    for (const char* name : kGuideLures)
        if (std::strcmp(name, baseName) == 0)
            return true;
    return false;
}
