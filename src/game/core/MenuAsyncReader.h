#pragma once
// The menu system's queued loader of models. Stand-in until the menu system
// lands: the queue and the calls the game data make of it; queued loads run
// from Update through the model manager.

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
    };

    // Queues the load of a model into the slot; the task's number, or -1 when the
    // path or the slot is null, a text does not fit or no task is free.
    int ReadAsyncModel(const char* name, const char* path, cModel** slot, int flags, void* callback);
    // Drops every queued load.
    void ClearTasks() { m_nTasks = 0; }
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
