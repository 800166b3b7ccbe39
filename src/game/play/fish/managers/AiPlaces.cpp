// Where free fish go: the hiding point of an escaping fish, resting and eating
// places around the angler, the water stream of the spawn points, and the dive
// jumps of fish in front of the cast on easy difficulty.
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/modules/ModuleTables.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/LevelState.h"
#include "game/base/data/GameSettings.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/LevelTrace.h"

namespace {

// Picks positions for fish from spawn points and random draws, and from time to time makes fish
// jump. A resting place comes out of a chain: FindPointToRest supplies a player's position as
// centre, FindValidPoint draws candidates through GetValidRandomPoint and IsValidPointAndMake, and
// GetAttractionForPoint scores them, with 0 meaning unusable. The hiding point and the water
// stream are worked out from the spawn points directly. CheckFishJumping has to be called
// repeatedly, because it adds m_fFrameTime to a timer that must fill up before DoJumps can run.
constexpr uint32_t kSolidMask = 0x107ABD;
constexpr int kCandidates = 3;
constexpr int kTries = 3;
constexpr float kNearest = 2.0f;       // a random point lies at least this far from the centre
constexpr float kBeyondActive = 3.0f;  // and at most the active radius and this
constexpr float kClearance = 1.0f;     // above the ground and below the surface
constexpr int kScoredPoints = 10;
constexpr int kStreamPoints = 5;
constexpr float kDotTolerance = 0.1f;
constexpr float kJumpSpan = 60.0f;
constexpr float kJumpChance = 0.2f;
constexpr int kJumpers = 2;
constexpr float kJumpNearest = 5.0f;
constexpr float kJumpFacing = 0.2f;
constexpr uint8_t kDifficultyEasy = 0;

// Maps 0 to 0 and 32767 to exactly 1, so ranges built on it include their upper end.
float Fraction()
{
    return float(RandomInt()) / 32767.0f;
}

// Takes its argument by value because VecNormalize works in place; callers can pass a temporary
// and keep their own vector.
tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

cObjBaseFish* FishEntity(int id)
{
    // The kind test must come before the static_cast, which checks nothing itself. A missing
    // engine function, an unknown id or another kind of entity all end as null.
    cObjEntity* entity = g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(id) : nullptr;
    return entity && entity->IsEntityKindOf("obj_base_fish") ? static_cast<cObjBaseFish*>(entity) : nullptr;
}

} // namespace

// Looks for a client's spawn point that lies far from the angler and in about the same direction
// from angler and fish, so that the fish flees onward and not past the angler. Returns the point's
// index, or -1 with *out left untouched.
int cAiManager::GetHidePoint(int client, const tVect3& fishPos, tVect3* out) const
{
    guard(cAiManager::GetHidePoint);
    tVect3 angler = g_vZero;
    if (ClientEntities())
        ClientEntities()->GetClientPos(client, &angler);
    int best = -1;
    float bestDist = 0.0f;
    float bestDot = -1.0f;
    for (int i = 0; g_pSpawnManager && i < g_pSpawnManager->GetPointCount(); ++i) {
        if (!g_pSpawnManager->IsClientPoint(client, i))
            continue;
        const tVect3& point = g_pSpawnManager->GetPoint(i)->m_vPos;
        tVect3 a = VecDiff(point, angler);
        const float dist = VecLength(&a);
        VecNormalize(&a);
        const tVect3 b = Unit(VecDiff(point, fishPos));
        const float dot = VecDot(a, b);
        // Directions within the tolerance of the best count as equally good.
        if ((dot >= bestDot || std::fabs(dot - bestDot) < kDotTolerance) && dist >= bestDist) {
            best = i;
            bestDist = dist;
            bestDot = dot;
        }
    }
    if (best != -1)
        *out = g_pSpawnManager->GetPoint(best)->m_vPos;
    return best;
    unguard;
}

void cAiManager::FindPointToRest(const cObjBaseFish& fish, tVect3* out) const
{
    guard(cAiManager::FindPointToRest);
    const int client = g_pSpawnManager ? g_pSpawnManager->GetFirstActivePlayer() : -1;
    tVect3 centre;
    // Without an active player there is no centre to search around, so the fish's own position
    // becomes the answer.
    if (client < 0 || !ClientEntities() || !ClientEntities()->GetClientPos(client, &centre)) {
        *out = fish.m_vPos;
        return;
    }
    FindValidPoint(fish.m_nSpecies, fish.m_vPos, centre, out);
    unguard;
}

