#include "platform/system/Fault.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <link.h>
#include <pthread.h>
#include <ucontext.h>

namespace platform {

namespace {

const int s_aSignals[] = { SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGTRAP };
constexpr int SIGNAL_COUNT = sizeof(s_aSignals) / sizeof(s_aSignals[0]);

// Large enough for the translator's formatting and the unwinder, also under the sanitizers.
constexpr size_t ALT_STACK_SIZE = 256 * 1024;
alignas(64) char s_altStack[ALT_STACK_SIZE];

tFaultTranslator s_pfnTranslator = nullptr;
pthread_t s_thread;
struct sigaction s_aPrevious[SIGNAL_COUNT];
stack_t s_previousStack;
bool s_bInstalled = false;

// Threads other than the installing one that asked for their faults to be translated.
thread_local bool t_bRouted = false;
thread_local char* t_pAltStack = nullptr;

// A fault this close to the stack pointer ran into the end of the stack.
constexpr uintptr_t STACK_OVERFLOW_REACH = 64 * 1024;

// The allocator's functions: those that may take its lock, and the others of its unit of
// code in the C library, which bound the unit's static functions between them.
const char* const s_apszAllocatorEntries[] = {
    "malloc", "free", "calloc", "realloc", "memalign", "valloc", "pvalloc", "aligned_alloc", "posix_memalign",
    "malloc_trim", "malloc_stats", "malloc_info", "mallinfo", "mallinfo2", "mallopt", "malloc_usable_size",
};
constexpr int ALLOCATOR_ENTRY_COUNT = sizeof(s_apszAllocatorEntries) / sizeof(s_apszAllocatorEntries[0]);

struct tCodeRange
{
    uintptr_t m_uBegin = 0;
    uintptr_t m_uEnd = 0;
    bool Holds(uintptr_t at) const { return at >= m_uBegin && at < m_uEnd; }
};

// Found before any fault: the loader's answers may take from the heap, and a fault's
// handler may not. The entries are those the program's calls reach (a sanitizer's or a
// checking allocator may stand in) and the C library's own; the unit is the library's
// code from its exported neighbour below the lowest entry to the one above the highest.
struct tAllocatorCode
{
    tCodeRange m_aEntries[2 * ALLOCATOR_ENTRY_COUNT + 1];
    int m_nEntries = 0;
    tCodeRange m_Unit;

    bool IsEntry(uintptr_t at) const
    {
        for (int i = 0; i < m_nEntries; ++i)
            if (m_aEntries[i].Holds(at))
                return true;
        return false;
    }
};
tAllocatorCode s_Allocator;

// Exported functions start on these boundaries; the unit's edges are looked for in steps of it.
constexpr uintptr_t FUNCTION_ALIGNMENT = 16;
// Further than any unit's static code reaches beyond its exported functions.
constexpr uintptr_t UNIT_SEARCH_REACH = 1024 * 1024;

// The exported function whose code holds the address, if any.
bool ExportedFunctionAt(uintptr_t at, tCodeRange* function)
{
    Dl_info info;
    void* found = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(at), &info, &found, RTLD_DL_SYMENT) || !found || !info.dli_saddr)
        return false;
    const auto* symbol = static_cast<const ElfW(Sym)*>(found);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(info.dli_saddr);
    *function = { begin, begin + symbol->st_size };
    return symbol->st_size > 0;
}

void AddAllocatorEntry(const tCodeRange& entry)
{
    tAllocatorCode& code = s_Allocator;
    if (code.IsEntry(entry.m_uBegin) || code.m_nEntries == int(sizeof code.m_aEntries / sizeof code.m_aEntries[0]))
        return;
    code.m_aEntries[code.m_nEntries++] = entry;
}

int FindLibraryText(dl_phdr_info* info, size_t, void* data)
{
    auto* text = static_cast<tCodeRange*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        const tCodeRange range = { begin, begin + segment.p_memsz };
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) && range.Holds(text->m_uBegin)) {
            *text = range;
            return 1;
        }
    }
    return 0;
}

// From the lowest entry down and the highest up, over static code and further entries,
// to the first exported function that is none of them.
tCodeRange UnitAround(tCodeRange unit, const tCodeRange& text)
{
    const tAllocatorCode& code = s_Allocator;
    tCodeRange function;
    for (uintptr_t at = unit.m_uBegin & ~(FUNCTION_ALIGNMENT - 1);
         at > text.m_uBegin && unit.m_uBegin - at < UNIT_SEARCH_REACH;) {
        at -= FUNCTION_ALIGNMENT;
        if (!ExportedFunctionAt(at, &function))
            continue;
        if (!code.IsEntry(function.m_uBegin)) {
            unit.m_uBegin = function.m_uEnd;
            break;
        }
        unit.m_uBegin = at = function.m_uBegin;
    }
    for (uintptr_t at = (unit.m_uEnd + FUNCTION_ALIGNMENT - 1) & ~(FUNCTION_ALIGNMENT - 1);
         at < text.m_uEnd && at - unit.m_uEnd < UNIT_SEARCH_REACH; at += FUNCTION_ALIGNMENT) {
        if (!ExportedFunctionAt(at, &function))
            continue;
        if (!code.IsEntry(function.m_uBegin)) {
            unit.m_uEnd = function.m_uBegin;
            break;
        }
        unit.m_uEnd = function.m_uEnd;
        at = function.m_uEnd & ~(FUNCTION_ALIGNMENT - 1);
    }
    return unit;
}

