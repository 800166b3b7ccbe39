// The free fish's two states: the daily routine, in which it eats, rests and wanders
// as its species' routine says, and the attack on a lure it saw; with the bite's
// bookkeeping and the pass-throughs to the running attack task.
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/modules/ModuleTables.h"
#include "engine/world/LevelRays.h"
#include "game/base/core/ModChannels.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/FishLure.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kAttackDelay = 5.0f;    // seconds in the routine before a lure is noticed
constexpr float kNearSurface = 1.0f;    // this close under the surface a fish always moves to eat
constexpr int kMaxWonders = 4;          // hesitations after the first before the fish turns away
constexpr int kAppealMode = 2;

// Yields null for id -1 and also while the engine table has no lookup function, so callers test
// the result before using it.
cObjEntity* Entity(int id)
{
    return id != -1 && g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(id) : nullptr;
}

tAiTaskParam LureParam(int32_t lureId)
{
    tAiTaskParam p;
    p.m_nKind = AIPARAM_INT;
    p.m_nValue = lureId;
    return p;
}

// An exact comparison is enough here: the point finders first set the result to the fish's own
// position, so an untouched result compares equal and means that no other place was found.
bool Differs(const tVect3& a, const tVect3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

} // namespace

// ---- the daily routine ----

void cAiBrainMod::InitDailyRoutineState()
{
    // Reset before the manager is asked, so that any real routine it returns counts as a change
    // and raises AIFLAG_ROUTINE_CHANGED.
    m_nRoutine = FISH_ROUTINE_NONE;
    InterogateAiManager();
    StartDailyRoutineTask();
}

void cAiBrainMod::InterogateAiManager()
{
    const int routine = g_pAiManager && m_pFish ? g_pAiManager->GetRoutine(m_pFish->m_nSpecies) : FISH_ROUTINE_NONE;
    // The flag is only raised here. It stays up until TaskCompletedDailyRoutineState finds the
    // stack empty, so queued tasks run out before the new routine starts.
    if (routine != m_nRoutine)
        m_nFlags |= AIFLAG_ROUTINE_CHANGED;
    m_nRoutine = int8_t(routine);
}

// Wandering is the fallback for FISH_ROUTINE_NONE too. The active tasks go back to the idle pool
// first, but the task stack is left as it is.
void cAiBrainMod::StartDailyRoutineTask()
{
    StopAllTasks();
    switch (m_nRoutine) {
    case FISH_ROUTINE_EATING: StartEat(); break;
    case FISH_ROUTINE_RESTING: StartRest(); break;
    default: StartWander(); break;
    }
}

void cAiBrainMod::StartEat()
{
    StartAtPlace(TASK_EAT);
}

void cAiBrainMod::StartRest()
{
    StartAtPlace(TASK_REST);
}

void cAiBrainMod::StartAtPlace(int type)
{
    if (!m_pFish)
        return;
    // Drawn first, whether the fish needs it or not: the draws' order is shared.
    const float r = float(RandomInt()) / 32767.0f;
    // Near the surface the draw does not matter: with the water at 10 and the fish at 9.5 the gap
    // is 0.5, below 1, so it looks for a place. Deeper down the draw decides: 16383 gives just
    // under 0.5 and it moves, 16384 just over and it stays.
    if (std::fabs(g_fWaterLevel - m_pFish->m_vPos.y) < kNearSurface || r <= 0.5f) {
        tVect3 place;
        if (type == TASK_REST)
            FindPointToRest(&place);
        else
            FindPointToEat(&place);
        if (Differs(place, m_pFish->m_vPos)) {
            // The go-to runs now and the eating or resting waits on the stack. PushNewTask empties
            // the stack first, so nothing left from an earlier plan can run in between.
            GoTo(place);
            PushNewTask(type);
            // The queued task waits for the go-to, not for a completion seen in this frame.
            m_nFlags &= ~AIFLAG_TASK_COMPLETED;
            return;
        }
    }
    // Reached when the draw kept the fish where it is or when the manager offered no other place;
    // the task then starts on the spot.
    BeginTask(type);
}

// Wandering uses the feeding points as goals. If none differs from the fish's own position, it
// eats where it is, so that the routine still has a task running.
void cAiBrainMod::StartWander()
{
    if (!m_pFish)
        return;
    tVect3 place;
    FindPointToEat(&place);
    if (!Differs(place, m_pFish->m_vPos)) {
        BeginTask(TASK_EAT);
        return;
    }
    // Nothing queued: the routine starts again once the fish arrives.
    GoTo(place);
}

