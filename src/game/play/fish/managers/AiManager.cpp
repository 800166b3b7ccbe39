/*
 * Runs the game clock and keeps the records of lures, species, temperatures and repulsors that the
 * fish code consults. EnterGame sets the clock and loads the models, Update moves the time on and
 * then runs the attraction, routine and jump steps, and LeaveGame empties the lists. A lure's
 * claim is just a fish id in its record, found by a linear search. AddNoise and UpdateAttractors
 * work together through the spawn points: the first writes a noise level and time into them, the
 * second turns these into lost attraction.
 */
#include "game/play/fish/managers/AiManager.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/anim/ModelPart.h"
#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleVar.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/fish/FishLure.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/LiveFish.h"
#include "game/play/fish/managers/PlaceEntities.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fx/FxHelpers.h"
#include "game/play/host/GameSession.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/GameClock.h"
#include "game/play/world/ObjFishAttractor.h"
#include "game/play/world/ObjTimeController.h"

cAiManager* g_pAiManager = nullptr;
float g_fSpookLevel = 0.0f;
int32_t g_bAiGameRunning = 0;
float g_fRoutineTimer = 0.0f;

namespace {

// The world's objects read the game clock that the manager keeps.
const tGameClock kClock = {
    [] { return g_pAiManager ? g_pAiManager->m_fGameTime : 0.0f; },
    [] { return g_pAiManager ? g_pAiManager->m_fGameTimeStep : 0.0f; },
    [](int* hours, int* minutes) {
        // Without a manager both outputs stay as the caller left them.
        if (g_pAiManager)
            g_pAiManager->GetTime(hours, minutes);
    },
    [] { return int(g_bAiGameRunning); },
};
// Registers the clock while static objects are being set up. kClock has to stand above it, since
// objects of one file are set up in the order of their definitions. The comma expression gives the
// call a variable to initialise.
[[maybe_unused]] const bool s_bClockSet = (SetGameClock(&kClock), true);

// The start minutes of the map-time option: morning, afternoon, evening, midnight.
constexpr int kMapTimeMinutes[4] = { 540, 720, 960, 0 };
constexpr const char* kFishIndicatorModel = "objects/misc/fishind/fishind.skin";
constexpr const char* kArcadeArrowModel = "objects/misc/arcadearrow/arcadearrow.skin";

cObjEntity* Entity(int id)
{
    return g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(id) : nullptr;
}

bool MapRunning()
{
    return (g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED) != 0;
}

// Takes the pointer's address to null it, so a second call does nothing. EnterGame, LeaveGame and
// the destructor can therefore each release without knowing whether another has done so.
void ReleaseModel(cModel** model)
{
    if (*model && g_pModelManager)
        g_pModelManager->RemoveModel(model, 0);
    *model = nullptr;
}

} // namespace

void SetAllFishAnim(const char* animation)
{
    guard(SetAllFishAnim);
    ForEachLiveFish([animation](cObjBaseFish& fish) {
        fish.SetAnim(animation);
        return false;
    });
    unguard;
}

