// Fish seeing lures: N fish of the test kit, each with its brain, its sight and a
// running go-to, before four lures in the water, one brain update a frame; beside a
// plain loop over flat arrays doing the same work with the same random draws: per
// fish the heading from its angles, the range and view test and the appeal's eight
// factors for each lure, and one turn towards its route point.
//
// The fish stay where they are (no body carries them), so the go-to never arrives
// and each frame's work is alike; the brains are held in their routine, where a
// sighting starts an attack only after 5 s. A run of 600 frames is checked to give
// the same signals and headings on both sides, then timed over and over from the
// same start.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "Peers.h"
#include "engine/core/system/Random.h"
#include "engine/model/BoneStatic.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/core/Orientation.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/fishkit/FishKit.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr int kMaxFish = 3000;
constexpr int kLures = 4;
constexpr int kFirstLure = 950;
constexpr uint32_t kSeed = 12345;

// The sight's and the appeal's constants, as the game has them.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRange = 10.0f;
constexpr float kMinAppeal = 0.01f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kAnglerSpan = 0.33333334f;
constexpr float kActivityEasy[4][4] = {
    { 1.0f, 1.0f, 1.0f, 1.0f },
    { 0.85f, 1.0f, 0.75f, 0.95f },
    { 0.75f, 1.0f, 0.0f, 0.85f },
    { 0.75f, 0.8f, 0.0f, 0.75f },
};
constexpr float kActivityHard[4][4] = {
    { 0.75f, 1.0f, 0.9f, 0.95f },
    { 0.65f, 1.0f, 0.0f, 0.85f },
    { 0.55f, 0.8f, 0.0f, 0.75f },
    { 0.45f, 0.6f, 0.0f, 0.55f },
};

struct tLurePlan
{
    tVect3 m_vPos;
    uint8_t m_nColorClass;
    uint16_t m_wItem;
    float m_fLength;
};
// Near the angler at the origin the third lure's appeal is cut by its distance to him.
const tLurePlan kLurePlans[kLures] = {
    { { -5.0f, -1.5f, 13.0f }, 0, 7, 0.15f },
    { { 5.0f, -2.5f, 13.0f }, 1, 7, 0.05f },
    { { 1.0f, -1.0f, 3.5f }, 2, 3, 0.15f },
    { { -2.0f, -2.0f, 23.0f }, 0, 5, 0.30f },
};

cObjEntity* s_apLures[kLures] = {};
cObjEntity* (*s_PreviousGet)(int) = nullptr;