void cAiBrainMod::GoTo(const tVect3& place)
{
    // StartTask resets the task, so the goal has to be set after it and before Begin. If the pool
    // holds no go-to task, the fish gets no walk and its former tasks are already stopped.
    if (cAiTaskMod* walk = StartTask(TASK_GOTO)) {
        walk->SetTaskParam(AITASKPARAM_GOTOPOINT, tAiTaskParam::Vector(place));
        walk->Begin();
    }
}

// Without a manager the answer is the fish's own position. Without a fish the output is not
// written at all, which is why StartAtPlace and StartWander check m_pFish before they call.
void cAiBrainMod::FindPointToEat(tVect3* out) const
{
    if (!m_pFish)
        return;
    *out = m_pFish->m_vPos;
    if (g_pAiManager)
        g_pAiManager->FindPointToEat(*m_pFish, out);
}

void cAiBrainMod::FindPointToRest(tVect3* out) const
{
    if (!m_pFish)
        return;
    *out = m_pFish->m_vPos;
    if (g_pAiManager)
        g_pAiManager->FindPointToRest(*m_pFish, out);
}

void cAiBrainMod::ProcessDailyRoutineState()
{
    // Signals come first because a sighting may stop all tasks and set the next state; the count
    // test at the end then sees the emptied list.
    ProcessDailyRoutineSignals();
    switch (m_nRoutine) {
    case FISH_ROUTINE_EATING: ProcessEat(); break;
    case FISH_ROUTINE_RESTING: ProcessRest(); break;
    case FISH_ROUTINE_WANDERING: ProcessWander(); break;
    default: break;
    }
    // Also in the frame an attack was asked for: the routine task runs that one frame.
    if (m_ActiveTasks.GetCount() == 0)
        StartDailyRoutineTask();
}

void cAiBrainMod::ProcessDailyRoutineSignals()
{
    for (int i = 0; i < m_Signals.GetCount(); ++i) {
        // A sighting counts only once the state has lasted longer than the delay: at 4.9 seconds
        // it is ignored, at 5.1 it asks for the attack. Several sightings in one frame do no more
        // than one, as the later StopAllTasks calls find an empty list.
        if (m_Signals.GetAt(i)->m_nType == AISIGNAL_SIGHT && m_fStateTime > kAttackDelay) {
            StopAllTasks();
            m_nNextState = AISTATE_ATTACK;
        }
    }
}

void cAiBrainMod::TaskCompletedDailyRoutineState(cAiTaskMod* task)
{
    // The step is the type of the task that should follow. It is read before being set to -1, so
    // the pooled task does not bring the same follow-up again on its next completion.
    const int8_t step = task->GetStep();
    task->SetStep(-1);
    InterogateAiManager();
    if (!(m_nFlags & AIFLAG_ROUTINE_CHANGED) && step != -1) {
        // Put under the queued tasks, so the follow-up runs after everything already waiting.
        // Nothing starts here: UpdateTaskStack takes the next entry later.
        PushBase(step);
    } else if (m_nStackTop < 0) {
        // Only with an empty stack is the change accepted and the restart asked for. While entries
        // remain, neither flag is touched and the queue goes on.
        m_nFlags &= ~AIFLAG_ROUTINE_CHANGED;
        m_nFlags |= AIFLAG_RESTART_ROUTINE;
    }
}

// ---- the attack ----

void cAiBrainMod::InitAttackState()
{
    // Counts the completed hesitations. The first wonder starts here at 0; completions 1 to 4 each
    // begin another, and the fifth exceeds kMaxWonders and leads to the rejection.
    m_nWonderCount = 0;
    BeginTask(TASK_WONDER);
}

bool cAiBrainMod::EndAttackState()
{
    if (g_pAiManager && m_pFish)
        g_pAiManager->TouchLure(m_pFish->GetSlot());
    return true;
}

void cAiBrainMod::ProcessAttackState()
{
    ProcessAttackSignals();
    // The next state is tested as well, because TaskAttackComplete may already have asked for
    // AISTATE_SETHOOK, which a return to the routine would overwrite.
    if (m_ActiveTasks.GetCount() == 0 && m_nNextState == m_nState) {
        StopAllTasks();
        m_nNextState = AISTATE_DAILYROUTINE;
    }
}