void cAiManager::FindValidPoint(int species, const tVect3& fallback, const tVect3& centre, tVect3* out) const
{
    float best = 0.0f;
    for (int i = 0; i < kCandidates; ++i) {
        tVect3 p;
        const float score = GetValidRandomPoint(centre, &p) ? GetAttractionForPoint(species, p) : 0.0f;
        // The first candidate is taken whatever its score, so *out is set. Later ones need a
        // strictly higher score, so on a tie the earlier candidate stays.
        if (i == 0 || score > best) {
            *out = p;
            best = score;
        }
    }
    // A best score of 0 means that no candidate was usable, and *out may hold a rejected point, so
    // the fallback overwrites it.
    if (best == 0.0f)
        *out = fallback;
}

bool cAiManager::GetValidRandomPoint(const tVect3& centre, tVect3* out) const
{
    const float reach = g_pSpawnManager ? g_pSpawnManager->m_fActiveRadius : cSpawnManager::ACTIVE_RADIUS;
    for (int i = 0; i < kTries; ++i) {
        // With a reach of 30 the distance runs from 2 to 35. It is drawn evenly by distance, not
        // by area, so points fall more densely near the centre.
        const float d = kNearest + Fraction() * (reach + kBeyondActive);
        const float angle = Fraction() * 360.0f * DEG2RAD;
        *out = tVect3(centre.x + std::sin(angle) * d, centre.y, centre.z + std::cos(angle) * d);
        // The height is still the centre's here; this call replaces it with one between ground and
        // surface, or rejects the spot.
        if (IsValidPointAndMake(out))
            return true;
    }
    return false;
}

// Keeps x and z and chooses a free height for them. point->y is written only on success.
bool cAiManager::IsValidPointAndMake(tVect3* point) const
{
    cTerrain* terrain = g_pLevel ? BspTerrain(*g_pLevel) : nullptr;
    float ground = 0.0f;
    if (!terrain || !terrain->GetHeight(&ground, point->x, point->z))
        return false;
    const float low = ground + kClearance;
    const float high = g_fWaterLevel - kClearance;
    // Both clearances must fit into the water. With ground at 0 and the surface at 1.5, low is 1
    // and high is 0.5, so the spot is too shallow.
    if (low > high)
        return false;
    tVect3 at(point->x, low + Fraction() * (high - low), point->z);
    if (!PointInSolid(at, kSolidMask)) {
        point->y = at.y;
        return true;
    }
    // The drawn height is in a solid: the free one nearest the surface, a unit at a time.
    for (at.y = high; at.y > low; at.y -= 1.0f) {
        if (!PointInSolid(at, kSolidMask)) {
            point->y = at.y;
            return true;
        }
    }
    return false;
}

float cAiManager::GetAttractionForPoint(int species, const tVect3& point) const
{
    int index = -1;
    float radius = 0.0f;
    // The outer ring of a repulsor (result 2) rules a point out just as its core does.
    if (IsPosInRepulsor(point, &index, &radius) != 0 || PointInSolid(point, kSolidMask))
        return 0.0f;
    const cList<int>* active = g_pSpawnManager ? &g_pSpawnManager->m_ActivePoints : nullptr;
    // With no active points all usable places score the same 1, which still sets them apart from
    // the 0 of unusable ones; FindValidPoint then keeps the first usable candidate.
    if (!active || active->GetCount() == 0)
        return 1.0f;
    // Each of the first ten active points adds its attraction divided by one plus its
    // distance: near attractive points count most, and no point ever divides by zero.
    float score = 0.0f;
    for (int i = 0; i < active->GetCount() && i < kScoredPoints; ++i) {
        const tSpawnPoint& p = *g_pSpawnManager->GetPoint(*active->GetAt(i));
        tVect3 d = VecDiff(p.m_vPos, point);
        // An attraction of 6 adds 2 at distance 2, but only 1 at distance 5.
        score += GetAttraction(species, p) / (1.0f + VecLength(&d));
    }
    return score;
}

