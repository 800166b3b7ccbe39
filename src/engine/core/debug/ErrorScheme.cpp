// Error location, the back trace of guarded frames, fault descriptions and assertions.

#include "engine/core/debug/DebugSystem.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/core/debug/DebugInternal.h"
#include "platform/system/Debug.h"
#include "platform/system/Fault.h"

namespace {

constexpr size_t DESCRIPTION_SIZE = 16384;

// The fault path of this thread (see cDebugSystem::ForcedExit): the parts of
// it that run, and the translated faults still alive.
thread_local int t_nFaultPath = 0;
thread_local int t_nLiveFaults = 0;
// The text of the last translated fault, until a handler has begun to report it.
thread_local char t_szUnreported[sizeof(cStructuredException::m_szText)];
thread_local bool t_bUnreported = false;

// Marks the thread as inside the fault path while it lives.
class cFaultPathScope
{
public:
    cFaultPathScope() { ++t_nFaultPath; }
    ~cFaultPathScope() { --t_nFaultPath; }
    cFaultPathScope(const cFaultPathScope&) = delete;
    cFaultPathScope& operator=(const cFaultPathScope&) = delete;
};

// A fault raised now would be caught by the fault path that is running, or
// could not be caught at all while an exception unwinds.
bool InFaultPath()
{
    return t_nFaultPath > 0 || t_nLiveFaults > 0 || std::uncaught_exceptions() > 0;
}

struct tFaultText
{
    tFaultInfo::eKind m_eKind;
    const char* m_pszText;
};

const tFaultText s_aFaultTexts[] = {
    { tFaultInfo::BREAKPOINT, "Breakpoint exception (EXCEPTION_BREAKPOINT)" },
    { tFaultInfo::FLT_DENORMAL_OPERAND, "FLT: Denormal operand exception (EXCEPTION_FLT_DENORMAL_OPERAND)" },
    { tFaultInfo::FLT_DIVIDE_BY_ZERO, "FLT: Divide by zero exception (EXCEPTION_FLT_DIVIDE_BY_ZERO)" },
    { tFaultInfo::FLT_INEXACT_RESULT, "FLT: Inexact result exception (EXCEPTION_FLT_INEXACT_RESULT)" },
    { tFaultInfo::FLT_INVALID_OPERATION, "FLT: Invalid operation exception (EXCEPTION_FLT_INVALID_OPERATION)" },
    { tFaultInfo::FLT_OVERFLOW, "FLT: Overflow exception (EXCEPTION_FLT_OVERFLOW)" },
    { tFaultInfo::FLT_STACK_CHECK, "FLT: Stack check exception (EXCEPTION_FLT_STACK_CHECK)" },
    { tFaultInfo::FLT_UNDERFLOW, "FLT: Underflow exception (EXCEPTION_FLT_UNDERFLOW)" },
    { tFaultInfo::ILLEGAL_INSTRUCTION, "Illegal instruction exception (EXCEPTION_ILLEGAL_INSTRUCTION)" },
    { tFaultInfo::IN_PAGE_ERROR, "In page error exception (EXCEPTION_IN_PAGE_ERROR)" },
    { tFaultInfo::INT_DIVIDE_BY_ZERO, "Divide by zero exception (EXCEPTION_INT_DIVIDE_BY_ZERO)" },
    { tFaultInfo::INT_OVERFLOW, "Owerflow exception (EXCEPTION_INT_OVERFLOW)" },
    { tFaultInfo::PRIV_INSTRUCTION, "Privileaged instruction exception (EXCEPTION_PRIV_INSTRUCTION)" },
    { tFaultInfo::STACK_OVERFLOW, "Stack overflow exception (EXCEPTION_STACK_OVERFLOW)" },
};

// Appends to a buffer whose last character is reserved for the terminator.
void Append(char* buffer, size_t capacity, const char* text)
{
    const size_t used = strlen(buffer);
    if (used + 1 >= capacity)
        return;
    snprintf(buffer + used, capacity - used, "%s", text);
}

unsigned long long Hex(uint64_t value)
{
    return static_cast<unsigned long long>(value);
}

// Ends the run at once, from the fault handler's stack: the code that faulted
// may hold the stdio locks and the print lock, so the record goes out in plain
// writes. The first fault is written here only when no handler had begun to
// report it; lead stands before this fault's text.
[[noreturn]] void EndAtOnce(const char* lead, const tFaultInfo& fault)
{
    static char s_szFault[512];
    static char s_szText[2048];
    if (!cDebugSystem::DescribeException(s_szFault, sizeof s_szFault, fault))
        snprintf(s_szFault, sizeof s_szFault, "%s", "Unknown structured exception");
    // A new line, as the forced exit begins: the back trace's line has no end.
    snprintf(s_szText, sizeof s_szText, "%s", "\n");
    if (t_bUnreported) {
        Append(s_szText, sizeof s_szText, "[SYSTEM  ] ");
        Append(s_szText, sizeof s_szText, t_szUnreported);
        Append(s_szText, sizeof s_szText, "\n");
    }
    Append(s_szText, sizeof s_szText, "[SYSTEM  ] ");
    Append(s_szText, sizeof s_szText, lead);
    Append(s_szText, sizeof s_szText, s_szFault);
    Append(s_szText, sizeof s_szText, "\n\nForced exit.\n");
    platform::WriteAndExit(cDebugSystem::GetLogFile(), s_szText, cDebugSystem::FORCED_EXIT_CODE);
}

} // namespace