void BringFish(const char* species)
{
    guard(BringFish);
    const int index = g_pGameDataManager && species ? g_pGameDataManager->GetFishIndex(species) : -1;
    if (index == -1 || !g_pAiManager)
        return;
    cObjEntity* lure = g_pAiManager->GetLureEnt(0);
    if (!lure || !lure->m_pModel)
        return;
    cObjBaseFish* chosen = nullptr;
    ForEachLiveFish([&chosen, index](cObjBaseFish& fish) {
        // A calm of exactly 50 does not qualify, and a fish without a brain is passed over.
        if (fish.m_nSpecies == index && fish.GetBrain() && fish.GetBrain()->m_nCalm > 50)
            chosen = &fish;
        return chosen != nullptr;
    });
    if (!chosen)
        return;
    float rot[9];
    lure->m_pModel->GetRot(rot);
    const tVect3 u(rot[3], rot[4], rot[5]);
    const tVect3 f(rot[6], rot[7], rot[8]);
    // f is the third row of the lure's matrix, its z axis, and is not normalised here: if the
    // matrix carries a scale, the distance grows with it.
    const tVect3 pos(lure->m_vPos.x - 1.5f * f.x, lure->m_vPos.y - 1.5f * f.y, lure->m_vPos.z - 1.5f * f.z);
    chosen->SetPos(&pos);
    // The lure's z axis as yaw and pitch; the roll from its y axis with those undone.
    const float h = std::sqrt(f.x * f.x + f.z * f.z);
    const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    // A lure pointing straight up or down has h = 0; its yaw is then taken as 0 (sine 0, cosine 1)
    // instead of dividing by zero. For f = (0, 1, 0) the pitch is atan2(-1, 0), which is -90
    // degrees, so upwards is negative.
    const float sy = h > 0.0f ? f.x / h : 0.0f;
    const float cy = h > 0.0f ? f.z / h : 1.0f;
    const float sp = length > 0.0f ? f.y / length : 0.0f;
    const float cp = length > 0.0f ? h / length : 1.0f;
    const float yaw = std::atan2(f.x, f.z);
    const float pitch = std::atan2(-sp, cp);
    // The columns are the x, y and z axes of a lure with this yaw and pitch but no roll.
    // Projecting the real y axis u on the first two gives the roll: u along the unrolled y axis
    // gives 0 and 1, roll 0; u along the unrolled x axis gives 1 and 0, roll -90 degrees. The
    // length of u cancels in atan2.
    const float n[3][3] = { { cy, -sp * sy, cp * sy }, { 0.0f, cp, sp }, { -sy, -sp * cy, cp * cy } };
    const float ux = u.x * n[0][0] + u.y * n[1][0] + u.z * n[2][0];
    const float uy = u.x * n[0][1] + u.y * n[1][1] + u.z * n[2][1];
    const float roll = std::atan2(-ux, uy);
    const tVect3 angles(pitch * RAD2DEG, yaw * RAD2DEG, roll * RAD2DEG);
    chosen->SetAngle(&angles);
    unguard;
}

// A manager destroyed without leaving its map (a shutdown mid-game) still gives its models back.
cAiManager::~cAiManager()
{
    SafeDeleteShader(&m_nCircleShader);
    ReleaseModel(&m_pFishIndicator);
    ReleaseModel(&m_pArcadeArrow);
}

// Restart runs this too. Repulsors, shader and models are not touched here; LeaveGame handles them
// along with these lists.
void cAiManager::Release()
{
    RemoveLures();
    RemoveFishParams();
    ClearDailyRoutine();
    m_TemperatureKeys.Reset();
}

float cAiManager::GetStartTime() const
{
    int minute = GameSession() ? GameSession()->GetStartMapTime() : -1;
    // A negative minute means that no session sets the start. 0 is a real start, midnight, hence
    // the test for below zero. Option 1 gives 720 * 60 = 43200 seconds, and an option above 3
    // reads the last entry, so the table is not overrun.
    if (minute < 0)
        minute = kMapTimeMinutes[g_GameSettings.m_byTimeOfDay < 4 ? g_GameSettings.m_byTimeOfDay : 3];
    return float(minute) * 60.0f;
}