// Averages the streams of up to five spawn points from GetNearAttractors, whose mode 0 puts points
// with clients first. The result is horizontal.
void cAiManager::GetWaterStream(tVect3* out, const tVect3& pos) const
{
    tSpawnPoint near[kStreamPoints];
    const int count = GetNearAttractors(pos, near, kStreamPoints, 0);
    tVect3 sum = g_vZero;
    int contributions = 0;
    for (int i = 0; i < count; ++i) {
        // Points without a stream are left out of the count as well, so they don't weaken the
        // mean.
        if (near[i].m_fSpeed <= 0.0f)
            continue;
        const float a = near[i].m_fAngle * DEG2RAD;
        // Angle 0 points along +z and 90 along +x. Two streams of speed 2 at these angles sum to
        // (2, 0, 2) and average to (1, 0, 1); opposite streams of equal speed cancel out.
        sum = VecSum(sum, tVect3(near[i].m_fSpeed * std::sin(a), 0.0f, near[i].m_fSpeed * std::cos(a)));
        ++contributions;
    }
    *out = contributions ? VecTimes(sum, 1.0f / float(contributions)) : g_vZero;
}

void cAiManager::CheckFishJumping()
{
    // Resetting the timer here means a full span has to pass again once the difficulty is easy and
    // the camera is out of the water.
    if (g_GameSettings.m_byDifficulty != kDifficultyEasy || g_bCameraInWater) {
        m_fJumpTimer = 0.0f;
        return;
    }
    if (m_fJumpTimer < kJumpSpan) {
        m_fJumpTimer += m_fFrameTime;
        return;
    }
    // The timer restarts before the draw, so a failed draw also costs a whole new span.
    m_fJumpTimer = 0.0f;
    if (Fraction() < kJumpChance)
        DoJumps();
}

void cAiManager::DoJumps()
{
    guard(cAiManager::DoJumps);
    const int client = g_pSpawnManager ? g_pSpawnManager->GetFirstActivePlayer() : -1;
    // A client index of 0 or more also proves that g_pSpawnManager exists, which the live fish
    // list below relies on.
    if (client < 0 || !ClientEntities())
        return;
    const cFishAngler* player = dynamic_cast<const cFishAngler*>(ClientEntities()->GetClientEnt(client, 0));
    if (!player || player->CanDrag())
        return;
    tVect3 dir = player->GetCastDir();
    // The height is dropped before normalizing, so the facing test compares purely horizontal unit
    // vectors.
    dir.y = 0.0f;
    VecNormalize(&dir);
    const tVect3 origin(player->AnglerPos().x, 0.0f, player->AnglerPos().z);
    const cList<int>& live = g_pSpawnManager->m_LiveFish;
    int jumped = 0;
    // Fish are tried in list order and the loop stops after two jumpers, so earlier entries go
    // first.
    for (int i = 0; i < live.GetCount() && jumped < kJumpers; ++i) {
        cObjBaseFish* fish = FishEntity(*live.GetAt(i));
        if (fish && fish->GetBrain() && IsValidFishForJump(origin, dir, *fish)) {
            fish->GetBrain()->BeginTask(TASK_DJUMP);
            ++jumped;
        }
    }
    unguard;
}

bool cAiManager::IsValidFishForJump(const tVect3& origin, const tVect3& dir, const cObjBaseFish& fish) const
{
    const tVect3 v(fish.m_vPos.x - origin.x, 0.0f, fish.m_vPos.z - origin.z);
    const float d = VecLength(&v);
    // This also keeps d away from zero for the division below.
    if (d < kJumpNearest)
        return false;
    // The dot product is the cosine of the angle to the cast direction, so 0.2 admits fish up to
    // about 78 degrees to either side. A fish 10 away needs to be at least 2 ahead along the cast.
    if (VecDot(VecTimes(v, 1.0f / d), dir) < kJumpFacing)
        return false;
    const cAiBrainMod* brain = fish.GetBrain();
    if (!brain)
        return false;
    // Only a fish with an active TASK_GOTO or TASK_EAT qualifies; fish busy with neither are left
    // alone.
    return brain->GetTask(TASK_GOTO, brain->m_ActiveTasks) || brain->GetTask(TASK_EAT, brain->m_ActiveTasks);
}
