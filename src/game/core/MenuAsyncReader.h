#pragma once
// The menu system's queued loader of models and named load routines. Stand-in
// until the menu system lands: the queue and the calls the game data and the
// menus make of it; queued loads run from Update, models through the model
// manager, routines by being called.

class cModel;

class cMenuAsyncReader
{
public:
    static constexpr int MAX_TASKS = 32;

    struct tTask
    {
        char m_szName[64];
        char m_szPath[260];
        cModel** m_ppModel;
        int m_nFlags;
        void (*m_pfnRoutine)(); // a named routine's task, else null
    };

    // Queues the load of a model into the slot; the task's number, or -1 when the
    // path or the slot is null, a text does not fit or no task is free.
    int ReadAsyncModel(const char* name, const char* path, cModel** slot, int flags, void* callback);
    // Queues the named routine; the task's number, or -1 when the routine is null, the
    // name does not fit or no task is free.
    int AddAsyncTask(const char* name, void (*routine)());
    // Drops every queued load.
    void ClearTasks() { m_nTasks = 0; }
    // True while the numbered task waits to run; a dropped one no longer does.
    bool HasTask(int id) const { return id >= 0 && id < m_nTasks && (m_aTasks[id].m_ppModel || m_aTasks[id].m_pfnRoutine); }
    // The numbered task runs as nothing; the numbers of the others stay.
    void DropTask(int id)
    {
        if (id >= 0 && id < m_nTasks)
            m_aTasks[id].m_ppModel = nullptr, m_aTasks[id].m_pfnRoutine = nullptr;
    }
    // Runs the queued loads in order: each empty slot gets the model manager's model
    // of the path. Answers the number of tasks run.
    int Update();

    int GetTaskCount() const { return m_nTasks; }
    const tTask& GetTask(int index) const { return m_aTasks[index]; }

private:
    tTask m_aTasks[MAX_TASKS];
    int m_nTasks = 0;
};

// The reader of the menu manager; null while there is none.
extern cMenuAsyncReader* g_pMenuAsyncReader;