// The kit's lake with its fish, lures and angler, made once for every benchmark.
class cScene
{
public:
    cScene()
    {
        g_GameSettings.m_byDifficulty = 0;
        test::cFishKit::LikeLure(test::cFishKit::LBASS, 7);
        test::cFishKit::LikeLure(test::cFishKit::SUNFISH, 3);
        g_pAiManager->SetLureAttributes(1.0f, 0.8f, 0.6f, 0.2f);
        for (int i = 0; i < kLures; ++i) {
            cObjFishingBait& lure = m_Lures[i];
            lure.SetParent(test::cFishKit::Angler());
            lure.m_nLureState = LURESTATE_WATER;
            lure.m_State.m_nSlot = int16_t(kFirstLure + i);
            lure.m_vPos = kLurePlans[i].m_vPos;
            s_apLures[i] = &lure;
            g_pAiManager->m_Lures.Insert({ kFirstLure + i, -1, kLurePlans[i].m_nColorClass, kLurePlans[i].m_wItem,
                                           kLurePlans[i].m_fLength });
        }
        s_PreviousGet = g_EngineTable.EngSvGet;
        g_EngineTable.EngSvGet = [](int id) {
            return id >= kFirstLure && id < kFirstLure + kLures ? s_apLures[id - kFirstLure] : s_PreviousGet(id);
        };

        std::mt19937 draw(7);
        std::uniform_real_distribution<float> across(-15.0f, 15.0f), along(3.0f, 33.0f), depth(-4.0f, -0.5f);
        std::uniform_real_distribution<float> yaw(0.0f, 360.0f), pitch(-20.0f, 20.0f), away(20.0f, 30.0f);
        for (int i = 0; i < kMaxFish; ++i) {
            const tVect3 at(across(draw), depth(draw), along(draw));
            test::tKitFish& fish = m_Kit.AddFish(i % 4 == 3 ? test::cFishKit::SUNFISH : test::cFishKit::LBASS, at);
            cAiBrainMod* brain = fish.Brain();
            brain->Update(0.0f);   // into the daily routine
            brain->StopAllTasks();
            brain->m_nRoutine = int8_t(i % 3);   // eating, resting, wandering
            const tVect3 angles(pitch(draw), yaw(draw), 0.0f);
            fish.m_Fish.SetAngle(&angles);
            m_StartAngles.push_back(angles);
            // A way the AI manager finds no route for ends the go-to: another is drawn.
            for (cAiTaskMod* walk = nullptr; !walk || !walk->IsRunning();) {
                const float heading = yaw(draw) * kDegToRad;
                const float way = away(draw);
                const tVect3 target(at.x + way * std::sin(heading), depth(draw), at.z + way * std::cos(heading));
                walk = brain->StartTask(TASK_GOTO);
                walk->SetTaskParam(AITASKPARAM_GOTOPOINT, tAiTaskParam::Vector(target));
                walk->Begin();
            }
        }
    }
    ~cScene()
    {
        for (cObjFishingBait& lure : m_Lures) {
            lure.SetParent(nullptr);
            lure.m_State.m_nSlot = -1;
        }
        g_EngineTable.EngSvGet = s_PreviousGet;
    }
    cScene(const cScene&) = delete;
    cScene& operator=(const cScene&) = delete;

    test::tKitFish& Fish(int i) { return *m_Kit.m_Fish[size_t(i)]; }

    test::cFishKit m_Kit;
    cObjFishingBait m_Lures[kLures];
    std::vector<tVect3> m_StartAngles;
};

// Made at the first use and kept to the end of the run: the kit's worlds cannot be
// made twice in one process, nor torn down after the benchmark library's own statics.
cScene& Scene()
{
    static cScene* scene = nullptr;
    if (!scene) {
        // The kit's level and world log their making: kept off the report.
        fflush(stdout);
        const int out = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        scene = new cScene;
        fflush(stdout);
        dup2(out, STDOUT_FILENO);
        close(null);
        close(out);
    }
    return *scene;
}

// What a frame gives per fish: the lures seen, as bits, and the angles after the turn.
struct tOutcome
{
    uint32_t m_dwSeen;
    tVect3 m_vAngles;
};

// The game's side: the brains.
class cBrains
{
public:
    explicit cBrains(int count) : m_nCount(count), m_Scene(Scene()) {}

    void Frame()
    {
        if (m_nFrame % kFrames == 0)
            Restart();
        for (int i = 0; i < m_nCount; ++i) {
            cAiBrainMod* brain = m_Scene.Fish(i).Brain();
            brain->m_fStateTime = 0.0f;   // in the routine, short of the 5 s after which a sighting starts an attack
            brain->Update(kDt);
        }
        ++m_nFrame;
    }
    tOutcome Outcome(int i)
    {
        const test::tKitFish& fish = m_Scene.Fish(i);
        uint32_t seen = 0;
        const cList<tAiSignal>& signals = fish.Brain()->m_Signals;
        for (int s = 0; s < signals.GetCount(); ++s)
            if (signals.GetAt(s)->m_nType == AISIGNAL_SIGHT)
                seen |= 1u << (signals.GetAt(s)->m_nSourceId - kFirstLure);
        return { seen, fish.m_Fish.m_vAngles };
    }
    float Probe() { return m_Scene.Fish(m_nCount - 1).m_Fish.m_vAngles.y; }

private:
    void Restart()
    {
        SetRandomSeed(kSeed);
        for (int i = 0; i < m_nCount; ++i)
            m_Scene.Fish(i).m_Fish.SetAngle(&m_Scene.m_StartAngles[size_t(i)]);
    }

