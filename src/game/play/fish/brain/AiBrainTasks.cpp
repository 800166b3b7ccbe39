// The brain's task pool and task stack.
#include <bit>
#include <cmath>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/tasks/AiTasks.h"

namespace {

cModelPart* BodyPart(const cObjBaseFish* fish)
{
    return fish && fish->m_pModel ? fish->m_pModel->GetPart(0) : nullptr;
}

// Every occurrence of the item leaves the list; the later entries move down.
int RemoveAll(cList<cAiTaskMod*>& list, const cAiTaskMod* task)
{
    int removed = 0;
    // Runs backwards because a removal moves the later entries down; going forwards, the second of
    // two neighbouring matches would be skipped.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        if (*list.GetAt(i) == task) {
            list.Remove(i);
            ++removed;
        }
    }
    return removed;
}

int IndexOfType(const cList<cAiTaskMod*>& list, int type)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if ((*list.GetAt(i))->GetType() == type)
            return i;
    return -1;
}

// The inverse of PushParam: vectors and integers lie on the stack as raw 32-bit words and get
// their type back bit for bit, without numeric conversion.
tAiTaskParam Unstack(const tAiStackParam& p)
{
    switch (p.m_nKind) {
    case AIPARAM_VECTOR:
        return tAiTaskParam::Vector(tVect3(std::bit_cast<float>(p.m_aValue[0]), std::bit_cast<float>(p.m_aValue[1]),
                                           std::bit_cast<float>(p.m_aValue[2])));
    case AIPARAM_INT: {
        tAiTaskParam value;
        value.m_nKind = AIPARAM_INT;
        value.m_nValue = std::bit_cast<int32_t>(p.m_aValue[0]);
        return value;
    }
    default:
        return tAiTaskParam::Word(p.m_aValue[0]);
    }
}

} // namespace

cAiTaskMod* cAiBrainMod::GetTask(int type, const cList<cAiTaskMod*>& list) const
{
    const int i = IndexOfType(list, type);
    return i < 0 ? nullptr : *list.GetAt(i);
}

cAiTaskMod* cAiBrainMod::StartTask(int type)
{
    // Stopping first returns the active tasks to the idle pool, so a task can be started again
    // from its own completion. It also means that a failed search below leaves the fish with no
    // active task.
    StopAllTasks();
    const int i = IndexOfType(m_IdleTasks, type);
    if (i < 0)
        return nullptr;
    cAiTaskMod* task = *m_IdleTasks.GetAt(i);
    m_ActiveTasks.Add(task);
    m_IdleTasks.Remove(i);
    // The task is reset but not begun. The caller sets its parameters and then calls Begin, as
    // BeginTask does without parameters.
    task->Reset();
    return task;
}

int cAiBrainMod::BeginTask(int type)
{
    cAiTaskMod* task = StartTask(type);
    if (!task)
        return 0;
    task->Begin();
    return 1;
}

void cAiBrainMod::StopTask(int type)
{
    const int i = IndexOfType(m_ActiveTasks, type);
    if (i < 0)
        return;
    cAiTaskMod* task = *m_ActiveTasks.GetAt(i);
    task->SetStopped();
    // The task has changed lists before Stop runs, so code called from Stop finds it idle.
    // StopAllTasks does it the other way round and calls Stop while the task is still listed as
    // active.
    m_ActiveTasks.Remove(i);
    m_IdleTasks.Add(task);
    task->Stop();
}

void cAiBrainMod::RemoveTask(cAiTaskMod* task)
{
    // One idle entry is added for each active entry removed. A task that was not active is
    // therefore not added to the pool a second time.
    for (int n = RemoveAll(m_ActiveTasks, task); n > 0; --n)
        m_IdleTasks.Add(task);
}

void cAiBrainMod::StopAllTasks()
{
    for (int i = 0; i < m_ActiveTasks.GetCount(); ++i) {
        cAiTaskMod* task = *m_ActiveTasks.GetAt(i);
        task->Stop();
        task->SetStopped();
        m_IdleTasks.Add(task);
    }
    // Emptied only after the loop, so the indexes stay valid while the tasks are being stopped.
    m_ActiveTasks.Reset();
}

// Marks the tasks as aborted but leaves them in the active list; moving them is left to the other
// methods.
void cAiBrainMod::TerminateAllTasks()
{
    for (int i = 0; i < m_ActiveTasks.GetCount(); ++i)
        (*m_ActiveTasks.GetAt(i))->SetAborted();
}

void cAiBrainMod::EndCurrentTask()
{
    // An ending task leaves the list and may start another: the length is read each time.
    for (int i = 0; i < m_ActiveTasks.GetCount(); ++i)
        (*m_ActiveTasks.GetAt(i))->End();
    // Also stops whatever an End above has started, so the active list is empty on return.
    StopAllTasks();
}

void cAiBrainMod::EndAnim()
{
    const cModelPart* part = BodyPart(m_pFish);
    const cModelAnimBone* anim = part ? part->GetAnim(part->m_nCurAnim) : nullptr;
    if (!anim)
        return;
    for (int i = 0; i < m_ActiveTasks.GetCount(); ++i)
        (*m_ActiveTasks.GetAt(i))->EndAnim(anim->GetName());
}

void cAiBrainMod::SetCanUpdateWalk(bool on)
{
    // Searches all tasks, so the setting reaches the go-to task even while it is idle.
    if (auto* walk = dynamic_cast<cAiTaskMod_GoTo*>(GetTask(TASK_GOTO, m_AllTasks)))
        walk->m_bCanUpdateWalk = on;
}

