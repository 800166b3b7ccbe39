#pragma once
// Processor faults of the calling thread delivered to a translator that throws.

#include <cstdint>

// Platform-neutral description of a processor fault, filled by the fault handler.
struct tFaultInfo
{
    enum eKind { ACCESS_VIOLATION, BREAKPOINT, FLT_DIVIDE_BY_ZERO, FLT_INVALID_OPERATION, FLT_OVERFLOW,
                 FLT_UNDERFLOW, FLT_INEXACT_RESULT, FLT_DENORMAL_OPERAND, FLT_STACK_CHECK, ILLEGAL_INSTRUCTION,
                 IN_PAGE_ERROR, INT_DIVIDE_BY_ZERO, INT_OVERFLOW, PRIV_INSTRUCTION, STACK_OVERFLOW, UNKNOWN };
    // Slots of m_aRegisters, in the order the access-violation text prints them.
    // On x86-64 the general registers hold the 64-bit registers of the same role
    // (Edi is rdi, Eip is rip); registers a user context cannot see stay 0.
    enum eRegister { DR0, DR1, DR2, DR3, DR6, DR7, SEG_GS, SEG_FS, SEG_ES, SEG_DS, EDI, ESI, EBX, EDX, ECX, EAX,
                     EBP, EIP, SEG_CS, EFLAGS, ESP, SEG_SS, REGISTER_COUNT };
    eKind m_eKind = UNKNOWN;
    bool m_bWrite = false;          // access violation: the fault was a write
    uintptr_t m_uDataAddress = 0;   // access violation: the address accessed
    uintptr_t m_uCodeAddress = 0;   // the faulting instruction
    bool m_bHasRegisters = false;
    uint64_t m_aRegisters[24] = {}; // indexed by eRegister
    // Raised inside the C allocator (malloc, free and their kin), whose lock the thread may
    // hold over a damaged heap: whatever takes from the heap now waits for ever.
    bool m_bInAllocator = false;
};
static_assert(tFaultInfo::REGISTER_COUNT <= 24, "register slots");

// Called on the faulting thread with the signal unblocked; it must throw or end
// the process, never return.
typedef void (*tFaultTranslator)(const tFaultInfo& fault);

namespace platform {

// Routes SIGSEGV, SIGFPE, SIGILL, SIGBUS and SIGTRAP of the calling thread to the
// translator, on an alternate signal stack so that a stack overflow is caught too.
// The previous handlers are kept; a fault on another thread goes to them.
void InstallFaultHandlers(tFaultTranslator translator);
// Puts the previous handlers and signal stack back.
void RemoveFaultHandlers();
// The calling thread's faults go to the same translator too, on an alternate
// stack of its own; a thread that faults outside these two calls takes the
// previous handlers. No effect while no handlers are installed.
void AddFaultThread();
void RemoveFaultThread();

// The kind of fault a signal stands for (exposed for the tests of the mapping).
tFaultInfo::eKind FaultKindOf(int signal, int code);

} // namespace platform
