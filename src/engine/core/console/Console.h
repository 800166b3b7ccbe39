#pragma once
// The engine's command interpreter: the slot registry, the command queue and
// the execution of command lines.
//
// A line whose first character is '%' is restricted: it comes from the user (or
// a caller asking for the same treatment), sees only the slots visible in the
// current developer and cheat modes and may not set read-only variables. Lines
// issued by code run unrestricted.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/console/ConsoleFunc.h"
#include "engine/core/console/ConsoleModule.h"
#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/console/ConsoleVar.h"

class cConsoleView;

enum eConsoleMode : uint32_t
{
    CONSOLE_DEVELOPER = 2,
    CONSOLE_CHEATS = 4,
};

class cConsole
{
public:
    static constexpr int kQueueSize = 32;
    static constexpr int kQueueEntry = 128;   // characters of one queued line with its terminator
    static constexpr int kMessageMax = 1280;  // characters of one formatted message with its terminator

    cConsole();
    virtual ~cConsole();
    cConsole(const cConsole&) = delete;
    cConsole& operator=(const cConsole&) = delete;

    // Makes the view that PreallocView creates. The application sets its drawn view's before the
    // console's view is made; null, the default, gives the plain view, which reads no keys and
    // draws nothing. It holds for every console, also for one made afresh.
    using tViewFactory = cConsoleView* (*)();
    static void SetViewFactory(tViewFactory factory);
    static tViewFactory GetViewFactory() { return s_pfnViewFactory; }

    // Creates the view when there is none, so that lines printed before the renderer exists are kept.
    virtual cConsoleView* PreallocView();
    // PreallocView, the view's shader "ConsoleShader", then the view's Init.
    virtual void CreateView(int x, int y, int width, int height);
    virtual void DestroyView();
    // Clears the view's lines, history and input, and deletes every slot.
    virtual void Release();
    // The view's key handling, then every queued line in order; lines queued meanwhile run too
    // while the queue has room. Then the waiting lines fill the queue for the next Update.
    virtual void Update();

    // Queues a line for the next Update: 1, or 0 when the line does not fit an entry (logged
    // as an overflow). Lines beyond this frame's queue wait for the next frames, in order.
    int Exec(const char* command, int restricted);
    // True when a line queued now runs at the next Update rather than waiting behind others.
    bool HasQueueRoom() const { return m_nQueueCount < kQueueSize && m_Waiting.empty(); }
    // Carries the line out at once: 1 on success (always for a line with ';'), 0 when the
    // symbol is missing or hidden, no function takes that many arguments, or a restricted
    // line tried to set a read-only variable.
    int RealExec(const char* line);

    // A formatted line for the view in its text colour, or the given ARGB colour, and for the
    // text console where one is open; the view's count of characters, 0 without a view.
    int Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int Printc(int colour, const char* format, ...) __attribute__((format(printf, 3, 4)));

    int Opened() const;
    void Draw();
    cConsoleView* GetView() const { return m_pView; }

    uint32_t GetMode() const { return m_nMode; }
    void SetMode(uint32_t mode) { m_nMode = mode; }

    // Lookup
    static int StrCmp(const char* a, const char* b);
    static int StrCmp(const char* a, const char* b, int n);
    cConsoleSlot* FindSlot(const char* name) const;
    // The variable of that name; null when there is none or the slot is no variable.
    cConsoleVar* FindVar(const char* name) const;
    cConsoleFunc* FindFunc(const char* name, int count) const;
    int IsSlotVisible(const cConsoleSlot* slot) const;
    // Name completion: the next visible, not hidden slot after *index whose name starts
    // with root, walking the list cyclically; sets *index to it. Null when none is left.
    const char* FindWordWithRoot(int* index, const char* root) const;