void FindAllocator()
{
    tAllocatorCode& code = s_Allocator;
    if (code.m_nEntries > 0)
        return;
    void* library = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
    tCodeRange unit = { UINTPTR_MAX, 0 };
    for (const char* name : s_apszAllocatorEntries) {
        tCodeRange entry;
        void* stand = dlsym(RTLD_DEFAULT, name);
        if (stand && ExportedFunctionAt(reinterpret_cast<uintptr_t>(stand), &entry))
            AddAllocatorEntry(entry);
        void* own = library ? dlsym(library, name) : nullptr;
        if (!own || !ExportedFunctionAt(reinterpret_cast<uintptr_t>(own), &entry))
            continue;
        AddAllocatorEntry(entry);
        unit = { std::min(unit.m_uBegin, entry.m_uBegin), std::max(unit.m_uEnd, entry.m_uEnd) };
    }
    // The library's compatibility entry of the heap's growth lies in the same unit.
    if (void* growth = library ? dlvsym(library, "__default_morecore", "GLIBC_2.2.5") : nullptr) {
        tCodeRange entry;
        if (ExportedFunctionAt(reinterpret_cast<uintptr_t>(growth), &entry))
            AddAllocatorEntry(entry);
    }
    if (library)
        dlclose(library);
    if (unit.m_uEnd == 0)
        return;
    // The search stays inside the library's code.
    tCodeRange text = { unit.m_uBegin, 0 };
    if (dl_iterate_phdr(FindLibraryText, &text) != 0)
        code.m_Unit = UnitAround(unit, text);
}

// From the fault's instruction alone: the unwinder, which could tell the callers, may take
// from the heap for the frames a code generator registered.
bool RaisedInAllocator(uintptr_t pc)
{
    return s_Allocator.IsEntry(pc) || s_Allocator.m_Unit.Holds(pc);
}

int SignalSlot(int sig)
{
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        if (s_aSignals[i] == sig)
            return i;
    return -1;
}

void FillFromContext(tFaultInfo& fault, const siginfo_t* info, const void* context)
{
#if defined(__x86_64__)
    const mcontext_t& mc = static_cast<const ucontext_t*>(context)->uc_mcontext;
    const greg_t* g = mc.gregs;
    fault.m_bHasRegisters = true;
    uint64_t* r = fault.m_aRegisters;
    // cs, gs, fs and (on newer kernels) ss, 16 bits each.
    const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    r[tFaultInfo::SEG_CS] = segments & 0xffff;
    r[tFaultInfo::SEG_GS] = (segments >> 16) & 0xffff;
    r[tFaultInfo::SEG_FS] = (segments >> 32) & 0xffff;
    r[tFaultInfo::SEG_SS] = (segments >> 48) & 0xffff;
    r[tFaultInfo::EDI] = static_cast<uint64_t>(g[REG_RDI]);
    r[tFaultInfo::ESI] = static_cast<uint64_t>(g[REG_RSI]);
    r[tFaultInfo::EBX] = static_cast<uint64_t>(g[REG_RBX]);
    r[tFaultInfo::EDX] = static_cast<uint64_t>(g[REG_RDX]);
    r[tFaultInfo::ECX] = static_cast<uint64_t>(g[REG_RCX]);
    r[tFaultInfo::EAX] = static_cast<uint64_t>(g[REG_RAX]);
    r[tFaultInfo::EBP] = static_cast<uint64_t>(g[REG_RBP]);
    r[tFaultInfo::EIP] = static_cast<uint64_t>(g[REG_RIP]);
    r[tFaultInfo::EFLAGS] = static_cast<uint64_t>(g[REG_EFL]);
    r[tFaultInfo::ESP] = static_cast<uint64_t>(g[REG_RSP]);
    fault.m_uCodeAddress = static_cast<uintptr_t>(g[REG_RIP]);
    if (info->si_signo == SIGSEGV) {
        // Bit 1 of the page-fault error code marks a write.
        fault.m_bWrite = (g[REG_ERR] & 2) != 0;
        const uintptr_t sp = static_cast<uintptr_t>(g[REG_RSP]);
        const uintptr_t addr = fault.m_uDataAddress;
        if (addr + STACK_OVERFLOW_REACH >= sp && addr < sp + STACK_OVERFLOW_REACH && sp > STACK_OVERFLOW_REACH)
            fault.m_eKind = tFaultInfo::STACK_OVERFLOW;
    }
    fault.m_bInAllocator = fault.m_eKind != tFaultInfo::STACK_OVERFLOW && RaisedInAllocator(fault.m_uCodeAddress);
#else
    // Portable fallback: no registers; the faulting instruction where the signal names it.
    (void)context;
    if (info->si_signo != SIGSEGV && info->si_signo != SIGBUS)
        fault.m_uCodeAddress = reinterpret_cast<uintptr_t>(info->si_addr);
#endif
}