    int m_nCount;
    cScene& m_Scene;
    int m_nFrame = 0;
};

// The reference: the same work over flat arrays.
class cPlainLoop
{
public:
    explicit cPlainLoop(int count) : m_nCount(count)
    {
        cScene& scene = Scene();
        m_CosHalfFov = std::cos(180.0f * std::numbers::pi_v<float> / 360.0f);
        m_nDifficulty = g_GameSettings.m_byDifficulty;
        for (int s = 0; s < g_GameData.m_pFishes->GetCount(); ++s) {
            const tFishStruct* row = g_GameData.m_pFishes->GetAt(s);
            tSpecies species = {};
            species.m_nPairs = std::clamp<int>(row->m_cLureCount, 0, FISH_LURE_PAIRS);
            for (int k = 0; k < species.m_nPairs; ++k) {
                species.m_abyItem[k] = row->m_aLures[k].m_byItem;
                species.m_abyAppeal[k] = row->m_aLures[k].m_byAppeal;
            }
            for (int k = 0; k < 3; ++k)
                species.m_afSizes[k] = float(row->m_abyLureSizes[k]);
            m_Species.push_back(species);
        }
        const tVect3 angler = test::cFishKit::Angler()->m_vPos;
        for (int l = 0; l < kLures; ++l) {
            const cObjFishingBait& entity = scene.m_Lures[l];
            const tAiLure& record = *g_pAiManager->m_Lures.GetAt(l);
            m_LurePos[l] = entity.m_vPos;
            m_AnglerPos[l] = angler;
            m_nLureState[l] = entity.m_nLureState;
            m_nClaim[l] = record.m_nFishId;
            m_nColorClass[l] = std::min<int>(record.m_nColorClass, 2);
            m_wItem[l] = record.m_wItemIndex;
            m_fLength[l] = record.m_fLength;
        }
        for (int c = 0; c < 3; ++c)
            m_fAttr[c] = g_pAiManager->m_fLureAttr[c];
        m_fSpread = g_pAiManager->m_fLureAttrSpread;
        m_fWaterLevel = g_fWaterLevel;
        for (int i = 0; i < count; ++i) {
            const cObjBaseFish& fish = scene.Fish(i).m_Fish;
            const cAiBrainMod* brain = fish.GetBrain();
            const auto* walk = static_cast<const cAiTaskMod_GoTo*>(brain->GetTask(TASK_GOTO));
            m_Pos.push_back(fish.m_vPos);
            m_RoutePoint.push_back(walk->m_vRoute[walk->m_nRouteIdx]);
            m_nSlot.push_back(fish.GetSlot());
            m_nSpecies.push_back(fish.m_nSpecies);
            m_fScale.push_back(fish.m_fScale);
            m_fSpeed.push_back(fish.m_fSpeed);
            m_fCalm.push_back(float(brain->m_nCalm));
            m_nRoutine.push_back(brain->m_nRoutine);
            m_StartAngles.push_back(scene.m_StartAngles[size_t(i)]);
        }
        m_Angles.resize(size_t(count));
        m_Forward.resize(size_t(count));
        m_dwSeen.resize(size_t(count));
    }