cStructuredException::cStructuredException()
{
    m_szText[0] = '\0';
    ++t_nLiveFaults;
}

cStructuredException::cStructuredException(const cStructuredException& other)
{
    memcpy(m_szText, other.m_szText, sizeof m_szText);
    ++t_nLiveFaults;
}

cStructuredException::~cStructuredException()
{
    // The last one gone: whoever took the fault has dealt with it.
    if (--t_nLiveFaults == 0)
        t_bUnreported = false;
}

void ErrorLocation(const char* kind, const char* file, int line, const char* function)
{
    static const char* const s_pszForm = "'%s' in file '%s' at line %d in function '%s':\n";
    std::lock_guard<std::recursive_mutex> hold(debug_internal::PrintLock());
    cDebugSystem::EndTraceLine();
    char text[2048];
    snprintf(text, sizeof text, s_pszForm, kind, file, line, function);
    debug_internal::TerminalLine(text);
    if (FILE* log = fopen(cDebugSystem::GetLogFile(), "a")) {
        fprintf(log, s_pszForm, kind, file, line, function);
        fclose(log);
    }
    char number[16];
    snprintf(number, sizeof number, "%d", line);
    const char* const pieces[] = { kind, " in file ", file, " at line ", number, " in function ", function, ":\n" };
    for (const char* piece : pieces)
        platform::DebugOutput(piece);
    for (const char* piece : pieces)
        debug_internal::AppendStorage(piece);
}

void ThrowError(int channel, const char* format, ...)
{
    (void)channel; // every error message goes to channel 0
    va_list args;
    va_start(args, format);
    VPrintf(CH_SYSTEM, format, args);
    va_end(args);
    throw cBackTraceException{ 1 };
}

void cDebugSystem::CatchBackTrace(const cBackTraceException& e, const char* function)
{
    const cFaultPathScope scope;
    EnableMsgStorage(1);
    std::unique_lock<std::recursive_mutex> hold(debug_internal::PrintLock());
    if (e.m_nCount > 0) {
        Printf(CH_NONE, "Caught in function %s", function);
        debug_internal::OpenTraceLine();
        hold.unlock();
        throw cBackTraceException{ e.m_nCount - 1 };
    }
    debug_internal::ContinueTraceLine();
    Printf(CH_NONE, "<-%s", function);
    debug_internal::OpenTraceLine();
    hold.unlock();
    throw cBackTraceException{ 0 };
}

