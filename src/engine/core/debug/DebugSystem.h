#pragma once
// Diagnostics of the whole program: log channels, the error scheme with its
// back traces, counted allocation and the shutdown records.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system/Fault.h" // tFaultInfo

// Log channel ids of the engine. The game module adds its own from 100 up.
enum eDebugChannel : int
{
    CH_NONE = -1,        // no prefix, every output; the back trace prints here
    CH_SYSTEM = 0,
    CH_MEMORY = 1,
    CH_SHUTDOWN = 2,
    CH_APP = 4,
    CH_INPUT = 5,
    CH_CPU = 6,
    CH_RUNTIME = 7,
    CH_SOUND = 10,
    CH_DS = 11,
    CH_EAX = 12,
    CH_NET_RDP = 15,
    CH_BASETEXTURE = 16,
    CH_DXTEXTURE = 17,
    CH_GLTEXTURE = 18,
    CH_TEXTUREMAN = 19,
    CH_SHADERMAN = 20,
    CH_RENDER = 21,
    CH_IRENDER = 22,
    CH_MESHMAN = 23,
    CH_LIGHTENGINE = 24,
    CH_FONT = 25,
    CH_CONSOLE = 26,
    CH_PHYS = 27,
    CH_NET = 28,
    CH_MENU = 29,
    CH_DATA = 30,
    CH_SCRIPT = 31,
    CH_PAK = 32,
    CH_SERVER = 33,
    CH_CLIENT = 34,
    CH_AI = 35,
    CH_FX = 36,
    CH_PATH = 37,
    CH_LOADSAVE = 38,
    CH_BSP = 39,
    CH_MATH = 40,
    CH_INSCRIPT = 41,
    CH_COLL = 42,
    CH_DEV1 = 43,
    CH_DEV2 = 44,
    CH_DEV3 = 45,
};

enum eChannelOutput : unsigned
{
    OUT_LOGFILE = 1,
    OUT_STDOUT = 2,
    OUT_DEBUGGER = 4,
    OUT_HOOK = 8,
    OUT_STORAGE = 16,
    OUT_ALL = 31,
};

struct tDebugChannel
{
    int32_t m_nId;
    uint32_t m_dwFlags;
    tDebugChannel* m_pNext;
    char m_szName[16];
};

// Thrown by every error and rethrown, never re-used, by every guarded frame.
// m_nCount is the number of frames still to report as the first one.
struct cBackTraceException
{
    int32_t m_nCount;
};

// A processor fault turned into an exception; the text describes the fault.
// While one lives on a thread (from the translation to the end of the handler
// that took it), that thread is in the fault path: see ForcedExit.
struct cStructuredException
{
    cStructuredException();
    cStructuredException(const cStructuredException& other);
    cStructuredException& operator=(const cStructuredException& other) = default;
    ~cStructuredException();

    char m_szText[256];
};

struct tShutdownRecord
{
    void (*m_pfnFunction)();
    const char* m_pszName;
    tShutdownRecord* m_pNext;
};

typedef int (*tPrintHook)(const char* text);
int DefaultPrintHook(const char* text);

class cDebugSystem
{
public:
    // Channels and printing
    static void AddChannel(int id, const char* name);
    static void OpenChannel(int id, unsigned flags);
    static unsigned GetChannelFlags(int id);
    static void CloseChannel(int id);
    static void CloseAllChannels();
    static tDebugChannel* FindChannel(int id);
    static void SetLogFile(const char* name);
    static const char* GetLogFile();
    static void ClearLogFile();
    static void EnableMsgStorage(int enable);
    static const std::string& GetMsgStorage();
    // The back trace stands on one line, left open after each of its pieces: the
    // next output that does not start with a line end ends it first, and a caller
    // that takes the error for good and writes elsewhere ends it here.
    static void EndTraceLine();
    static void SetPrintYield(int on);

    static tPrintHook m_pfnPrintHook;

