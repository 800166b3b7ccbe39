/*
 * Takes requests for packs and waves, reads their files one at a time through a cAsyncReader and
 * reports the outcome to the requester's callback. A request goes from the queue to m_Current and
 * then to the reader; repeated Update calls move it on, precache the finished file and end the
 * task, which runs the callback and the console command. Model requests are ordinary pack tasks
 * with a slot that says what to load afterwards. Init has to come before reading: without a reader
 * a task ends with result 1.
 */
#include "game/base/core/MenuAsyncReader.h"

#include <cstring>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/containers/List.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/AsyncReader.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/io/MultiFile.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/MenuServices.h"
#include "game/base/core/Offered.h"

cMenuAsyncReader* g_pMenuAsyncReader = nullptr;

namespace {

constexpr int QUEUE_CAPACITY = 128;
constexpr int QUEUE_GROW = 16;

char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = strlen(text);
    char* copy = new char[length + 1];
    memcpy(copy, text, length + 1);
    return copy;
}

// Null matches only null, not an empty text; letter case is ignored.
bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return strcasecmp(a, b) == 0;
}

void RefreshMenuPage()
{
    if (cMenuServices* menus = Offered<cMenuServices>())
        menus->UpdateMenuPage();
}

} // namespace

cMenuAsyncReader::cMenuAsyncReader() = default;

cMenuAsyncReader::~cMenuAsyncReader()
{
    // Comes first, so that on-cancel callbacks still find the global pointer as it was.
    ClearTasks();
    if (g_pMenuAsyncReader == this)
        g_pMenuAsyncReader = nullptr;
}

void cMenuAsyncReader::Init(uint32_t size)
{
    guard(cMenuAsyncReader::Init);
    // Drops the old reader before the new one is built, so the two never exist together.
    m_pReader.reset();
    m_pReader = std::make_unique<cAsyncReader>(size);
    unguard;
}

// Replaces the first "%s" with the name; a later one stays as text, and a pattern without one is
// the whole path. With "a/%s.b" and "x" the parts have 2, 1 and 2 characters and give "a/x.b". A
// missing name or a path longer than PATH_CHARS leaves out empty, which StartTask tests for.
bool cMenuAsyncReader::FormatPackPath(const char* format, const char* name, char (&out)[PATH_CHARS + 1])
{
    out[0] = 0;
    if (!name || !*name)
        return false;
    // The format is only ever a pattern for the name: no other conversion runs.
    const char* pattern = format ? format : DEFAULT_FORMAT;
    const char* hole = strstr(pattern, "%s");
    const size_t head = hole ? size_t(hole - pattern) : strlen(pattern);
    const size_t nameLength = hole ? strlen(name) : 0;
    const char* tail = hole ? hole + 2 : "";
    const size_t tailLength = strlen(tail);
    if (head + nameLength + tailLength > size_t(PATH_CHARS))
        return false;
    memcpy(out, pattern, head);
    memcpy(out + head, name, nameLength);
    memcpy(out + head + nameLength, tail, tailLength + 1);
    return true;
}

// Id, cancel callback and pack format are left out, so requests that differ only in these count as
// the same.
bool cMenuAsyncReader::CompareTasks(const tTask& a, const tTask& b)
{
    return SameText(a.m_pszName, b.m_pszName) && a.m_pfnDone == b.m_pfnDone && a.m_byKind == b.m_byKind
        && a.m_pUser == b.m_pUser && SameText(a.m_pszCommand, b.m_pszCommand);
}

bool cMenuAsyncReader::IsValidTask(const tTask& task) const
{
    // Duplicates are looked for only while a task is current.
    if (!(m_byState & STATE_CURRENT))
        return true;
    if (CompareTasks(task, m_Current))
        return false;
    if (m_pQueue)
        for (int i = 0; i < m_pQueue->GetCount(); ++i)
            if (CompareTasks(task, *m_pQueue->GetAt(i)))
                return false;
    return true;
}

