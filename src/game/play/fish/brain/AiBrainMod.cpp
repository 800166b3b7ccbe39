/*
 * Runs one fish's decisions frame by frame. Update gathers signals, applies a requested state
 * change, lets senses and tasks work, and sends the collected body commands last. States are
 * changed by request: other methods write m_nNextState, and UpdateStates takes it up at one fixed
 * place, so a request made by a task or a state's own step waits for the next update. Tasks report
 * their end through TaskCompleted, which passes them to the current state to choose what follows.
 * Init has to come before the first Update, with m_pFish already set.
 */
#include "game/play/fish/brain/AiBrainMod.h"

#include <algorithm>

#include "engine/anim/BodyCommand.h"
#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/senses/AiSenseMod.h"

cAiBrainMod::cAiBrainMod() = default;

// Release reads the fish's slot, so a fish still set in m_pFish must outlive its brain.
cAiBrainMod::~cAiBrainMod()
{
    Release();
}

void cAiBrainMod::Init()
{
    cAiSenseMod* senses[] = { new cAiSenseMod_Sight, new cAiSenseMod_Hear };
    for (cAiSenseMod* sense : senses) {
        m_Senses.Add(sense);
        sense->SetBrain(this);
    }
    // The lists are added to without being emptied first, so a second Init needs a Release before
    // it. A type for which no task is made is left out.
    for (int type = 0; type < TASK_COUNT; ++type) {
        cAiTaskMod* task = CreateAiTask(type);
        if (!task)
            continue;
        task->m_pBrain = this;
        m_AllTasks.Add(task);
        m_IdleTasks.Add(task);
    }
    InitAnims();
}

void cAiBrainMod::InitAnims()
{
    cModelPart* part = m_pFish && m_pFish->m_pModel ? m_pFish->m_pModel->GetPart(0) : nullptr;
    // Without a model part the four indices keep their values, 0 from construction.
    if (!part)
        return;
    m_nAnimSwimStart = part->GetAnimIndex("swimStart");
    m_nAnimSwim = part->GetAnimIndex("swim");
    m_nAnimSwimFast = part->GetAnimIndex("swimFast");
    m_nAnimSwimFinish = part->GetAnimIndex("swimFinish");
}

void cAiBrainMod::Release()
{
    m_Signals.Reset();
    for (int i = 0; i < m_Senses.GetCount(); ++i)
        delete *m_Senses.GetAt(i);
    m_Senses.Reset();
    // These two lists share their pointers with m_AllTasks, the owner. They are emptied before the
    // tasks are deleted so that neither holds a dead task.
    m_ActiveTasks.Reset();
    m_IdleTasks.Reset();
    for (int i = 0; i < m_AllTasks.GetCount(); ++i)
        delete *m_AllTasks.GetAt(i);
    m_AllTasks.Reset();
    if (g_pAiManager && m_pFish)
        g_pAiManager->TouchLure(m_pFish->GetSlot());
}

void cAiBrainMod::Update(float dt)
{
    // Emptied before the collision and the senses add theirs; a signal added between two updates
    // is lost here.
    m_Signals.Reset();
    m_fStateTime += dt;
    m_fLastDt = dt;
    // A catch overrides whatever state was requested since the last update.
    if (m_nLureId != -1 && m_nState != AISTATE_CATCH && TestCatch())
        m_nNextState = AISTATE_CATCH;
    UpdateStates();
    // A frozen brain stops here, though its state time goes on counting.
    if (m_nState == AISTATE_INVALID)
        return;

    tVect3 forward;
    // A zero forward vector leaves the last heading standing, since FightMovement needs one to
    // turn away from a collision.
    if (FishForward(m_pFish, &forward) && VecLengthSq(&forward) != 0.0f)
        m_vHeading = forward;
    UpdateCollision(dt);
    // Renewed before ProcessStates, where the fight applies it to the body.
    UpdatePullingForce();
    for (int i = 0; i < m_Senses.GetCount(); ++i)
        (*m_Senses.GetAt(i))->Update(dt);
    // A task's update may end it and shrink the list: the length is read each time.
    for (int i = 0; i < m_ActiveTasks.GetCount(); ++i)
        (*m_ActiveTasks.GetAt(i))->Update(dt);
    UpdateTaskStack();
    ProcessStates();
    UpdateBodyCommands();
}