    // Error scheme
    static int DescribeException(char* buffer, int size, const tFaultInfo& fault);
    static int ExceptionFilter(const char* function, const tFaultInfo& fault);
    static void AssertHelper(const char* expression, const char* file, int line);
    // The three handlers of a guarded frame; each throws a new cBackTraceException.
    [[noreturn]] static void CatchBackTrace(const cBackTraceException& e, const char* function);
    [[noreturn]] static void CatchStructured(const cStructuredException& e, const char* function);
    [[noreturn]] static void CatchUnknown(const char* function);
    // Routes SIGSEGV, SIGFPE, SIGILL, SIGBUS and SIGTRAP of the calling thread into cStructuredException.
    static void InstallFaultTranslator();
    static void RemoveFaultTranslator();
    // The outermost handler's end of a run: "\n", the "EXCEPTION" box with the stored
    // text, storage off, shutdown records, counting off, statistics, "\nForced exit.\n"
    // and the translator removed. Returns the exit code, FORCED_EXIT_CODE.
    // A processor fault inside the fault path (the translator, the three
    // handlers of a guarded frame, a handler of a cStructuredException, the
    // unwinding of any exception, or this function) would be caught by that
    // path and fault again: it ends the process at once with this exit code,
    // after "\n", the first fault's text when no handler had begun to report
    // it, "[SYSTEM  ] a fault while handling a fault: ..." and "\nForced exit.\n"
    // on the log and both output streams. A stack overflow leaves no stack for
    // the handlers: it ends the process the same way outside the fault path
    // too, after "\n", "[SYSTEM  ] Stack overflow exception ..." and "\nForced exit.\n". A fault
    // raised inside the C allocator, whose lock the thread may hold, ends it the same way, after
    // "\n", "[SYSTEM  ] a fault inside the allocator: ..." and "\nForced exit.\n".
    static int ForcedExit();
    static constexpr int FORCED_EXIT_CODE = 1;

    // Counted allocation
    static void* SafeMalloc(size_t size);
    static void* SafeRealloc(size_t size, void* block);
    static void SafeFree(void* block);
    static void* SafeMalign(size_t size, size_t alignment);
    static void SafeFreeAlign(void* block);
    static void DumpMemoryState(const char* name);
    static void PrintMemoryState(int unused);
    static void SearchProblems(int unused);
    static void FormatDumpLine(char* text, const void* bytes, int count);

    static int32_t m_nMallocCalls;
    static int32_t m_nFreeCalls;
    static int32_t m_nNewCalls;
    static int32_t m_nDeleteCalls;
    static int32_t m_nTotalMem;
    static int32_t m_nPeakMem;
    static int32_t m_nNewMem;
    static int32_t m_nMallocMem;
    static bool m_bCounting;

    // Shutdown records
    static void RegisterShutdownFunction(tShutdownRecord* record);
    static void RunShutdownFunctions();
};

void Printf(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void VPrintf(int channel, const char* format, va_list args);
// As Printf, but never to the terminal (standard output, the debugger's stream): the log
// file, the print hook and the storage only, for lines that would flood what is typed.
void LogPrintf(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The line being typed at a terminal on standard output: what is printed there goes above
// it, and it is drawn again under every finished line. Null takes it away.
void SetTerminalEditLine(const char* text);
void OpenDebugChannels();
// Formats into one shared 1024-byte buffer, cut to fit; valid until the next call.
const char* StaticPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* sstrdup(const char* text);
// Frees a copy sstrdup made, if there is one, and leaves the pointer null.
void sstrfree(char*& text);

// Describes a fault (or "Unknown structured exception") and throws it as
// cStructuredException; inside the fault path, for a stack overflow and for a
// fault inside the C allocator, it ends the process at once instead (see
// cDebugSystem::ForcedExit).
[[noreturn]] void TranslateStructuredException(const tFaultInfo& fault);
void ErrorLocation(const char* kind, const char* file, int line, const char* function);
[[noreturn]] void ThrowError(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

void NewHelper(void* block);
void DeleteHelper(void* block);
int GetModuleId();
void DumpStatistics();

// The body of a guarded function:
//     int cFoo::Bar(int x)
//     {
//         guard(cFoo::Bar);
//         ...
//         unguard;
//     }
#define guard(name)                               \
    static constexpr const char* s_szGuard = #name; \
    try {

#define unguard                                                               \
    }                                                                         \
    catch (const cBackTraceException& e_) { cDebugSystem::CatchBackTrace(e_, s_szGuard); } \
    catch (const cStructuredException& e_) { cDebugSystem::CatchStructured(e_, s_szGuard); } \
    catch (...) { cDebugSystem::CatchUnknown(s_szGuard); }

// Raises an error inside a guarded function: location, message on channel 0, throw.
#define error_exit(channel, ...)                                    \
    (cDebugSystem::EnableMsgStorage(1),                             \
     ErrorLocation("Error", __FILE__, __LINE__, s_szGuard),         \
     ThrowError((channel), __VA_ARGS__))

// The same for code outside a guarded block, naming the function itself.
#define error_exit_in(function, channel, ...)                       \
    (cDebugSystem::EnableMsgStorage(1),                             \
     ErrorLocation("Error", __FILE__, __LINE__, (function)),        \
     ThrowError((channel), __VA_ARGS__))

#define tassert(expr) \
    ((expr) ? (void)0 : cDebugSystem::AssertHelper(#expr, __FILE__, __LINE__))