int cMenuAsyncReader::AddAsyncTask(const char* name, tDoneFunc onDone, tCancelFunc onCancel, uint8_t kind, void* user,
                                   const char* command, int* outId, const tPackFormat* packFormat)
{
    guard(cMenuAsyncReader::AddAsyncTask);
    const int id = ++m_nLastId;
    tTask task;
    task.m_nId = id;
    task.m_pszName = const_cast<char*>(name);
    task.m_pfnDone = onDone;
    task.m_byKind = kind;
    task.m_pUser = user;
    task.m_pszCommand = const_cast<char*>(command);
    // Written before any callback can run, and also for a request that is then refused with -1.
    if (outId)
        *outId = id;
    if (!IsValidTask(task))
        return -1;

    char path[PATH_CHARS + 1];
    const bool formed = FormatPackPath(packFormat ? packFormat->m_pszFormat : nullptr, name, path);
    // Without an existing file the request ends inside this call: onDone gets a null name and
    // result 1, the command still runs, and the returned id belongs to no waiting task.
    if (!formed || !g_pFileManager || !g_pFileManager->FileExists(path)) {
        const int answer = onDone ? onDone(nullptr, 1, user, id) : 0;
        if (command && *command && g_pConsole)
            g_pConsole->RealExec(command);
        if ((kind & KIND_REFRESH) && answer)
            RefreshMenuPage();
        return id;
    }

    if (!m_pQueue)
        m_pQueue = std::make_unique<cList<tTask>>(QUEUE_CAPACITY, QUEUE_GROW);
    task.m_pfnCancel = onCancel;
    // The task outlives this call, so name and command are copied for FreeTask to delete. The
    // format text is kept by pointer and must stay valid until the task ends.
    task.m_pszName = CopyText(name);
    task.m_pszCommand = CopyText(command);
    if (packFormat) {
        task.m_pszFormat = packFormat->m_pszFormat;
        task.m_nNoPrecache = packFormat->m_nNoPrecache;
    }
    m_pQueue->Insert(task);
    if (!(m_byState & STATE_CURRENT))
        StartTask();
    return id;
    unguard;
}

// Each task needs two calls. The first moves the head of the queue into m_Current and sets
// STATE_CURRENT and STATE_TAKEN; the second clears STATE_TAKEN and starts the read. STATE_CURRENT
// alone therefore means a read in progress, which Update polls.
void cMenuAsyncReader::StartTask()
{
    guard(cMenuAsyncReader::StartTask);
    if (!(m_byState & STATE_CURRENT) && (!m_pQueue || m_pQueue->GetCount() == 0)) {
        m_byState = 0;
        return;
    }
    m_byState |= STATE_CURRENT;
    if (m_byState & STATE_TAKEN) {
        m_byState &= uint8_t(~STATE_TAKEN);
        char path[PATH_CHARS + 1];
        FormatPackPath(m_Current.m_pszFormat, m_Current.m_pszName, path);
        if (!m_pReader || !path[0]) {
            EndTask(1);
            return;
        }
        m_pReader->StartRead(path);
        if (m_pReader->GetState() == cAsyncReader::STATE_FAILED)
            EndTask(1);
        return;
    }
    if (!m_pQueue || m_pQueue->GetCount() == 0) {
        m_byState = 0;
        return;
    }
    m_Current = *m_pQueue->GetAt(0);
    m_pQueue->Remove(0);
    m_byState |= STATE_TAKEN;
    unguard;
}

void cMenuAsyncReader::Update()
{
    guard(cMenuAsyncReader::Update);
    // Two calls only count and the third works. From m_byTick 0, a task just taken by AddAsyncTask
    // starts reading on the third Update and is first polled on the sixth.
    if (m_byTick < 2) {
        ++m_byTick;
        return;
    }
    m_byTick = 0;
    if (!(m_byState & STATE_CURRENT) || (m_byState & STATE_TAKEN)) {
        if (m_pQueue)
            StartTask();
        return;
    }
    if (!m_pReader) {
        EndTask(1);
        return;
    }
    m_pReader->Update();
    switch (m_pReader->GetState()) {
    case cAsyncReader::STATE_DONE: {
        bool precachedWave = false;
        // Fetches its file from the reader, so it has to run before Stop.
        const int result = EndRead(precachedWave);
        m_pReader->Stop();
        EndTask(result);
        // The sound manager's batch closes once the task that opened it is over.
        if (precachedWave && g_pSndManager)
            g_pSndManager->EndPrecache();
        break;
    }
    case cAsyncReader::STATE_READING:
        break;
    default:
        EndTask(1);
        break;
    }
    unguard;
}