float cAiBrainMod::GetAnimDist(int index) const
{
    const cModelPart* part = BodyPart(m_pFish);
    const cModelAnimBone* anim = part ? part->GetAnim(index) : nullptr;
    if (!anim)
        return 0.0f;
    // A looping animation has no fixed distance and gives -1, which callers must tell apart from
    // the 0 of a missing one. Otherwise the result is speed times duration: velocity (0, 0, 2),
    // speed factor 1.5 and length 2 give 3 * 2 = 6.
    if (anim->m_bLoop)
        return -1.0f;
    tVect3 velocity = anim->m_vVelocity;
    VecScale(&velocity, anim->m_fSpeed);
    return VecLength(&velocity) * anim->m_fLength;
}

// ---- the stack ----

void cAiBrainMod::PushTask(int type, int id, const tAiTaskParam& value)
{
    // The top is -1 when the stack is empty. On a full stack it does not move, and the new entry
    // replaces the top one.
    if (m_nStackTop < STACK_SIZE - 1)
        ++m_nStackTop;
    tAiStackEntry& top = m_aTaskStack[m_nStackTop];
    top.m_nType = int8_t(type);
    top.m_nParamCount = 0;
    if (id != -1)
        PushParam(id, value);
}

void cAiBrainMod::PushParam(int id, const tAiTaskParam& value)
{
    if (m_nStackTop < 0)
        return;
    tAiStackEntry& top = m_aTaskStack[m_nStackTop];
    // An entry holds two parameters; a further one is dropped and the first two stay.
    if (top.m_nParamCount >= 2)
        return;
    tAiStackParam& p = top.m_aParams[top.m_nParamCount];
    p.m_nId = int8_t(id);
    p.m_nKind = value.m_nKind;
    switch (value.m_nKind) {
    case AIPARAM_VECTOR:
        p.m_aValue[0] = std::bit_cast<uint32_t>(value.m_vValue.x);
        p.m_aValue[1] = std::bit_cast<uint32_t>(value.m_vValue.y);
        p.m_aValue[2] = std::bit_cast<uint32_t>(value.m_vValue.z);
        break;
    case AIPARAM_INT:
        p.m_aValue[0] = std::bit_cast<uint32_t>(value.m_nValue);
        break;
    case AIPARAM_WORD:
        p.m_aValue[0] = value.m_dwValue;
        break;
    default:
        break;
    }
    // The slot counts only for a real id. After id -1 the next parameter overwrites the same slot.
    if (id != -1)
        ++top.m_nParamCount;
}

void cAiBrainMod::PushNewTask(int type, int id, const tAiTaskParam& value)
{
    ClearTaskStack();
    PushTask(type, id, value);
}

void cAiBrainMod::PushBase(int type, int id, const tAiTaskParam& value)
{
    if (m_nStackTop < 0) {
        PushTask(type, id, value);
        return;
    }
    // A full stack loses its top entry.
    const int oldTop = m_nStackTop;
    // Copies from the top down so that no entry is overwritten before it has moved. With A at 0
    // and B at 1, they go to 1 and 2, the new entry takes 0 and the top becomes 2, so the new one
    // is popped last.
    for (int i = std::min(oldTop, STACK_SIZE - 2); i >= 0; --i)
        m_aTaskStack[i + 1] = m_aTaskStack[i];
    // Pretends for a moment that the stack is empty, so that PushTask writes to slot 0; the true
    // top is restored afterwards.
    m_nStackTop = -1;
    PushTask(type, id, value);
    m_nStackTop = int8_t(std::min(oldTop + 1, STACK_SIZE - 1));
}

tAiStackEntry* cAiBrainMod::PopTask()
{
    if (m_nStackTop < 0)
        return nullptr;
    // The pointer leads into the stack's own array and holds only until the next push reuses the
    // slot.
    return &m_aTaskStack[m_nStackTop--];
}

int cAiBrainMod::ExecStack()
{
    // The entry is gone from here on, even if no idle task of its type is found.
    const tAiStackEntry* entry = PopTask();
    if (!entry || entry->m_nType == -1)
        return 0;
    // Copied: the task's start may push onto the stack again.
    const tAiStackEntry copy = *entry;
    cAiTaskMod* task = StartTask(copy.m_nType);
    if (!task)
        return 0;
    // Parameters go in after StartTask has reset the task and before Begin. Entries of a kind
    // above AIPARAM_WORD are skipped.
    for (int i = 0; i < copy.m_nParamCount; ++i) {
        const tAiStackParam& p = copy.m_aParams[i];
        if (p.m_nKind <= AIPARAM_WORD)
            task->SetTaskParam(p.m_nId, Unstack(p));
    }
    task->Begin();
    return 1;
}

void cAiBrainMod::UpdateTaskStack()
{
    // A restart goes before the next stack entry when both flags are up. The completion callback
    // only sets the flag; the new routine task starts here.
    if (m_nFlags & AIFLAG_RESTART_ROUTINE)
        StartDailyRoutineTask();
    else if (m_nFlags & AIFLAG_TASK_COMPLETED)
        ExecStack();
    // Both flags are cleared after the start, so one raised while the task was starting is dropped
    // too.
    m_nFlags &= ~(AIFLAG_RESTART_ROUTINE | AIFLAG_TASK_COMPLETED);
}