// Handles one signal per call: the first in list order that is a sight or a sound. Signals of
// other types are passed over.
void cAiBrainMod::ProcessAttackSignals()
{
    for (int i = 0; i < m_Signals.GetCount(); ++i) {
        const tAiSignal& signal = *m_Signals.GetAt(i);
        if (signal.m_nType == AISIGNAL_SIGHT) {
            ProcessAttackLureSignal(signal);
            return;
        }
        if (signal.m_nType == AISIGNAL_HEAR) {
            ProcessAttackHearSignal(signal);
            return;
        }
    }
}

void cAiBrainMod::ProcessAttackLureSignal(const tAiSignal& signal)
{
    // A running attack takes the sighting before a wonder does. While neither is active, for
    // example during a rejection, the signal has no effect.
    cAiTaskMod* task = GetTask(TASK_ATTACK, m_ActiveTasks);
    if (!task)
        task = GetTask(TASK_WONDER, m_ActiveTasks);
    if (task)
        GiveLure(task, signal);
}

void cAiBrainMod::GiveLure(cAiTaskMod* task, const tAiSignal& signal)
{
    task->SetTaskParam(AITASKPARAM_LURE, LureParam(signal.m_nSourceId));
    // The position is passed on only while the lure's entity can be found; otherwise the task gets
    // the id alone and no new target.
    if (const cObjEntity* lure = Entity(signal.m_nSourceId))
        task->SetTaskParam(AITASKPARAM_TARGET, tAiTaskParam::Vector(lure->m_vPos));
}

void cAiBrainMod::TaskCompletedAttackState(cAiTaskMod* task)
{
    // TASK_REJECT has no case, so nothing follows it. Once the active list is empty,
    // ProcessAttackState takes the fish back to its routine.
    switch (task->GetType()) {
    case TASK_WONDER: TaskWonderComplete(task); break;
    case TASK_ATTACK: TaskAttackComplete(task); break;
    case TASK_TURN: BeginTask(TASK_TURN); break;
    default: break;
    }
}

void cAiBrainMod::TaskWonderComplete(cAiTaskMod* task)
{
    guard(cAiBrainMod::TaskWonderComplete);
    const tAiSignal* seen = nullptr;
    // Steps through the sightings until one has an entity that still exists. If none has, the
    // method returns without starting a task.
    for (int next = 0, i = 0; !seen; i = next) {
        const tAiSignal* signal = GetSignal(AISIGNAL_SIGHT, i, &next);
        if (!signal)
            return;
        if (Entity(signal->m_nSourceId))
            seen = signal;
    }
    const tAiSignal signal = *seen;
    const float appeal = g_pAiManager ? g_pAiManager->GetLureAppeal(signal.m_nSourceId, m_pFish, kAppealMode) : 0.0f;
    Printf(CH_MOD_AI, "--------------->Appeal before attack: %.2f<---------------\n", appeal);
    // The appeal must exceed the threshold; an equal value is still a rejection. Without a manager
    // the appeal is 0.
    if (appeal <= g_fStrike) {
        BeginTask(TASK_REJECT);
        return;
    }
    // The finished task must have been wondering at this same lure. If the sighting belongs to
    // another one, no strike begins and the hesitation is not counted.
    const cAiTaskMod_Attack* wonder = dynamic_cast<const cAiTaskMod_Attack*>(task);
    if (!wonder || wonder->m_nLureId != signal.m_nSourceId)
        return;
    if (CanStrike(signal.m_nSourceId)) {
        if (cAiTaskMod* attack = StartTask(TASK_ATTACK)) {
            GiveLure(attack, signal);
            attack->Begin();
        }
        return;
    }
    // A fish hesitates before a lure it cannot strike five times in all.
    if (++m_nWonderCount > kMaxWonders)
        BeginTask(TASK_REJECT);
    else
        BeginTask(TASK_WONDER);
    unguard;
}

// Only a task that ended as completed leads to the hook; one that ended in any other way turns
// into a rejection.
void cAiBrainMod::TaskAttackComplete(cAiTaskMod* task)
{
    if (task->IsCompleted())
        m_nNextState = AISTATE_SETHOOK;
    else
        BeginTask(TASK_REJECT);
}

bool cAiBrainMod::CanStrike(int lureId) const
{
    // The given id goes before the remembered m_nLureId, which serves only when the given one is
    // -1. The line test needs the lure's entity, the fish and a level; where one of them is
    // absent, the answer is true.
    if (lureId == -1 && m_nLureId == -1)
        return false;
    // The level must leave a clear line from the fish to the lure: a fish does not
    // strike through a wall or the ground.
    const cObjEntity* lure = Entity(lureId != -1 ? lureId : m_nLureId);
    if (lure && m_pFish && g_pLevel && !BspPoint2PointBsp(*g_pLevel, m_pFish->m_vPos, lure->m_vPos))
        return false;
    return true;
}

