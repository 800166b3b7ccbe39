/*
 * Collects model loads and routine calls in a fixed array and carries them out together when
 * Update is called. A task holds either a model slot or a routine, and Update tells them apart by
 * the routine pointer. A task's number is its array index, so it has meaning only until the next
 * Update or ClearTasks empties the queue.
 */
#include "game/core/MenuAsyncReader.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelManager.h"

cMenuAsyncReader* g_pMenuAsyncReader = nullptr;

int cMenuAsyncReader::ReadAsyncModel(const char* name, const char* path, cModel** slot, int flags, void* callback)
{
    guard(cMenuAsyncReader::ReadAsyncModel);
    if (!path || !slot || m_nTasks >= MAX_TASKS)
        return -1;
    const char* shownName = name ? name : "";
    // Both lengths are checked before a task is claimed, since strcpy has no bound: a name may
    // have 63 characters and a path 259, leaving room for the terminator.
    if (strlen(shownName) >= sizeof m_aTasks[0].m_szName || strlen(path) >= sizeof m_aTasks[0].m_szPath)
        return -1;
    tTask& task = m_aTasks[m_nTasks];
    strcpy(task.m_szName, shownName);
    strcpy(task.m_szPath, path);
    task.m_ppModel = slot;
    task.m_nFlags = flags;
    // Tasks are reused after the queue empties, so a routine left from an earlier use must be
    // cleared or Update would call it instead of loading the model.
    task.m_pfnRoutine = nullptr;
    return m_nTasks++;
    unguard;
}

int cMenuAsyncReader::AddAsyncTask(const char* name, void (*routine)())
{
    guard(cMenuAsyncReader::AddAsyncTask);
    const char* shownName = name ? name : "";
    if (!routine || m_nTasks >= MAX_TASKS || strlen(shownName) >= sizeof m_aTasks[0].m_szName)
        return -1;
    tTask& task = m_aTasks[m_nTasks];
    strcpy(task.m_szName, shownName);
    task.m_szPath[0] = 0;
    task.m_ppModel = nullptr;
    task.m_nFlags = 0;
    task.m_pfnRoutine = routine;
    return m_nTasks++;
    unguard;
}

int cMenuAsyncReader::Update()
{
    guard(cMenuAsyncReader::Update);
    const int count = m_nTasks;
    for (int i = 0; i < count; ++i) {
        tTask& task = m_aTasks[i];
        // A dropped task has neither pointer and passes through both branches, yet still counts in
        // the answer. A slot filled since queueing keeps its model.
        if (task.m_pfnRoutine)
            task.m_pfnRoutine();
        else if (task.m_ppModel && !*task.m_ppModel && g_pModelManager)
            *task.m_ppModel = g_pModelManager->GetModel(task.m_szPath, task.m_nFlags);
    }
    m_nTasks = 0;
    return count;
    unguard;
}