// Hands a finished pack to the engine or a wave to the sound manager and answers the result the
// callbacks will get: 0 for success, else 1. precachedWave tells Update that a batch was opened
// here and has to be closed.
int cMenuAsyncReader::EndRead(bool& precachedWave)
{
    guard(cMenuAsyncReader::EndRead);
    precachedWave = false;
    if (!(m_Current.m_byKind & KIND_WAVE)) {
        cMultiFile* pack = m_pReader->GetMultiFile();
        if (!pack)
            return 1;
        const bool precached =
            g_EngineTable.EngPrecacheMultiFile && g_EngineTable.EngPrecacheMultiFile(m_Current.m_pszName, pack);
        cFile* file = pack;
        m_pReader->CloseFile(&file);
        return precached ? 0 : 1;
    }
    if (m_Current.m_nNoPrecache)
        return 1;
    cMemFile* wave = m_pReader->GetMemFile();
    if (!wave)
        return 1;
    char path[PATH_CHARS + 1];
    FormatPackPath(m_Current.m_pszFormat, m_Current.m_pszName, path);
    if (g_pSndManager) {
        g_pSndManager->BeginPrecache();
        g_pSndManager->PrecacheSample(path, wave);
        precachedWave = true;
    }
    cFile* file = wave;
    m_pReader->CloseFile(&file);
    return precachedWave ? 0 : 1;
    unguard;
}

void cMenuAsyncReader::CompleteTask(tTask& task, int result)
{
    // The task is no longer ours while its callbacks run: one that clears the
    // loader or queues again finds nothing of it left to free.
    const int answer = task.m_pfnDone ? task.m_pfnDone(task.m_pszName, result, task.m_pUser, task.m_nId) : 0;
    // The command runs after a failed read too; the refresh needs both KIND_REFRESH and a nonzero
    // answer from the callback.
    if (task.m_pszCommand && *task.m_pszCommand && g_pConsole)
        g_pConsole->RealExec(task.m_pszCommand);
    const bool refresh = (task.m_byKind & KIND_REFRESH) && answer;
    FreeTask(task);
    if (refresh)
        RefreshMenuPage();
}

void cMenuAsyncReader::EndTask(int result)
{
    guard(cMenuAsyncReader::EndTask);
    // The strings now belong to the local copy; m_Current is emptied without freeing them, and the
    // callbacks see no current task.
    tTask ended = m_Current;
    m_Current = tTask();
    m_byState &= uint8_t(~(STATE_CURRENT | STATE_TAKEN));
    // CompleteTask frees the task's own name, which the loop still has to compare.
    char* name = CopyText(ended.m_pszName);
    CompleteTask(ended, result);
    // Tasks of the same pack waiting next in line share the read just done.
    while (m_pQueue && m_pQueue->GetCount() > 0 && SameText(m_pQueue->GetAt(0)->m_pszName, name)) {
        // With A just read and A, B, A waiting, the first A completes here, B stops the loop and
        // the last A is read again.
        tTask similar = *m_pQueue->GetAt(0);
        m_pQueue->Remove(0);
        CompleteTask(similar, result);
    }
    delete[] name;
    unguard;
}

// Claims a free slot, marked by a null m_ppDest, and passes it as the task's user pointer. If the
// pack does not exist, the callback runs before this returns and still asks for the model.
// destination must stay valid until the callback has written it.
int cMenuAsyncReader::ReadAsyncModel(const char* packName, const char* modelName, cModel** destination,
                                     uint16_t modelFlags, tAfterLoadFunc afterLoad)
{
    guard(cMenuAsyncReader::ReadAsyncModel);
    if (!modelName || !destination)
        return -1;
    tModelSlot* slot = nullptr;
    for (tModelSlot& candidate : m_aSlots)
        if (!candidate.m_ppDest) {
            slot = &candidate;
            break;
        }
    if (!slot)
        return -1;
    slot->m_ppDest = destination;
    slot->m_pszModel = CopyText(modelName);
    slot->m_wFlags = modelFlags;
    slot->m_pfnAfterLoad = afterLoad;
    const int id = AddAsyncTask(packName, ReadModelCallback, nullptr, KIND_REFRESH, slot, nullptr, nullptr, nullptr);
    // A refused task never reaches the callback, so the slot and the copied name are released
    // here.
    if (id == -1 && slot->m_ppDest == destination) {
        delete[] slot->m_pszModel;
        *slot = tModelSlot();
    }
    return id;
    unguard;
}

