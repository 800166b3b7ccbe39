/*
 * Runs an entity's senses and tasks and saves and restores them. A task is owned through m_Tasks
 * and also sits in either the inactive or the active list; starting and stopping move the pointer
 * between those two. StartTask only queues a task: the next UpdateTasks calls Begin, then Update
 * on each pass until IsCompleted, and then End. The brain holds a counted reference to its owner,
 * taken and dropped in Init.
 */
#include "common/ai/AIBrain.h"

#include <cstring>

#include "common/CommonDll.h"
#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/Font.h"

cModelReplicator cAIBrain::s_Replicator("AIBrain", &cAIBrain::CreateModel, nullptr);

namespace {

// The place of the task in the list, -1 when absent.
int IndexIn(const cList<cAITask*>& list, const cAITask* task)
{
    for (int i = 0; i < list.GetCount(); i++)
        if (*list.GetAt(i) == task)
            return i;
    return -1;
}

cAITask* FirstNamed(const cList<cAITask*>& list, const char* name)
{
    for (int i = 0; i < list.GetCount(); i++)
        if (std::strcmp((*list.GetAt(i))->GetClassType(), name) == 0)
            return *list.GetAt(i);
    return nullptr;
}

// Unlike FirstNamed, this also accepts a task whose class derives from the named one, so the list
// order decides which of several matches is returned.
cAITask* FirstOfKind(const cList<cAITask*>& list, const char* name)
{
    for (int i = 0; i < list.GetCount(); i++)
        if ((*list.GetAt(i))->IsKindOf(name))
            return *list.GetAt(i);
    return nullptr;
}

// Only the pointer changes lists: neither Begin nor End is called and the task's state is left
// alone. The index must be valid in the source list, and the pointer is copied before its slot is
// removed.
void MoveTask(cList<cAITask*>& from, cList<cAITask*>& to, int index)
{
    to.Add(*from.GetAt(index));
    from.RemoveFast(index);
}

constexpr uint32_t kMagenta = 0xFFFF00FF;

// The kind check makes the cast valid; an owner of another kind reads as 0.
float OwnerHealth(cObjEntity* owner)
{
    return owner->IsEntityKindOf("obj_scripted_entity") ? static_cast<cObjScriptedEntity*>(owner)->m_fHealth : 0.0f;
}

}  // namespace

void* cAIBrain::CreateModel()
{
    return new cAIBrain;
}

cAIBrain::~cAIBrain()
{
    // Tasks go first, while the senses and the owner still exist for their Destroy to use.
    DestroyTasks();
    for (int i = 0; i < m_Senses.GetCount(); i++)
        (*m_Senses.GetAt(i))->Destroy();
    m_Senses.Reset();
    Init(nullptr);
}

// Destroy is called through m_Tasks alone. The other two lists hold the same pointers, so they are
// just emptied; destroying through them too would hit each task twice.
void cAIBrain::DestroyTasks()
{
    for (int i = 0; i < m_Tasks.GetCount(); i++)
        (*m_Tasks.GetAt(i))->Destroy();
    m_Tasks.Reset();
    m_InactiveTasks.Reset();
    m_ActiveTasks.Reset();
}

void cAIBrain::UpdateSenses(float dt)
{
    for (int i = 0; i < m_Senses.GetCount(); i++)
        (*m_Senses.GetAt(i))->Update(dt);
}

void cAIBrain::UpdateTasks(float dt)
{
    guard(cAIBrain::UpdateTasks);
    // Every turn either advances i or lowers n, so the loop takes as many turns as there were
    // active tasks at the start. With three tasks and the first one ending, n drops to 2 while i
    // stays 0, and the slot is looked at again for the task now in it.
    int n = m_ActiveTasks.GetCount();
    int i = 0;
    while (i < n) {
        cAITask* task = *m_ActiveTasks.GetAt(i);
        if (task->m_nState != cAITask::STATE_RUNNING) {
            task->Begin();
            if (task->m_nState != cAITask::STATE_RUNNING) {
                // Begin did not leave the task running. If it still holds its slot it is passed
                // over and tried again on the next update; otherwise it was taken off the list
                // during Begin, and the bound shrinks.
                if (i < m_ActiveTasks.GetCount() && *m_ActiveTasks.GetAt(i) == task)
                    i++;
                else
                    n--;
                continue;
            }
        }
        if (task->IsCompleted()) {
            task->End();
            // A task left in the running state would skip Begin when it is started again, so this
            // is treated as fatal.
            if (task->m_nState == cAITask::STATE_RUNNING)
                error_exit(CH_AI, "Invalid task %s End function %s\n", task->GetClassType(),
                           "left it running");
            OnTaskCompleted(task);
            // The hook may have stopped it already.
            const int at = ActiveIndex(task);
            if (at >= 0)
                MoveTask(m_ActiveTasks, m_InactiveTasks, at);
            n--;
            continue;
        }
        task->Update(dt);
        // Update may have stopped its own task. The slot then holds another task or none, so i
        // must not advance.
        if (i >= m_ActiveTasks.GetCount() || *m_ActiveTasks.GetAt(i) != task)
            n--;
        else
            i++;
    }
    unguard;
}

