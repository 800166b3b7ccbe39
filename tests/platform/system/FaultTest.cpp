/*
 * Raises real faults and signals and checks how they are described. InstallFaultHandlers is given
 * ThrowCaught, which wraps the description in a C++ exception; FaultOf runs a faulting function,
 * catches that exception and returns the description. The Fault fixture installs the handlers
 * before each of its tests and removes them afterwards, while the plain tests call the mapping
 * directly or install the handlers themselves.
 */
#include "platform/system/Fault.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct tCaught
{
    tFaultInfo m_fault;
};

[[noreturn]] void ThrowCaught(const tFaultInfo& fault)
{
    throw tCaught{ fault };
}

// Faults the processor must raise itself, out of the sanitizers' sight.
__attribute__((no_sanitize("address", "undefined"), noinline)) void WriteTo(uintptr_t address)
{
    *reinterpret_cast<volatile int*>(address) = 1;
}

// Volatile keeps the access from being optimised away, and noinline keeps the faulting instruction
// inside this function, which the code address check relies on.
__attribute__((no_sanitize("address", "undefined"), noinline)) int ReadFrom(uintptr_t address)
{
    return *reinterpret_cast<volatile int*>(address);
}

// The compiler cannot assume the value of a volatile, so it has to allow for an end to the
// recursion. Depth counts up from 0 and the stack runs out long before it could meet -1.
volatile int g_nNoLimit = -1;

__attribute__((no_sanitize("address", "undefined"), noinline)) int Recurse(int depth)
{
    if (depth == g_nNoLimit)
        return 0;
    // The array makes each level use up more stack, and adding to the result after the call keeps
    // the recursion from being turned into a loop.
    volatile char frame[512];
    frame[0] = char(depth);
    return Recurse(depth + 1) + frame[0];
}

void Illegal()
{
    __builtin_trap();
}

tFaultInfo FaultOf(void (*f)())
{
    try {
        f();
    } catch (const tCaught& caught) {
        return caught.m_fault;
    }
    // Reached only when the function returned without a fault. The empty description lets the
    // caller carry on with its checks.
    ADD_FAILURE() << "no fault";
    return tFaultInfo();
}

class Fault : public ::testing::Test
{
protected:
    void SetUp() override { platform::InstallFaultHandlers(ThrowCaught); }
    void TearDown() override { platform::RemoveFaultHandlers(); }
};

} // namespace

TEST(FaultKind, SignalsMapToTheFaultTable)
{
    // Signal and code decide together: SIGBUS is an in-page error for BUS_ADRERR but unknown for
    // BUS_ADRALN.
    const struct { int signal, code; tFaultInfo::eKind kind; } cases[] = {
        { SIGSEGV, SEGV_MAPERR, tFaultInfo::ACCESS_VIOLATION },
        { SIGSEGV, SEGV_ACCERR, tFaultInfo::ACCESS_VIOLATION },
        { SIGBUS, BUS_ADRERR, tFaultInfo::IN_PAGE_ERROR },
        { SIGBUS, BUS_ADRALN, tFaultInfo::UNKNOWN },
        { SIGILL, ILL_ILLOPN, tFaultInfo::ILLEGAL_INSTRUCTION },
        { SIGILL, ILL_PRVOPC, tFaultInfo::PRIV_INSTRUCTION },
        { SIGTRAP, SI_USER, tFaultInfo::BREAKPOINT },
        { SIGFPE, FPE_INTDIV, tFaultInfo::INT_DIVIDE_BY_ZERO },
        { SIGFPE, FPE_INTOVF, tFaultInfo::INT_OVERFLOW },
        { SIGFPE, FPE_FLTDIV, tFaultInfo::FLT_DIVIDE_BY_ZERO },
        { SIGFPE, FPE_FLTINV, tFaultInfo::FLT_INVALID_OPERATION },
        { SIGFPE, FPE_FLTOVF, tFaultInfo::FLT_OVERFLOW },
        { SIGFPE, FPE_FLTUND, tFaultInfo::FLT_UNDERFLOW },
        { SIGFPE, FPE_FLTRES, tFaultInfo::FLT_INEXACT_RESULT },
        { SIGFPE, FPE_FLTSUB, tFaultInfo::UNKNOWN },
        { SIGUSR1, 0, tFaultInfo::UNKNOWN },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FaultKindOf(c.signal, c.code), c.kind) << c.signal << " " << c.code;
}