void FaultHandler(int sig, siginfo_t* info, void* context)
{
    const int slot = SignalSlot(sig);
    if (!s_pfnTranslator || !(t_bRouted || pthread_equal(pthread_self(), s_thread)) || slot < 0) {
        // Not the translated thread: hand the fault to whatever handled it before.
        if (slot >= 0)
            sigaction(sig, &s_aPrevious[slot], nullptr);
        else
            signal(sig, SIG_DFL);
        // A hardware fault repeats when the handler returns; a sent signal must be sent again.
        if (info->si_code <= 0)
            raise(sig);
        return;
    }

    tFaultInfo fault;
    fault.m_eKind = FaultKindOf(sig, info->si_code);
    if (sig == SIGSEGV || sig == SIGBUS)
        fault.m_uDataAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    FillFromContext(fault, info, context);

    // The throw leaves the handler without sigreturn: unblock the signal so a later fault is seen.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    s_pfnTranslator(fault);
    abort(); // a translator must not return
}

} // namespace

tFaultInfo::eKind FaultKindOf(int signal, int code)
{
    switch (signal) {
    case SIGSEGV:
        return tFaultInfo::ACCESS_VIOLATION;
    case SIGBUS:
        return code == BUS_ADRALN ? tFaultInfo::UNKNOWN : tFaultInfo::IN_PAGE_ERROR;
    case SIGILL:
        return (code == ILL_PRVOPC || code == ILL_PRVREG) ? tFaultInfo::PRIV_INSTRUCTION
                                                          : tFaultInfo::ILLEGAL_INSTRUCTION;
    case SIGTRAP:
        return tFaultInfo::BREAKPOINT;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return tFaultInfo::INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return tFaultInfo::INT_OVERFLOW;
        case FPE_FLTDIV: return tFaultInfo::FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return tFaultInfo::FLT_OVERFLOW;
        case FPE_FLTUND: return tFaultInfo::FLT_UNDERFLOW;
        case FPE_FLTRES: return tFaultInfo::FLT_INEXACT_RESULT;
        case FPE_FLTINV: return tFaultInfo::FLT_INVALID_OPERATION;
        default: return tFaultInfo::UNKNOWN;
        }
    default:
        return tFaultInfo::UNKNOWN;
    }
}

void InstallFaultHandlers(tFaultTranslator translator)
{
    s_pfnTranslator = translator;
    s_thread = pthread_self();
    if (s_bInstalled)
        return;
    FindAllocator();

    stack_t stack = {};
    stack.ss_sp = s_altStack;
    stack.ss_size = ALT_STACK_SIZE;
    sigaltstack(&stack, &s_previousStack);

    struct sigaction action = {};
    action.sa_sigaction = FaultHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        sigaction(s_aSignals[i], &action, &s_aPrevious[i]);
    s_bInstalled = true;
}

void RemoveFaultHandlers()
{
    if (!s_bInstalled)
        return;
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        sigaction(s_aSignals[i], &s_aPrevious[i], nullptr);
    if (s_previousStack.ss_flags & SS_DISABLE) {
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    } else {
        sigaltstack(&s_previousStack, nullptr);
    }
    s_pfnTranslator = nullptr;
    s_bInstalled = false;
}

void AddFaultThread()
{
    if (t_bRouted || pthread_equal(pthread_self(), s_thread))
        return;
    t_pAltStack = static_cast<char*>(malloc(ALT_STACK_SIZE));
    if (!t_pAltStack)
        return;
    stack_t stack = {};
    stack.ss_sp = t_pAltStack;
    stack.ss_size = ALT_STACK_SIZE;
    if (sigaltstack(&stack, nullptr) != 0) {
        free(t_pAltStack);
        t_pAltStack = nullptr;
        return;
    }
    t_bRouted = true;
}

void RemoveFaultThread()
{
    if (!t_bRouted)
        return;
    t_bRouted = false;
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    free(t_pAltStack);
    t_pAltStack = nullptr;
}

} // namespace platform