void cAIBrain::Init(cObjEntity* owner)
{
    // The new owner is referenced before the old one is released, so passing the current owner
    // again cannot drop its last reference. Null just lets go of the owner.
    if (owner)
        owner->AddRef();
    cObjEntity* old = m_pOwner;
    m_pOwner = owner;
    if (old)
        old->InternalRelease();
}

cAIBrain* cAIBrain::Release()
{
    Destroy();
    return nullptr;
}

void cAIBrain::Update(float dt)
{
    // Senses run first, so the tasks act on what was sensed in this same update.
    UpdateSenses(dt);
    UpdateTasks(dt);
}

void cAIBrain::Draw()
{
    for (int i = 0; i < m_Senses.GetCount(); i++)
        (*m_Senses.GetAt(i))->Draw();
    if (!m_pOwner)
        return;
    tVect3 anchor(m_pOwner->m_vPos.x, m_pOwner->m_AABB.max.y, m_pOwner->m_vPos.z);
    cFont* font = GetDebugFont();
    if (font) {
        // The font is shared through GetDebugFont, so its colour is put back after the two lines
        // of text.
        const uint32_t colour = font->m_dwColour;
        font->m_dwColour = kMagenta;
        const char* name = m_pOwner->GetTargetName();
        font->Print3D(tVect3(anchor.x, anchor.y - 0.2f, anchor.z), name ? name : "");
        font->Printf3D(anchor.x, anchor.y - 0.35f, anchor.z, "%s: %d%%", GetClassType(), int(OwnerHealth(m_pOwner)));
        font->m_dwColour = colour;
    }
    if (m_ActiveTasks.GetCount() == 0) {
        if (font)
            font->Print3D(anchor, "No tasks!");
        return;
    }
    for (int i = 0; i < m_ActiveTasks.GetCount(); i++)
        (*m_ActiveTasks.GetAt(i))->Draw(&anchor);
}

void cAIBrain::AddTask(cAITask* task)
{
    if (!task)
        return;
    m_Tasks.Add(task);
    m_InactiveTasks.Add(task);
    task->SetBrain(this);
}

// Matches the exact class name. A task that is already active is returned as it is, without a
// restart, and null means that neither list has one.
cAITask* cAIBrain::StartTask(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < m_InactiveTasks.GetCount(); i++)
        if (std::strcmp((*m_InactiveTasks.GetAt(i))->GetClassType(), name) == 0) {
            cAITask* task = *m_InactiveTasks.GetAt(i);
            MoveTask(m_InactiveTasks, m_ActiveTasks, i);
            return task;
        }
    return FirstNamed(m_ActiveTasks, name);
}

void cAIBrain::StopTask(cAITask* task)
{
    const int at = ActiveIndex(task);
    if (at < 0)
        return;
    // Moved before End, so a StopTask for the same task from inside End finds it inactive and
    // returns at once.
    MoveTask(m_ActiveTasks, m_InactiveTasks, at);
    task->End();
}

void cAIBrain::StopTask(const char* name)
{
    if (name)
        if (cAITask* task = FirstNamed(m_ActiveTasks, name))
            StopTask(task);
}

void cAIBrain::StopAllTasks()
{
    // Here the active list is emptied only after the loop, so ActiveIndex still finds a task while
    // its End runs, unlike in StopTask.
    for (int i = 0; i < m_ActiveTasks.GetCount(); i++) {
        cAITask* task = *m_ActiveTasks.GetAt(i);
        m_InactiveTasks.Add(task);
        task->End();
    }
    m_ActiveTasks.Reset();
}