TEST_F(Fault, AccessesAreDescribed)
{
    // These addresses lie in the lowest page, which is normally unmapped, so each access faults
    // and its exact address must come back.
    const struct { void (*f)(); bool write; uintptr_t address; } cases[] = {
        { [] { ReadFrom(0); }, false, 0 },
        { [] { WriteTo(0x20); }, true, 0x20 },
        { [] { ReadFrom(0x30); }, false, 0x30 },
    };
    for (const auto& c : cases) {
        const tFaultInfo fault = FaultOf(c.f);
        EXPECT_EQ(fault.m_eKind, tFaultInfo::ACCESS_VIOLATION);
        EXPECT_EQ(fault.m_uDataAddress, c.address);
#if defined(__x86_64__)
        EXPECT_EQ(fault.m_bWrite, c.write);
        ASSERT_TRUE(fault.m_bHasRegisters);
        EXPECT_EQ(fault.m_aRegisters[tFaultInfo::EIP], fault.m_uCodeAddress);
        const uintptr_t begin = reinterpret_cast<uintptr_t>(c.write ? reinterpret_cast<void*>(WriteTo)
                                                                    : reinterpret_cast<void*>(ReadFrom));
        // The faulting instruction must lie in the function that made the access; 256 bytes is a
        // generous bound for so small a function.
        EXPECT_GE(fault.m_uCodeAddress, begin);
        EXPECT_LT(fault.m_uCodeAddress, begin + 256);
        EXPECT_NE(fault.m_aRegisters[tFaultInfo::ESP], 0u);
        EXPECT_NE(fault.m_aRegisters[tFaultInfo::SEG_CS], 0u);
#endif
    }
}

TEST_F(Fault, OtherFaultsAreDescribed)
{
    // After a stack overflow the normal stack has no room for a handler, so it must run on another
    // one. The plain read that follows shows that faults are still caught afterwards.
    const struct { void (*f)(); tFaultInfo::eKind kind; } cases[] = {
        { Illegal, tFaultInfo::ILLEGAL_INSTRUCTION },
        { [] { raise(SIGTRAP); }, tFaultInfo::BREAKPOINT },
        { [] { Recurse(0); }, tFaultInfo::STACK_OVERFLOW },
        { [] { ReadFrom(0); }, tFaultInfo::ACCESS_VIOLATION },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaultOf(c.f).m_eKind, c.kind);
}

TEST_F(Fault, OnlyTheInstallingThreadIsTranslated)
{
    // The fault is expected to end the process, so it happens in a child. The child inherits the
    // handlers, and its new thread is not the one that installed them.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const rlimit none = { 0, 0 };
        setrlimit(RLIMIT_CORE, &none);
        std::thread([] {
            try {
                ReadFrom(0);
            } catch (const tCaught&) {
                // 3 means the fault was translated after all, and 0 below means that none
                // happened. _exit leaves without running the exit handlers copied from the parent.
                _exit(3);
            }
        }).join();
        _exit(0);
    }
    // The fault went to the previous handler: the default kills the child, a
    // sanitizer's reports and exits; neither answers as a translated fault.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)) << status;
}

TEST(FaultHandlers, RemovePutsThePreviousHandlerBack)
{
    struct sigaction before = {}, during = {}, after = {};
    // With a null new action sigaction only reads the current one. The fixture is not used, as
    // this must be read before the handlers are installed.
    sigaction(SIGFPE, nullptr, &before);
    platform::InstallFaultHandlers(ThrowCaught);
    sigaction(SIGFPE, nullptr, &during);
    platform::RemoveFaultHandlers();
    sigaction(SIGFPE, nullptr, &after);
    EXPECT_NE(reinterpret_cast<void*>(during.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
}