void cAiBrainMod::UpdateCollision(float dt)
{
    if (!(m_nFlags & AIFLAG_COLLIDED))
        return;
    m_nFlags &= ~AIFLAG_COLLIDED;
    // The test is strictly below 0, and the delay falls only in frames that report a collision. At
    // dt 0.25 a fresh brain goes 0 to -0.25 on the first such frame and signals on the second;
    // from 1.0 it then takes five more to reach -0.25, and the sixth signals.
    if (m_fCollisionDelay < 0.0f) {
        m_fCollisionDelay = COLLISION_DELAY;
        tAiSignal signal;
        signal.m_nType = AISIGNAL_COLLISION;
        m_Signals.Add(signal);
    } else {
        m_fCollisionDelay -= dt;
        // With no signal raised, the pending mark is dropped too, or a later fight movement would
        // turn away from an old collision.
        m_nFlags &= ~AIFLAG_COLLISION_PENDING;
    }
}

// ---- the state machine ----

void cAiBrainMod::UpdateStates()
{
    if (m_nNextState == m_nState)
        return;
    // The old state is ended only if the new one may start. A refusal by either drops the request
    // rather than trying it again next frame.
    if (!CanStartState(m_nNextState) || !EndState(m_nState)) {
        m_nNextState = m_nState;
        return;
    }
    m_fStateTime = 0.0f;
    // Read again after EndState on purpose: ending the catch can remove the fish, which replaces
    // the request with the invalid state.
    m_nState = m_nNextState;
    // Cleared before InitState, so follow-up tasks of the old state cannot run in the new one,
    // while those the new state pushes are kept.
    ClearTaskStack();
    InitState(m_nState);
}

bool cAiBrainMod::CanStartState(int state)
{
    switch (state) {
    case AISTATE_INVALID:
    case AISTATE_DAILYROUTINE: return CanStartDailyRoutine();
    case AISTATE_ATTACK: return CanStartAttackState();
    case AISTATE_FIGHT: return CanStartFightState();
    case AISTATE_ESCAPE: return CanStartEscapeState();
    case AISTATE_CATCH: return CanStartCatchState();
    case AISTATE_SETHOOK: return CanStartSetHookState();
    default: return false;
    }
}

bool cAiBrainMod::EndState(int state)
{
    switch (state) {
    // Leaving the frozen state forgets every flag set before or during it, such as a collision.
    case AISTATE_INVALID: m_nFlags = 0; return true;
    case AISTATE_DAILYROUTINE: return EndDailyRoutineState();
    case AISTATE_ATTACK: return EndAttackState();
    case AISTATE_FIGHT: return EndFightState();
    case AISTATE_ESCAPE: return EndEscapeState();
    case AISTATE_CATCH: return EndCatchState();
    case AISTATE_SETHOOK: return EndSetHookState();
    default: return true;
    }
}

void cAiBrainMod::InitState(int state)
{
    switch (state) {
    case AISTATE_INVALID: InitInvalidState(); break;
    case AISTATE_DAILYROUTINE: InitDailyRoutineState(); break;
    case AISTATE_ATTACK: InitAttackState(); break;
    case AISTATE_FIGHT: InitFightState(); break;
    case AISTATE_ESCAPE: InitEscapeState(); break;
    case AISTATE_CATCH: InitCatchState(); break;
    case AISTATE_SETHOOK: InitSetHookState(); break;
    default: break;
    }
}

void cAiBrainMod::InitInvalidState()
{
    StopAllTasks();
    m_nBodyCmd |= FISH_BODYCMD_FREEZE;
    // Sent at once, because Update returns for this state before it reaches its own call.
    UpdateBodyCommands();
}