void cAiManager::EnterGame()
{
    guard(cAiManager::EnterGame);
    RetrieveRepulsors();
    // Written back to the settings, so that later readers also see one of the four options.
    if (g_GameSettings.m_byTimeOfDay > 3)
        g_GameSettings.m_byTimeOfDay = 3;
    m_fGameTime = GetStartTime();
    // Keeps the first attraction update from measuring back into the previous map. With 60000 left
    // over and a start at 32400, it would take the difference for a passed midnight and credit
    // 58800 game seconds, 9.8 of attraction.
    m_fLastAttrUpdateTime = m_fGameTime;
    SafeDeleteShader(&m_nCircleShader);
    m_nCircleShader = g_pShaderManager ? g_pShaderManager->LoadShader("CircleShader") : -1;
    if (g_pConsole) {
        // Dropped first, so that entering again without a LeaveGame does not register the names
        // twice.
        g_pConsole->RemoveSlot("CalcMass");
        g_pConsole->RemoveSlot("FishReport");
        g_pConsole->AddStaticFuncf(0, "CalcMass", CalculateMassG, CVAR_STRING, CVAR_INT);
        g_pConsole->AddStaticFuncf(0, "FishReport", ReportFishSizesG);
    }
    // Given back before the pointers are overwritten below, which would otherwise lose a model
    // still held.
    ReleaseModel(&m_pFishIndicator);
    ReleaseModel(&m_pArcadeArrow);
    if (g_pModelManager) {
        if (OnTutorialMap())
            m_pFishIndicator = g_pModelManager->GetModel(kFishIndicatorModel, 0);
        m_pArcadeArrow = g_pModelManager->GetModel(kArcadeArrowModel, 0);
        if (m_pArcadeArrow && m_pArcadeArrow->GetPartCount() > 0)
            if (cModelPart* part = m_pArcadeArrow->GetPart(0))
                part->SetAnim("arrow");
    }
    m_fElapsed = 0.0f;
    unguard;
}

void cAiManager::LeaveGame()
{
    guard(cAiManager::LeaveGame);
    ClearRepulsors();
    RemoveLures();
    // EnterGame does not empty the species, routine and temperature lists, so it has to happen
    // here. Otherwise the next map's records would join the old ones, and a search that stops at
    // the first match could answer with the old map's.
    RemoveFishParams();
    ClearDailyRoutine();
    m_TemperatureKeys.Reset();
    SafeDeleteShader(&m_nCircleShader);
    if (g_pConsole) {
        g_pConsole->RemoveSlot("CalcMass");
        g_pConsole->RemoveSlot("FishReport");
    }
    ReleaseModel(&m_pFishIndicator);
    ReleaseModel(&m_pArcadeArrow);
    unguard;
}

void cAiManager::Update(float dt)
{
    guard(cAiManager::Update);
    // AddNoise and UpdateAttractors count their timers down by this value. It and the elapsed time
    // are updated before the map test, so they move on even while no map runs.
    m_fFrameTime = dt;
    m_fElapsed += dt;
    if (!MapRunning())
        return;
    const float next = m_fGameTime + timeMulti * dt;
    // Taken before the wrap, so it stays positive across midnight: from 86399 a step of 2 gives
    // 86401, the clock becomes 1 and the step is still 2. The single subtraction is enough while
    // one step stays under a day.
    m_fGameTimeStep = next - m_fGameTime;
    m_fGameTime = next;
    if (m_fGameTime > DAY_SECONDS)
        m_fGameTime -= DAY_SECONDS;
    UpdateAttractors();
    Think();
    CheckFishJumping();
    g_bAiGameRunning = 1;
    // One entry a frame is enough: ticks that outnumber frames add no second one.
    if (g_pTimeController && g_pTimeController->m_byLateDraws < cObjTimeController::MAX_LATE_DRAWS &&
        !FindLateDraw(DrawFishesIndicatorsLate, 0))
        g_pTimeController->AddLateDraw(DrawFishesIndicatorsLate, 0);
    unguard;
}

// ---- lures ----

void cAiManager::AddLure(int lureId)
{
    guard(cAiManager::AddLure);
    // An id that is already registered keeps its record and with it any claim.
    if (GetLure(lureId) != -1)
        return;
    const cFishLure* lure = AiLureEntity(lureId);
    if (!lure)
        return;
    // Starts free, with -1 as the claiming fish. Type, item and length are read once here; later
    // changes to the entity do not reach the record.
    m_Lures.Insert({ lureId, -1, lure->GetLureAiType(), static_cast<uint16_t>(lure->GetLureItemIndex()), lure->GetLureLen() });
    unguard;
}