    void Frame()
    {
        if (m_nFrame % kFrames == 0)
            Restart();
        const auto& activity = m_nDifficulty == 1 || m_nDifficulty == 2 ? kActivityHard : kActivityEasy;
        for (int i = 0; i < m_nCount; ++i) {
            const tVect3 at = m_Pos[size_t(i)];
            const tVect3 angles = m_Angles[size_t(i)];
            // The sight.
            const float pitch = angles.x * kDegToRad;
            const float yaw = angles.y * kDegToRad;
            tVect3 heading(std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw));
            if (VecLengthSq(&heading) != 0.0f)
                VecNormalize(&heading);
            uint32_t seen = 0;
            for (int l = 0; l < kLures; ++l) {
                if (m_nLureState[l] == LURESTATE_BITE || (m_nClaim[l] != -1 && m_nClaim[l] != m_nSlot[size_t(i)]))
                    continue;
                tVect3 offset = VecDiff(m_LurePos[l], at);
                if (VecLengthSq(&offset) > kRange * kRange)
                    continue;
                if (VecLengthSq(&offset) != 0.0f)
                    VecNormalize(&offset);
                if (VecDot(&heading, &offset) < m_CosHalfFov)
                    continue;
                if (Appeal(i, l, activity) < kMinAppeal)
                    continue;
                seen |= 1u << l;
            }
            m_dwSeen[size_t(i)] = seen;
            // The go-to's turn towards its route point.
            if (m_fWaterLevel - at.y < 0.0f)
                continue;
            tVect3 want = VecDiff(m_RoutePoint[size_t(i)], at);
            VecNormalize(&want);
            if (!VecNormalize(&want))
                want = tVect3(0.0f, 0.0f, 1.0f);
            const tVect3 forward = m_Forward[size_t(i)];
            if (!(VecDot(forward, want) < 1.0f))
                continue;
            tVect3 turned;
            LerpDirs(forward, &want, 2.0f * kDt * (1.0f + 0.1f * m_fSpeed[size_t(i)]), &turned);
            tVect3 next;
            GetOrientationAngle(&turned, &next.x);
            if (!(std::isfinite(next.x) && std::isfinite(next.y) && std::isfinite(next.z)))
                next = g_vZero;
            if (next.x != angles.x || next.y != angles.y || next.z != angles.z)
                Turn(i, next);
        }
        ++m_nFrame;
    }
    tOutcome Outcome(int i) const { return { m_dwSeen[size_t(i)], m_Angles[size_t(i)] }; }
    float Probe() const { return m_Angles[size_t(m_nCount - 1)].y; }

private:
    struct tSpecies
    {
        int m_nPairs;
        uint8_t m_abyItem[FISH_LURE_PAIRS];
        uint8_t m_abyAppeal[FISH_LURE_PAIRS];
        float m_afSizes[3];
    };

    void Restart()
    {
        SetRandomSeed(kSeed);
        for (int i = 0; i < m_nCount; ++i)
            Turn(i, m_StartAngles[size_t(i)]);
    }
    // The angles, and the forward axis the fish's model takes from them.
    void Turn(int i, const tVect3& angles)
    {
        m_Angles[size_t(i)] = angles;
        float rot[9];
        BoneAnglesToMatrix(&angles, rot);
        tVect3 forward(rot[6], rot[7], rot[8]);
        VecNormalize(&forward);
        m_Forward[size_t(i)] = forward;
    }

    float Appeal(int i, int l, const float (&activity)[4][4]) const
    {
        const tSpecies& species = m_Species[size_t(m_nSpecies[size_t(i)])];
        float liking = 0.5f;
        for (int k = 0; k < species.m_nPairs; ++k)
            if (species.m_abyItem[k] == m_wItem[l]) {
                liking = float(species.m_abyAppeal[k]) * 0.01f;
                break;
            }
        const float lo = m_fAttr[m_nColorClass[l]] - m_fSpread;
        const float hi = m_fAttr[m_nColorClass[l]] + m_fSpread;
        const float color = lo + (hi - lo) * float(RandomInt()) / 32767.0f;
        const float colorLiking = color * liking;

        const float scale = m_fScale[size_t(i)];
        const float length = m_fLength[l] * 100.0f;
        const float smallest = species.m_afSizes[0] * scale;
        const float largest = species.m_afSizes[1] * scale;
        const float limit = species.m_afSizes[2] * scale;
        float size = 0.0f;
        if (length < smallest)
            size = std::sin(length / smallest * kHalfPi);
        else if (length <= largest)
            size = 1.0f;
        else if (length < limit)
            size = std::cos((length - largest) / (limit - largest) * kHalfPi);

        const int8_t routine = m_nRoutine[size_t(i)];
        float active = 0.0f;
        if (routine != FISH_ROUTINE_NONE) {
            const tVect3 d = VecDiff(m_Pos[size_t(i)], m_LurePos[l]);
            const int band = std::clamp<int>(int(VecLength(&d) / 3.0f * 4.0f), 0, 3);
            active = activity[band][std::clamp<int>(routine, 0, 3)];
        }
        const float product = active * m_fCalm[size_t(i)] * size * colorLiking * 0.01f;
        const tVect3 toAngler = VecDiff(m_AnglerPos[l], m_LurePos[l]);
        const float distance = std::clamp((VecLength(&toAngler) - 2.0f) * kAnglerSpan, 0.0f, 1.0f);
        return distance * product;
    }

    int m_nCount;
    int m_nFrame = 0;
    float m_CosHalfFov = 0.0f;
    uint8_t m_nDifficulty = 0;
    float m_fWaterLevel = 0.0f;
    std::vector<tSpecies> m_Species;
    tVect3 m_LurePos[kLures];
    tVect3 m_AnglerPos[kLures];
    int m_nLureState[kLures] = {};
    int m_nClaim[kLures] = {};
    int m_nColorClass[kLures] = {};
    uint16_t m_wItem[kLures] = {};
    float m_fLength[kLures] = {};
    float m_fAttr[3] = {};
    float m_fSpread = 0.0f;
    std::vector<tVect3> m_Pos, m_RoutePoint, m_StartAngles, m_Angles, m_Forward;
    std::vector<int> m_nSlot, m_nSpecies;
    std::vector<float> m_fScale, m_fSpeed, m_fCalm;
    std::vector<int8_t> m_nRoutine;
    std::vector<uint32_t> m_dwSeen;
};