void cAiBrainMod::ProcessStates()
{
    // The catch state runs the routine's, beside the catch task that keeps it from
    // starting a routine task.
    switch (m_nState) {
    case AISTATE_DAILYROUTINE:
    case AISTATE_CATCH: ProcessDailyRoutineState(); break;
    case AISTATE_ATTACK: ProcessAttackState(); break;
    case AISTATE_FIGHT: ProcessFightState(); break;
    case AISTATE_ESCAPE: ProcessEscapeState(); break;
    case AISTATE_SETHOOK: ProcessSetHookState(); break;
    default: break;
    }
}

void cAiBrainMod::TaskCompleted(cAiTaskMod* task)
{
    // Taken off the active list first, so the state's handler can start the next task, even one of
    // the same type. The pointer stays good: m_AllTasks still owns the task.
    RemoveTask(task);
    m_nFlags |= AIFLAG_TASK_COMPLETED;
    TaskCompletedInState(task);
}

void cAiBrainMod::TaskCompletedInState(cAiTaskMod* task)
{
    switch (m_nState) {
    case AISTATE_DAILYROUTINE:
    case AISTATE_CATCH: TaskCompletedDailyRoutineState(task); break;
    case AISTATE_ATTACK: TaskCompletedAttackState(task); break;
    case AISTATE_FIGHT: TaskCompletedFightState(task); break;
    case AISTATE_ESCAPE: TaskCompletedEscapeState(task); break;
    case AISTATE_SETHOOK: TaskCompletedSetHookState(task); break;
    default: break;
    }
}

void cAiBrainMod::UpdateBodyCommands()
{
    if (m_nBodyCmd == 0)
        return;
    cModel* model = m_pFish ? m_pFish->m_pModel : nullptr;
    tBodyCommand command;
    command.m_dwCommand = m_nBodyCmd;
    // Cleared before sending, so a command raised during the send is kept for the next frame.
    // Without a model the word is dropped.
    m_nBodyCmd = 0;
    if (!model)
        return;
    SendBodyCommand(model, &command);
    // The reset goes out right behind the command and also overwrites the parts' status, so the
    // command's high half does not linger there.
    tBodyCommand reset;
    reset.m_dwCommand = FISH_BODYCMD_RESET;
    SendBodyCommand(model, &reset);
}

// A machine keeps only the low half of a command word and takes the high half from
// its body's status: the commands above it (bite with a turn, set-hook, catch) go in
// as the fish body's status, so that the scripts see the whole word.
void cAiBrainMod::SendBodyCommand(cModel* model, tBodyCommand* command)
{
    // For a word of 0x00050002 the status becomes 0x00050000. It has to be in place before
    // SetCommand, when the machines combine the halves.
    const uint32_t high = command->m_dwCommand & 0xFFFF0000u;
    for (int i = 0; i < model->GetPartCount(); ++i)
        if (cModelPart* part = model->GetPart(i))
            if (part->m_pstmBody)
                part->m_pstmBody->m_dwStatus = high;
    model->SetCommand(command);
}

// ---- signals ----

void cAiBrainMod::AddSenseSignal(cAiSenseMod* sense, cObjEntity* source, uint8_t type)
{
    tAiSignal signal;
    signal.m_nSourceId = source ? int32_t(source->GetSlot()) : -1;
    signal.m_pSense = sense;
    signal.m_nType = type;
    m_Signals.Add(signal);
}

tAiSignal* cAiBrainMod::GetSignal(uint8_t type, int start, int* next)
{
    // To walk all signals of a type, pass *next back as start. With sight, hear, sight in the
    // list, start 0 finds index 0 and gives 1, start 1 finds index 2 and gives 3, and start 3
    // finds none. Stop on null, as the 0 given then would begin again.
    for (int i = std::max(start, 0); i < m_Signals.GetCount(); ++i) {
        tAiSignal* signal = m_Signals.GetAt(i);
        if (signal->m_nType == type) {
            if (next)
                *next = i + 1;
            // Points into m_Signals, so it must not be kept beyond this update.
            return signal;
        }
    }
    if (next)
        *next = 0;
    return nullptr;
}