// ---- the bite ----

void cAiBrainMod::SetBiteLure(int lureId, bool bite)
{
    // Stored before anything else, since GetPlayer and BiteLure both find the lure through
    // m_nLureId.
    m_nLureId = lureId;
    const cFishAngler* angler = GetPlayer();
    m_nClientId = angler ? angler->AnglerClientId() : -1;
    if (lureId != -1 && bite)
        BiteLure();
}

bool cAiBrainMod::BiteLure()
{
    cFishLure* lure = LureEntity();
    if (!lure)
        return false;
    lure->Bite(m_pFish);
    return true;
}

cFishLure* cAiBrainMod::LureEntity() const
{
    return dynamic_cast<cFishLure*>(Entity(m_nLureId));
}

// Finds the angler by the client id that SetBiteLure stored, whereas GetPlayer goes through the
// manager's lure record. It needs no lure, only a client id of 0 or more.
cFishAngler* cAiBrainMod::ClientAngler() const
{
    if (m_nClientId < 0 || !ClientEntities())
        return nullptr;
    return dynamic_cast<cFishAngler*>(ClientEntities()->GetClientEnt(m_nClientId, cClientEntities::CLIENT_ANGLER));
}

cFishAngler* cAiBrainMod::GetPlayer() const
{
    if (m_nLureId == -1 || !g_pAiManager)
        return nullptr;
    const int index = g_pAiManager->GetLure(m_nLureId);
    if (index == -1)
        return nullptr;
    const cFishLure* lure = dynamic_cast<const cFishLure*>(g_pAiManager->GetLureEnt(index));
    return lure ? lure->Angler() : nullptr;
}

// ---- the running attack task ----

cAiTaskMod_Attack* cAiBrainMod::ActiveAttack() const
{
    // Searches the active list only. While the fish wonders or rejects, this is null and the
    // pass-throughs below return 0 or do nothing.
    return dynamic_cast<cAiTaskMod_Attack*>(GetTask(TASK_ATTACK, m_ActiveTasks));
}

int cAiBrainMod::TargetLure(float dt)
{
    cAiTaskMod_Attack* attack = ActiveAttack();
    return attack ? attack->ProcessTargetLure(dt) : 0;
}

int cAiBrainMod::CanBite()
{
    cAiTaskMod_Attack* attack = ActiveAttack();
    return attack ? attack->CanBite(true) : 0;
}

void cAiBrainMod::ShouldSetHook()
{
    // Only the phase is written; the task stays in the active list.
    if (cAiTaskMod_Attack* attack = ActiveAttack())
        attack->m_nPhase = cAiTaskMod_Attack::ATTACKPHASE_SHOULDEND;
}

void cAiBrainMod::RejectLure()
{
    if (cAiTaskMod_Attack* attack = ActiveAttack())
        attack->m_nPhase = cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE;
}

void cAiBrainMod::LureRemove(int lureId)
{
    cAiTaskMod_Attack* attack = ActiveAttack();
    // The id is compared so that taking away some other lure does not break off the attack on this
    // one.
    if (attack && attack->m_nLureId == lureId)
        attack->m_nPhase = cAiTaskMod_Attack::ATTACKPHASE_INCOMPLETE;
}

// ---- queries ----

bool cAiBrainMod::IsLurePresent() const
{
    return g_pAiManager && g_pAiManager->GetLure(m_nLureId) != -1;
}

void cAiBrainMod::SignalAttack()
{
    const cFishAngler* angler = GetPlayer();
    if (angler && angler->AnglerClientId() >= 0 && ClientMessages())
        ClientMessages()->SvSendFishAttack(angler->AnglerClientId(), m_pFish);
}

float cAiBrainMod::GetDistToTarget() const
{
    // Looked up among all tasks, not just the active ones, so the distance refers to the go-to's
    // target even while that task is idle. A result of 0 can also mean that there is no go-to task
    // or no fish.
    const cAiTaskMod_GoTo* walk = dynamic_cast<const cAiTaskMod_GoTo*>(GetTask(TASK_GOTO, m_AllTasks));
    if (!walk || !m_pFish)
        return 0.0f;
    const tVect3 d = VecDiff(walk->m_vTarget, m_pFish->m_vPos);
    return VecLength(&d);
}