// True only between the task's completion and the UpdateTasks pass that retires it; once it is
// inactive the answer is false, as for a task that never ran.
bool cAIBrain::IsTaskCompleted(const char* name)
{
    cAITask* task = IsTaskActive(name);
    return task && task->IsCompleted();
}

cAITask* cAIBrain::IsTaskActive(const char* name)
{
    return name ? FirstOfKind(m_ActiveTasks, name) : nullptr;
}

cAITask* cAIBrain::FindTask(const char* name)
{
    return name ? FirstOfKind(m_Tasks, name) : nullptr;
}

int cAIBrain::GetTaskIndex(const cAITask* task)
{
    return task ? IndexIn(m_Tasks, task) : -1;
}

int cAIBrain::ActiveIndex(const cAITask* task) const
{
    return IndexIn(m_ActiveTasks, task);
}

void cAIBrain::AddSense(cAISense* sense)
{
    if (!sense)
        return;
    m_Senses.Add(sense);
    sense->m_pBrain = this;
}

void cAIBrain::AddSenseSignal(uint32_t source, cObjEntity* entity)
{
    m_SenseSignals.emplace_back(source, entity);
}

// Layout: path-finding byte, task count byte, then for each task its zero-terminated class name,
// active byte and own data, and last the senses' data. Tasks past MAX_TASKS are not written.
// GameLoad must read in exactly this order.
bool cAIBrain::GameSave(cStream* stream)
{
    const uint8_t pathFinding = m_bPathFinding ? 1 : 0;
    const uint8_t count = uint8_t(m_Tasks.GetCount() < MAX_TASKS ? m_Tasks.GetCount() : MAX_TASKS);
    if (!StreamWrite(stream, &pathFinding, 1) || !StreamWrite(stream, &count, 1))
        return false;
    for (int i = 0; i < count; i++) {
        cAITask* task = *m_Tasks.GetAt(i);
        const char* name = task->GetClassType();
        // The task's own list, not a query by kind: a running go-to must not mark the follow task active.
        const uint8_t active = ActiveIndex(task) >= 0 ? 1 : 0;
        if (!StreamWrite(stream, name, int(std::strlen(name)) + 1) || !StreamWrite(stream, &active, 1) ||
            !task->GameSave(stream))
            return false;
    }
    for (int i = 0; i < m_Senses.GetCount(); i++)
        if (!(*m_Senses.GetAt(i))->GameSave(stream))
            return false;
    return true;
}

bool cAIBrain::GameLoad(cStream* stream)
{
    uint8_t pathFinding = 0;
    uint8_t count = 0;
    if (!StreamRead(stream, &pathFinding, 1))
        return false;
    m_bPathFinding = pathFinding;
    // The present tasks are dropped before the saved ones are read, so a failure further on leaves
    // the brain with only those added so far.
    DestroyTasks();
    if (!StreamRead(stream, &count, 1))
        return false;
    for (int i = 0; i < count; i++) {
        char name[MAX_TASK_NAME];
        int length = 0;
        for (;; length++) {
            // The terminating zero must fit too, so the longest name accepted has MAX_TASK_NAME -
            // 1 characters.
            if (length == MAX_TASK_NAME || !StreamRead(stream, &name[length], 1))
                return false;
            if (name[length] == 0)
                break;
        }
        cAITask* task = CreateInstanceByName<cAITask>(name);
        if (!task)
            return false;
        // Added before the rest is read, so that the brain already owns the task if a later read
        // fails.
        AddTask(task);
        uint8_t active = 0;
        if (!StreamRead(stream, &active, 1))
            return false;
        // AddTask has just put the task last in the inactive list, hence the index. Begin is not
        // called here; the next UpdateTasks calls it if the task is not in the running state by
        // then.
        if (active == 1)
            MoveTask(m_InactiveTasks, m_ActiveTasks, m_InactiveTasks.GetCount() - 1);
        if (!task->GameLoad(stream))
            return false;
    }
    // Senses are stored without names or a count, so the brain must already have the same senses,
    // in the same order, as when it was saved.
    for (int i = 0; i < m_Senses.GetCount(); i++)
        if (!(*m_Senses.GetAt(i))->GameLoad(stream))
            return false;
    return true;
}

cAIBrain* CreateBrain(const char* typeName)
{
    return CreateInstanceByName<cAIBrain>(typeName);
}

cAIBrain* CreateBrain(uint16_t typeId)
{
    return CreateInstanceById<cAIBrain>(typeId);
}