void cAiManager::RemoveLure(int lureId)
{
    guard(cAiManager::RemoveLure);
    // The fish are told first, and also when the id has no record.
    LureSignalFishes(lureId);
    const int index = GetLure(lureId);
    // The last record fills the gap: with three lures, removing index 0 makes index 2 the new
    // index 0. An index from GetLure is therefore good only until the next removal.
    if (index != -1)
        m_Lures.RemoveFast(index);
    unguard;
}

cObjEntity* cAiManager::GetLureEnt(int index) const
{
    if (index < 0 || index >= m_Lures.GetCount())
        return nullptr;
    const int lureId = m_Lures.GetAt(index)->m_nLureId;
    // Tested at every call, since the slot may have changed hands after AddLure made the record.
    return AiLureEntity(lureId) ? Entity(lureId) : nullptr;
}

cFishLure* AiLureEntity(int lureId)
{
    cObjEntity* entity = Entity(lureId);
    return entity ? AsFishLure(entity) : nullptr;
}

void cAiManager::LureSignalFishes(int lureId)
{
    guard(cAiManager::LureSignalFishes);
    ForEachLiveFish([lureId](cObjBaseFish& fish) {
        if (fish.GetBrain())
            fish.GetBrain()->LureRemove(lureId);
        return false;
    });
    unguard;
}

void cAiManager::TouchLure(int lureId, int fishId)
{
    const int index = GetLure(lureId);
    if (index != -1)
        m_Lures.GetAt(index)->m_nFishId = fishId;
}

// The single argument is a fish id, not a lure id as the first one of the other overload. The loop
// does not stop at a match, because one fish may hold several claims.
void cAiManager::TouchLure(int fishId)
{
    for (int i = 0; i < m_Lures.GetCount(); ++i)
        if (m_Lures.GetAt(i)->m_nFishId == fishId)
            m_Lures.GetAt(i)->m_nFishId = -1;
}

bool cAiManager::CanAttackLureId(int lureId, int fishId) const
{
    // A missing lure gives index -1, which CanAttackLure turns down.
    return CanAttackLure(GetLure(lureId), fishId);
}

// ---- noise and attraction ----

void cAiManager::AddNoise(cObjEntity* /*source*/, const tVect3& pos, float level)
{
    guard(cAiManager::AddNoise);
    // The timer runs down only here, by one frame time for each ignored call. A different level
    // passes at once and starts the span anew.
    if (level == m_fLastNoise && m_fNoiseTimer > 0.0f) {
        m_fNoiseTimer -= m_fFrameTime;
        return;
    }
    m_fLastNoise = level;
    m_fNoiseTimer = NOISE_SPAN;
    tSpawnPoint* near[NOISE_POINTS];
    const int count = GetAttrInRange(pos, NOISE_RANGE, near, NOISE_POINTS);
    // A point takes the noise when its old one has run out or was weaker. With 0.5 still active it
    // ignores 0.3 and another 0.5, but takes 0.7 with the full time.
    for (int i = 0; i < count; ++i)
        if (near[i]->m_fNoiseTime <= 0.0f || near[i]->m_fNoise < level) {
            near[i]->m_fNoiseTime = NOISE_TIME;
            near[i]->m_fNoise = level;
        }
    unguard;
}

// Goes by list order, not by distance: once max points are found, a nearer one further down the
// list is left out. out needs room for max pointers, which lead to the spawn manager's own
// records, so writes through them take effect there.
int cAiManager::GetAttrInRange(const tVect3& pos, float radius, tSpawnPoint** out, int max) const
{
    int found = 0;
    for (int i = 0; g_pSpawnManager && i < g_pSpawnManager->GetPointCount() && found < max; ++i) {
        tSpawnPoint* point = g_pSpawnManager->GetPoint(i);
        tVect3 d;
        VecSub(&d, &point->m_vPos, &pos);
        if (VecLength(&d) <= radius)
            out[found++] = point;
    }
    return found;
}