    // Registration of functions. The types are type numbers 1 to 7 ended by -1 and must
    // match the operation's parameters (integers for 1 to 5, float for 6, const char* for 7).
    // The forms without flags refuse a taken name; the forms with flags register beside
    // slots of the same name, told apart by their parameter counts.
    template <class C, class M, class... T>
    cConsoleFunc* AddMemberFunc(const char* name, C* object, M method, T... types)
    {
        if (FindSlot(name))
            return nullptr;
        return AddMemberFuncf(0, name, object, method, types...);
    }
    template <class C, class M, class... T>
    cConsoleFunc* AddMemberFuncf(int flags, const char* name, C* object, M method, T... types)
    {
        cConsoleFunc* func = NewFunc(name);
        func->SetFunction(object, method);
        const int list[] = { int(types)..., -1 };
        return FinishFunc(func, flags, list);
    }
    template <class F, class... T>
    cConsoleFunc* AddStaticFunc(const char* name, F function, T... types)
    {
        if (FindSlot(name))
            return nullptr;
        return AddStaticFuncf(0, name, function, types...);
    }
    template <class F, class... T>
    cConsoleFunc* AddStaticFuncf(int flags, const char* name, F function, T... types)
    {
        cConsoleFunc* func = NewFunc(name);
        func->SetFunction(function);
        const int list[] = { int(types)..., -1 };
        return FinishFunc(func, flags, list);
    }

    // Registers a variable, or reuses the variable of that name whatever its type (then the
    // default is not applied and a link takes the variable's value). link points to a program
    // variable of the type (char* for a string, which must be null or hold a text the program
    // keeps). Returns null for a type number outside 1 to 7.
    cConsoleVar* AddVar(const char* name, int type, const char* defaultText = nullptr, void* link = nullptr,
                        const char* minText = nullptr, const char* maxText = nullptr);
    cConsoleVar* AddVar(int flags, const char* name, int type, const char* defaultText = nullptr,
                        void* link = nullptr, const char* minText = nullptr, const char* maxText = nullptr);
    // A slot's name stays as it is while the slot is registered: the name index holds it.
    void AddSlot(cConsoleSlot* slot);
    // Takes the slot out (the last slot moves into its place) and deletes it.
    void RemoveSlot(cConsoleSlot* slot);
    // Removes and deletes every slot of that name.
    void RemoveSlot(const char* name);
    // The "addvar" command.
    void AddVarByTypeName(const char* name, const char* typeName);
    // The "delvar" command: deletes only variables that "addvar" created and no code registered.
    void RemoveVar(const char* name);

    // Iteration
    int GetSlotCount() const { return int(m_Slots.size()); }
    cConsoleSlot* GetSlot(int index) const;
    void BeginVarQuery() { m_nVarQuery = 0; }
    cConsoleVar* GetNextVar();

    // Applies the pending latch of every variable with SLOT_LATCH_PENDING and SLOT_LATCHED.
    void Latch();
    void Help();

    // Writes the SLOT_SAVE variables of g_pConsole to path (through a file beside it, then
    // renamed over it, so a failed write keeps the old configuration).
    static void Save(const char* path);
    // Runs each line of the file, found through the file manager, unrestricted.
    void Load(const char* name);

private:
    cConsoleFunc* NewFunc(const char* name);
    cConsoleFunc* FinishFunc(cConsoleFunc* func, int flags, const int* types);
    int ExecOne(const char* line, bool restricted);
    cConsoleVar* RegisterVar(const char* name, int type, const char* defaultText, void* link, const char* minText,
                             const char* maxText, bool byCommand);
    void ShowVar(cConsoleVar* var);
    // One line for the view and the open text console.
    int Show(int colour, const char* text);
    // Lines stored as they are (a '%' is no format), in the text colour or the given one.
    void PrintLine(const char* text);
    void PrintLine(const char* text, uint32_t colour);
    void PrintError(const char* text);

    // Names compared as the lookup compares them: ASCII letters without regard to case.
    struct tNameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct tNameEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    // The positions in m_Slots of the slots of one name, in no order.
    using tSlotIndex = std::unordered_map<std::string, std::vector<size_t>, tNameHash, tNameEqual>;

    // The positions of the slots of that name, or null when there is none.
    const std::vector<size_t>* FindPositions(const char* name) const;

    std::vector<cConsoleSlot*> m_Slots;
    // Beside the list and kept in step with it: lookup by name does not walk every slot.
    tSlotIndex m_SlotIndex;
    uint32_t m_nMode;
    int32_t m_nQueueCount;
    char m_aQueue[kQueueSize][kQueueEntry];
    // Lines that did not fit the queue, oldest first, each as the queue would hold it.
    std::deque<std::string> m_Waiting;
    int32_t m_nVarQuery;
    cConsoleView* m_pView;

    static tViewFactory s_pfnViewFactory;
};

// The one console: created by InitConsole, null before it and after DoneConsole.
extern cConsole* g_pConsole;