void cDebugSystem::CatchStructured(const cStructuredException& e, const char* function)
{
    const cFaultPathScope scope;
    t_bUnreported = false;
    EnableMsgStorage(1);
    Printf(CH_SYSTEM, "%s caught in function %s", e.m_szText, function);
    debug_internal::OpenTraceLine();
    throw cBackTraceException{ 0 };
}

void cDebugSystem::CatchUnknown(const char* function)
{
    const cFaultPathScope scope;
    EnableMsgStorage(1);
    Printf(CH_SYSTEM, "Unknown exception caught in function %s\n", function);
    throw cBackTraceException{ 0 };
}

int cDebugSystem::DescribeException(char* buffer, int size, const tFaultInfo& fault)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[size - 1] = '\0';
    // Everything is written before the last character, which stays the terminator.
    const size_t capacity = static_cast<size_t>(size) - 1;
    if (capacity == 0)
        return fault.m_eKind != tFaultInfo::UNKNOWN;
    buffer[0] = '\0';

    if (fault.m_eKind == tFaultInfo::ACCESS_VIOLATION) {
        snprintf(buffer, capacity, "Access violation exception while '%s' address 0x%llx at address 0x%llx",
                 fault.m_bWrite ? "writting to" : "reading from", Hex(fault.m_uDataAddress), Hex(fault.m_uCodeAddress));
        if (fault.m_bHasRegisters) {
            const uint64_t* r = fault.m_aRegisters;
            using R = tFaultInfo;
            Append(buffer, capacity,
                   StaticPrintf("\nDr0 = 0x%llx  Dr1 = 0x%llx  Dr2 = 0x%llx\nDr3 = 0x%llx  Dr6 = 0x%llx  Dr7 = 0x%llx\n",
                                Hex(r[R::DR0]), Hex(r[R::DR1]), Hex(r[R::DR2]), Hex(r[R::DR3]), Hex(r[R::DR6]),
                                Hex(r[R::DR7])));
            Append(buffer, capacity,
                   StaticPrintf("SegGs = 0x%llx  SegFs = 0x%llx  SegEs = 0x%llx  SegDs = 0x%llx\n", Hex(r[R::SEG_GS]),
                                Hex(r[R::SEG_FS]), Hex(r[R::SEG_ES]), Hex(r[R::SEG_DS])));
            Append(buffer, capacity,
                   StaticPrintf("Edi = 0x%llx  Esi = 0x%llx  Ebx = 0x%llx\nEdx = 0x%llx  Ecx = 0x%llx  Eax = 0x%llx\n",
                                Hex(r[R::EDI]), Hex(r[R::ESI]), Hex(r[R::EBX]), Hex(r[R::EDX]), Hex(r[R::ECX]),
                                Hex(r[R::EAX])));
            Append(buffer, capacity,
                   StaticPrintf("Ebp    = 0x%llx  Eip = 0x%llx  SegCs = 0x%llx\nEFlags = 0x%llx  Esp = 0x%llx  SegSs = "
                                "0x%llx\n",
                                Hex(r[R::EBP]), Hex(r[R::EIP]), Hex(r[R::SEG_CS]), Hex(r[R::EFLAGS]), Hex(r[R::ESP]),
                                Hex(r[R::SEG_SS])));
        }
        return 1;
    }
    for (const tFaultText& entry : s_aFaultTexts) {
        if (entry.m_eKind == fault.m_eKind) {
            snprintf(buffer, capacity, "%s at adress 0x%llx", entry.m_pszText, Hex(fault.m_uCodeAddress));
            return 1;
        }
    }
    return 0;
}