void cAiManager::UpdateAttractors()
{
    guard(cAiManager::UpdateAttractors);
    // This timer counts real seconds between updates, while the span below is measured in game
    // seconds.
    if (m_fAttrUpdateTimer > 0.0f) {
        m_fAttrUpdateTimer -= m_fFrameTime;
        return;
    }
    m_fAttrUpdateTimer = ATTRACTION_SPAN;
    float span = m_fGameTime - m_fLastAttrUpdateTime;
    // A negative span means that midnight lies between the updates: from 86390 to 10 it becomes
    // 86400 - 86390 + 10 = 20.
    if (span < 0.0f)
        span = DAY_SECONDS - m_fLastAttrUpdateTime + m_fGameTime;
    m_fAttrUpdateSpan = span;
    g_fSpookLevel = 0.0f;
    for (int i = 0; g_pSpawnManager && i < g_pSpawnManager->GetPointCount(); ++i) {
        tSpawnPoint& p = *g_pSpawnManager->GetPoint(i);
        const bool wind = (p.m_nFlags & tSpawnPoint::FLAG_WIND) != 0;
        const float limit = wind ? WIND_ATTRACTION_LIMIT : ATTRACTION_LIMIT;
        // 0.6 a game hour, twice that in the wind.
        p.m_fAttraction += span / 6000.0f;
        if (wind)
            p.m_fAttraction += span / 6000.0f;
        // The noise works over the whole span and its time falls at a quarter of the game clock's
        // rate, so 20 lasts 80 game seconds. With a span of 60 and a noise of 0.01, a calm-water
        // point at 1.0 gains 0.01, loses 0.6 and ends at 0.41, with a noise time of 5. The time
        // may drop below 0, which counts as over.
        if (p.m_fNoiseTime > 0.0f) {
            g_fSpookLevel += p.m_fNoiseTime;
            p.m_fAttraction -= p.m_fNoise * span;
            p.m_fNoiseTime -= span * 0.25f;
        }
        // Clamped after gain and loss together, so even a loud noise leaves the floor of 0.25 and
        // a long span cannot exceed the limit.
        p.m_fAttraction = p.m_fAttraction < ATTRACTION_FLOOR ? ATTRACTION_FLOOR
                          : p.m_fAttraction > limit          ? limit
                                                             : p.m_fAttraction;
    }
    m_fLastAttrUpdateTime = m_fGameTime;
    unguard;
}

// ---- species ----

tFishParams* cAiManager::GetFishParamStruct(int species) const
{
    for (int i = 0; i < m_FishParams.GetCount(); ++i)
        if (m_FishParams.GetAt(i)->m_nFish == species)
            return m_FishParams.GetAt(i);
    return nullptr;
}

tFishParams* cAiManager::CreateFishParamStruct(int species)
{
    // The held record comes back unchanged, so the bite and fight setters fill the same one in
    // either order.
    if (tFishParams* held = GetFishParamStruct(species))
        return held;
    // Zeroed, so values whose setter never runs read as 0.
    tFishParams params{};
    params.m_nFish = species;
    return m_FishParams.Insert(params);
}

void cAiManager::SetFishParam_BiteTime(int species, float biteTime, float biteTimeSize, float stressStep)
{
    tFishParams* params = CreateFishParamStruct(species);
    params->m_fBiteTime = biteTime;
    params->m_fBiteTimeSize = biteTimeSize;
    params->m_fStressStep = stressStep;
}

