#pragma once
// Spreads the loading of the menus' packs over menu frames: a queued task's pack
// ("zmtp/<name>.mtp" unless the task names another format) is read into memory a
// step at a time, precached, and then the task's callback loads the real objects
// from the cached files. A task without a pack completes at once. Everything runs
// on the main thread, stepped by the menu manager every frame.

#include <cstdint>
#include <memory>

class cAsyncReader;
class cModel;
template <class T>
class cList;

class cMenuAsyncReader
{
public:
    // Result handed to on done: 0 the pack was read and precached, 1 it was not.
    using tDoneFunc = int (*)(const char* name, int result, void* user, int id);
    using tCancelFunc = void (*)(const char* name, void* user, int id);
    using tAfterLoadFunc = void (*)();

    enum eKind : uint8_t
    {
        KIND_REFRESH = 1,   // refresh the menu page after a completion that answered non-zero
        KIND_WAVE = 2       // the pack is one wave for the sound manager
    };
    enum eState : uint8_t
    {
        STATE_CURRENT = 1,  // a task is current
        STATE_TAKEN = 2     // the current task waits for its read to start
    };

    static constexpr int MODEL_SLOTS = 32;
    static constexpr int PATH_CHARS = 255;
    static constexpr const char* DEFAULT_FORMAT = "zmtp/%s.mtp";

    struct tPackFormat
    {
        const char* m_pszFormat;   // one "%s" for the name; null means the default
        int m_nNoPrecache;         // a wave task ends with 1 without precaching
    };

    struct tTask
    {
        int m_nId = -1;
        char* m_pszName = nullptr;
        tDoneFunc m_pfnDone = nullptr;
        tCancelFunc m_pfnCancel = nullptr;
        void* m_pUser = nullptr;
        uint8_t m_byKind = 0;
        char* m_pszCommand = nullptr;
        const char* m_pszFormat = nullptr;
        int m_nNoPrecache = 0;
    };

    struct tModelSlot
    {
        cModel** m_ppDest = nullptr;   // free while null
        char* m_pszModel = nullptr;
        uint16_t m_wFlags = 0;
        tAfterLoadFunc m_pfnAfterLoad = nullptr;
    };

    cMenuAsyncReader();
    virtual ~cMenuAsyncReader();
    cMenuAsyncReader(const cMenuAsyncReader&) = delete;
    cMenuAsyncReader& operator=(const cMenuAsyncReader&) = delete;

    // Replaces the engine reader by one whose buffer holds size bytes.
    void Init(uint32_t size);
    // Queues a task, or completes it at once when it has no pack file. The task's
    // id, or -1 for a task equal to one current or queued (out id still gets a
    // fresh id).
    int AddAsyncTask(const char* name, tDoneFunc onDone, tCancelFunc onCancel, uint8_t kind, void* user,
                     const char* command, int* outId, const tPackFormat* packFormat);
    // Queues the load of a model by name into destination once the pack is cached;
    // -1 without a model name or destination, or with every model slot taken.
    int ReadAsyncModel(const char* packName, const char* modelName, cModel** destination, uint16_t modelFlags,
                       tAfterLoadFunc afterLoad);
    bool HasTask(int id) const;
    // Drops the task without calling its callbacks; a model load frees its slot.
    bool ClearTask(int id);
    // Drops everything: on cancel for each queued task, none for the current one.
    void ClearTasks();
    // Acts on every third call: takes a task, starts its read, or steps the read.
    void Update();

    int GetQueuedCount() const;
    const tTask& GetCurrentTask() const { return m_Current; }
    const tModelSlot& GetModelSlot(int index) const { return m_aSlots[index]; }
    int GetUsedModelSlots() const;
    uint8_t GetState() const { return m_byState; }
    const cAsyncReader* GetReader() const { return m_pReader.get(); }

    // The pack path of a name: the first "%s" of the format (or the default) stands
    // for the name and nothing else is expanded. Empty when the name is empty or
    // the path would pass the limit.
    static bool FormatPackPath(const char* format, const char* name, char (&out)[PATH_CHARS + 1]);

private:
    void StartTask();
    int EndRead(bool& precachedWave);
    void EndTask(int result);
    void CompleteTask(tTask& task, int result);
    static bool CompareTasks(const tTask& a, const tTask& b);
    bool IsValidTask(const tTask& task) const;
    void ResetCurrent();
    void FreeTask(tTask& task);
    void FreeModelSlotOf(const tTask& task);
    static int ReadModelCallback(const char* name, int result, void* user, int id);

    tModelSlot m_aSlots[MODEL_SLOTS];
    tTask m_Current;
    std::unique_ptr<cAsyncReader> m_pReader;
    std::unique_ptr<cList<tTask>> m_pQueue;
    uint8_t m_byState = 0;
    uint8_t m_byTick = 0;
    int m_nLastId = 0;
};

// The loader of the menu manager; null while there is none.
extern cMenuAsyncReader* g_pMenuAsyncReader;
