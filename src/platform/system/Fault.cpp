#include "platform/system/Fault.h"

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <link.h>
#include <pthread.h>
#include <ucontext.h>
#include <unwind.h>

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

// The allocator's entries that may take its lock; its other work runs below one of them.
const char* const s_apszAllocatorEntries[] = {
    "malloc", "free", "calloc", "realloc", "memalign", "valloc", "pvalloc", "aligned_alloc", "posix_memalign",
    "malloc_trim", "malloc_stats", "malloc_info", "mallinfo", "mallinfo2",
};
constexpr int ALLOCATOR_ENTRY_COUNT = sizeof(s_apszAllocatorEntries) / sizeof(s_apszAllocatorEntries[0]);

struct tCodeRange
{
    uintptr_t m_uBegin;
    uintptr_t m_uEnd;
};
// Each entry as the program's calls reach it and as the C library holds it, once each.
tCodeRange s_aAllocator[2 * ALLOCATOR_ENTRY_COUNT];
int s_nAllocatorRanges = 0;

// Far more frames than lie between a fault's translator and the allocator's entry.
constexpr int ALLOCATOR_FRAME_REACH = 256;

void AddAllocatorEntry(void* library, const char* name)
{
    void* entry = dlsym(library, name);
    Dl_info info;
    void* found = nullptr;
    if (!entry || !dladdr1(entry, &info, &found, RTLD_DL_SYMENT) || !found)
        return;
    const auto* symbol = static_cast<const ElfW(Sym)*>(found);
    if (symbol->st_size == 0)
        return;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(entry);
    for (int i = 0; i < s_nAllocatorRanges; ++i)
        if (s_aAllocator[i].m_uBegin == begin)
            return;
    s_aAllocator[s_nAllocatorRanges++] = { begin, begin + symbol->st_size };
}

// Looked up here, not in the handler: the loader's answers may take from the heap.
void FindAllocator()
{
    if (s_nAllocatorRanges > 0)
        return;
    // A sanitizer's or a checking allocator answers the program's calls, and may call the library's own.
    void* library = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
    for (const char* name : s_apszAllocatorEntries) {
        AddAllocatorEntry(RTLD_DEFAULT, name);
        if (library)
            AddAllocatorEntry(library, name);
    }
    if (library)
        dlclose(library);
}

struct tAllocatorWalk
{
    int m_nFrames;
    bool m_bFound;
};

_Unwind_Reason_Code AllocatorFrame(_Unwind_Context* context, void* data)
{
    auto* walk = static_cast<tAllocatorWalk*>(data);
    int beforeInstruction = 0;
    uintptr_t at = _Unwind_GetIPInfo(context, &beforeInstruction);
    // A return address may lie past the end of a function whose last instruction is the call.
    if (!beforeInstruction && at > 0)
        --at;
    for (int i = 0; i < s_nAllocatorRanges; ++i) {
        if (at >= s_aAllocator[i].m_uBegin && at < s_aAllocator[i].m_uEnd) {
            walk->m_bFound = true;
            return _URC_NORMAL_STOP;
        }
    }
    return ++walk->m_nFrames < ALLOCATOR_FRAME_REACH ? _URC_NO_REASON : _URC_NORMAL_STOP;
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

bool InsideAllocator()
{
    tAllocatorWalk walk = { 0, false };
    if (s_nAllocatorRanges > 0)
        _Unwind_Backtrace(AllocatorFrame, &walk);
    return walk.m_bFound;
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