void cAiManager::SetFishParam_Fight(int species, float run, float charge, float jump, float pitch, float time)
{
    tFishParams* params = CreateFishParamStruct(species);
    params->m_fRunWeight = run;
    params->m_fChargeWeight = charge;
    params->m_fJumpWeight = jump;
    params->m_fJumpPitch = pitch;
    params->m_fFightTime = time;
}

// Does not look for an earlier record: a second call for a species adds another, and the entries
// that follow go there, while GetRoutine answers from the first.
void cAiManager::DailyRoutine(int species)
{
    tDailyRoutine routine{};
    routine.m_nFish = species;
    m_DailyRoutines.Insert(routine);
}

void cAiManager::AddFishRoutine(int hour, int minute, int spread, int routine)
{
    if (m_DailyRoutines.GetCount() == 0) {
        Printf(CH_MOD_MANAGERS, "AddFishRoutine %d:%02d: no DailyRoutine begun, ignored\n", hour, minute);
        return;
    }
    tDailyRoutine& last = *m_DailyRoutines.GetAt(m_DailyRoutines.GetCount() - 1);
    if (last.m_nEntryCount >= tDailyRoutine::MAX_ENTRIES) {
        Printf(CH_MOD_MANAGERS, "AddFishRoutine %d:%02d: a routine holds %d entries, ignored\n", hour, minute,
               tDailyRoutine::MAX_ENTRIES);
        return;
    }
    // Entries stay in the order of the calls, with the start as a minute of the day: 6:30 becomes
    // 390. The spread is stored in eight bits, so 255 minutes is the most it can hold.
    last.m_Entries[last.m_nEntryCount++] = { uint16_t(hour * 60 + minute), uint8_t(spread), int8_t(routine) };
}

void cAiManager::BeginTemperatureKey(uint16_t minute)
{
    // Starts with no layers; SetTemperature fills whichever key was inserted last.
    tTemperatureKey key{};
    key.m_wTime = minute;
    m_TemperatureKeys.Insert(key);
}

void cAiManager::SetTemperature(int8_t depth, int8_t temperature)
{
    if (m_TemperatureKeys.GetCount() == 0) {
        Printf(CH_MOD_MANAGERS, "SetTemperature %d, %d: no BeginTemperatureKey begun, ignored\n", depth, temperature);
        return;
    }
    tTemperatureKey& key = *m_TemperatureKeys.GetAt(m_TemperatureKeys.GetCount() - 1);
    // The layer stores the temperature before the depth, the reverse of the parameters. Both are
    // int8_t, so a swap here would compile without complaint.
    if (key.m_nLayerCount < tTemperatureKey::MAX_LAYERS)
        key.m_Layers[key.m_nLayerCount++] = { temperature, depth };
}

int cAiManager::RemoveFish(cObjBaseFish* fish)
{
    return g_pSpawnManager ? g_pSpawnManager->RemoveFish(fish) : 0;
}

// ---- repulsors ----

void cAiManager::RetrieveRepulsors()
{
    guard(cAiManager::RetrieveRepulsors);
    // Emptied first, so that a second run does not list a repulsor twice.
    ClearRepulsors();
    TakePlaceEntities<const cObjEntity>(cObjFishRepulsor::s_Replicator.m_pszLevelName,
                                        [this](const cObjEntity& repulsor) { InsertRepulsor(repulsor); });
    unguard;
}

void cAiManager::InsertRepulsor(const cObjEntity& entity)
{
    // The entities arrive as the base type; one that is not a repulsor is passed over.
    const cObjFishRepulsor* repulsor = dynamic_cast<const cObjFishRepulsor*>(&entity);
    if (!repulsor)
        return;
    // Position and radii are copied, so the record does not depend on the entity, which is flagged
    // for removal. The height is flattened to 0 for the horizontal tests.
    m_Repulsors.Insert({ tVect3(repulsor->m_vPos.x, 0.0f, repulsor->m_vPos.z), repulsor->m_fRadiusMin,
                         repulsor->m_fRadiusMax });
}