void TranslateStructuredException(const tFaultInfo& fault)
{
    // A handler that printed this fault would fault again, once for every guarded frame.
    if (InFaultPath())
        EndAtOnce("a fault while handling a fault: ", fault);
    // Never thrown: the frames that ran out of stack leave their handlers none,
    // and the instruction that faulted is mostly a store to its own frame,
    // which the compiler keeps outside the regions that may throw, so that
    // the unwinder would end the throw in std::terminate.
    if (fault.m_eKind == tFaultInfo::STACK_OVERFLOW)
        EndAtOnce("", fault);
    // The thread may hold the allocator's lock over a damaged heap, and the throw and the
    // handlers' printing take from the heap: they would wait for that lock for ever.
    if (fault.m_bInAllocator)
        EndAtOnce("a fault inside the allocator: ", fault);
    const cFaultPathScope scope;
    // One shared buffer: the handler's alternate stack need not hold it.
    static char s_szDescription[DESCRIPTION_SIZE];
    if (!cDebugSystem::DescribeException(s_szDescription, sizeof s_szDescription, fault))
        snprintf(s_szDescription, sizeof s_szDescription, "%s", "Unknown structured exception");
    cStructuredException e;
    const size_t length = strnlen(s_szDescription, sizeof e.m_szText - 1);
    memcpy(e.m_szText, s_szDescription, length);
    e.m_szText[length] = '\0';
    memcpy(t_szUnreported, e.m_szText, sizeof t_szUnreported);
    t_bUnreported = true;
    throw e;
}

int cDebugSystem::ExceptionFilter(const char* function, const tFaultInfo& fault)
{
    static char s_szDescription[DESCRIPTION_SIZE];
    if (!DescribeException(s_szDescription, sizeof s_szDescription, fault))
        return 0;
    Append(s_szDescription, sizeof s_szDescription - 1, " in function ");
    Append(s_szDescription, sizeof s_szDescription - 1, function ? function : "");
    EnableMsgStorage(1);
    Printf(CH_SYSTEM, "%s", s_szDescription);
    return 1;
}

void cDebugSystem::InstallFaultTranslator()
{
    platform::InstallFaultHandlers(TranslateStructuredException);
}

void cDebugSystem::RemoveFaultTranslator()
{
    platform::RemoveFaultHandlers();
}

void cDebugSystem::AssertHelper(const char* expression, const char* file, int line)
{
    guard(cDebugSystem::AssertHelper);
    static char s_szExpression[1600];
    static char s_szText[2048];
    snprintf(s_szExpression, sizeof s_szExpression, "%s", expression ? expression : "");
    snprintf(s_szText, sizeof s_szText, "%s\n\nIn file '%s'\nAt line %d\n\nContinue anyway?", s_szExpression,
             file ? file : "", line);
    Printf(CH_SYSTEM, "%s\n", s_szText);
    Append(s_szText, sizeof s_szText, "(cancel to break)");

    switch (platform::MessageBox("ASSERTION FAILED", s_szText, platform::MSGBOX_YESNOCANCEL)) {
    case platform::MSGBOX_ANSWER_YES:
        return;
    case platform::MSGBOX_ANSWER_CANCEL:
        platform::DebugBreak();
        return;
    default:
        error_exit(CH_SYSTEM, "Assertion Failed\n");
    }
    unguard;
}

int cDebugSystem::ForcedExit()
{
    const cFaultPathScope scope;
    Printf(CH_NONE, "\n");
    const std::string text = GetMsgStorage();
    // Without a box to show, every stored line has been printed already (the terminal, the
    // log, the debugger's stream): printing them again would show each twice.
    if (platform::CanShowMessageBox())
        platform::MessageBox("EXCEPTION", text.c_str(), platform::MSGBOX_OK);
    EnableMsgStorage(0);
    RunShutdownFunctions();
    m_bCounting = false;
    DumpStatistics();
    Printf(CH_NONE, "\nForced exit.\n");
    // Last: up to here a fault still ends the run with this function's code.
    RemoveFaultTranslator();
    return FORCED_EXIT_CODE;
}