// Ignores the read's result. A null model is stored too and the after-load still runs, but the
// answer is then 0 and the menu page is not refreshed.
int cMenuAsyncReader::ReadModelCallback(const char*, int, void* user, int)
{
    guard(cMenuAsyncReader::ReadModelCallback);
    tModelSlot* slot = static_cast<tModelSlot*>(user);
    // Free the slot before anything is called: an after-load that queues again may reuse it.
    const tModelSlot taken = *slot;
    *slot = tModelSlot();
    cModel* model = nullptr;
    if (g_pModelManager) {
        // The extra flags hold for this one load only.
        const uint16_t before = g_pModelManager->m_wLoadFlags;
        g_pModelManager->m_wLoadFlags = uint16_t(before | taken.m_wFlags);
        model = g_pModelManager->GetModel(taken.m_pszModel, 4);
        g_pModelManager->m_wLoadFlags = before;
    }
    *taken.m_ppDest = model;
    delete[] taken.m_pszModel;
    if (taken.m_pfnAfterLoad)
        taken.m_pfnAfterLoad();
    return model != nullptr;
    unguard;
}

bool cMenuAsyncReader::HasTask(int id) const
{
    if (id == -1)
        return false;
    if ((m_byState & STATE_CURRENT) && m_Current.m_nId == id)
        return true;
    if (m_pQueue)
        for (int i = 0; i < m_pQueue->GetCount(); ++i)
            if (m_pQueue->GetAt(i)->m_nId == id)
                return true;
    return false;
}

// Dropping a model request without this would keep its slot occupied. The callback's address tells
// such tasks apart. It has to run before FreeTask, which clears the fields read here.
void cMenuAsyncReader::FreeModelSlotOf(const tTask& task)
{
    if (task.m_pfnDone != ReadModelCallback || !task.m_pUser)
        return;
    tModelSlot* slot = static_cast<tModelSlot*>(task.m_pUser);
    delete[] slot->m_pszModel;
    *slot = tModelSlot();
}

// Only for tasks whose strings came from CopyText, as both are deleted here.
void cMenuAsyncReader::FreeTask(tTask& task)
{
    delete[] task.m_pszName;
    delete[] task.m_pszCommand;
    task = tTask();
}

void cMenuAsyncReader::ResetCurrent()
{
    m_byState &= uint8_t(~(STATE_CURRENT | STATE_TAKEN));
    FreeTask(m_Current);
    if (m_pReader)
        m_pReader->Stop();
}

// Drops the task without calling its done or cancel callback; after a current one, a later Update
// goes on with the queue.
bool cMenuAsyncReader::ClearTask(int id)
{
    guard(cMenuAsyncReader::ClearTask);
    if (id == -1)
        return false;
    if ((m_byState & STATE_CURRENT) && m_Current.m_nId == id) {
        FreeModelSlotOf(m_Current);
        ResetCurrent();
        return true;
    }
    if (!m_pQueue)
        return false;
    for (int i = 0; i < m_pQueue->GetCount(); ++i) {
        tTask* task = m_pQueue->GetAt(i);
        if (task->m_nId != id)
            continue;
        FreeModelSlotOf(*task);
        FreeTask(*task);
        m_pQueue->Remove(i);
        return true;
    }
    return false;
    unguard;
}

void cMenuAsyncReader::ClearTasks()
{
    guard(cMenuAsyncReader::ClearTasks);
    // The current task goes without a callback; only queued ones get their on-cancel call.
    ResetCurrent();
    if (m_pQueue) {
        // Taken out first: an on cancel that queues again finds an empty queue.
        const int count = m_pQueue->GetCount();
        tTask* dropped = new tTask[count > 0 ? count : 1];
        for (int i = 0; i < count; ++i)
            dropped[i] = *m_pQueue->GetAt(i);
        m_pQueue->Reset();
        for (int i = 0; i < count; ++i) {
            if (dropped[i].m_pfnCancel)
                dropped[i].m_pfnCancel(dropped[i].m_pszName, dropped[i].m_pUser, dropped[i].m_nId);
            FreeTask(dropped[i]);
        }
        delete[] dropped;
    }
    for (tModelSlot& slot : m_aSlots) {
        delete[] slot.m_pszModel;
        slot = tModelSlot();
    }
    unguard;
}

// The current task is not counted: two different requests for existing files, made to an idle
// loader, give 1.
int cMenuAsyncReader::GetQueuedCount() const
{
    return m_pQueue ? m_pQueue->GetCount() : 0;
}

int cMenuAsyncReader::GetUsedModelSlots() const
{
    int used = 0;
    for (const tModelSlot& slot : m_aSlots)
        used += slot.m_ppDest != nullptr;
    return used;
}