// Empty when both give the same signals and angles, to the bit, in each of the 600
// frames; else the first difference. The share of fish that saw a lure is kept too.
std::string Disagreement(int count, double* seenShare)
{
    cBrains brains(count);
    cPlainLoop plain(count);
    int64_t seen = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        brains.Frame();
        plain.Frame();
        for (int i = 0; i < count; ++i) {
            const tOutcome a = brains.Outcome(i), b = plain.Outcome(i);
            seen += a.m_dwSeen != 0;
            if (a.m_dwSeen != b.m_dwSeen || a.m_vAngles.x != b.m_vAngles.x || a.m_vAngles.y != b.m_vAngles.y ||
                a.m_vAngles.z != b.m_vAngles.z) {
                char line[256];
                snprintf(line, sizeof line,
                         "frame %d, fish %d: lures %x, angles (%.7g, %.7g, %.7g) against the reference's %x, "
                         "(%.7g, %.7g, %.7g)",
                         frame, i, a.m_dwSeen, a.m_vAngles.x, a.m_vAngles.y, a.m_vAngles.z, b.m_dwSeen,
                         b.m_vAngles.x, b.m_vAngles.y, b.m_vAngles.z);
                return line;
            }
        }
    }
    *seenShare = double(seen) / double(int64_t(count) * kFrames);
    return {};
}

template <class tSide>
void Measure(benchmark::State& state)
{
    const int count = int(state.range(0));
    static std::map<int, std::pair<std::string, double>> checked;
    if (!checked.count(count)) {
        double share = 0.0;
        std::string why = Disagreement(count, &share);
        checked[count] = { why, share };
    }
    const auto& [why, share] = checked[count];
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    tSide side(count);
    for (auto _ : state) {
        side.Frame();
        benchmark::DoNotOptimize(side.Probe());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["seeing"] = share;
}

const bool s_bRegistered = [] {
    for (const int count : { 30, 300, 3000 }) {
        const std::string group = "FishSight" + std::to_string(count);
        benchmark::RegisterBenchmark((group + "/Brains").c_str(), Measure<cBrains>)
            ->Arg(count)
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark((group + "/PlainLoop").c_str(), Measure<cPlainLoop>)
            ->Arg(count)
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true);
        // Goal: a fish's update in at most 2.5 times the plain loop's time.
        bench::ComparePeers(group.c_str(), "Brains", "PlainLoop", 0.4);
    }
    return true;
}();

} // namespace
