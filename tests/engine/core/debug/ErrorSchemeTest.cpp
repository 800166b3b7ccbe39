/*
 * Checks what happens after an error: guarded frames add their names to a trace, processor faults
 * become C++ exceptions, assertions act on their answer, and a run that cannot go on ends by the
 * forced exit. Small guarded functions raise the errors. Tests call them directly, often through
 * BackTraceCount, or in a child process through RunToTheForcedExit when the run has to end.
 * Results are read from the log and the message storage, which are static state, so a loop clears
 * what it reads before the next case. The fault translator must be installed before a test faults
 * in its own process; TearDown removes it.
 */
#include "support/DebugFixture.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/RunAsProgram.h"

namespace {

// Counts matches that do not overlap, so "aa" is found once in "aaa". The part must not be empty:
// the search would then stay at the same place for ever.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        count++;
    return count;
}

class ErrorScheme : public test::cDebugTest
{
protected:
    void SetUp() override
    {
        cDebugTest::SetUp();
        // The expected texts carry the names of these channels, such as SYSTEM and MEMORY.
        AddCoreChannels();
    }
    void TearDown() override
    {
        // Runs after tests that installed no translator too. Both the translator and the answer
        // act on the whole process and would reach into the next test.
        cDebugSystem::RemoveFaultTranslator();
        unsetenv("TOLVAR_ASSERT_ANSWER");
        cDebugTest::TearDown();
    }
    // Runs body as the program in a child, which must end by the forced exit; answers its log.
    std::string RunToTheForcedExit(void (*body)(), const char* what)
    {
        // The child writes to the log that is read below, so the counts must not include older
        // text.
        cDebugSystem::ClearLogFile();
        const int status = test::RunAsProgram(body);
        // A child killed by a signal fails here as well, since WIFEXITED is then false. The
        // function returns a value, so the fatal ASSERT macros cannot be used in it.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == cDebugSystem::FORCED_EXIT_CODE)
            << what << ": wait status " << status;
        const std::string log = Log();
        // Exactly one record shows that the exit was reached and not entered twice.
        EXPECT_EQ(Count(log, "\nForced exit.\n"), 1) << what;
        return log;
    }
};

// Set by Level3 to the line of its error_exit, so that the expected location follows when this
// file is edited.
int g_nErrorLine = 0;

void Level3()
{
    guard(Level3);
    // The error must stay on the very next line, or the expected location is wrong.
    g_nErrorLine = __LINE__ + 1;
    error_exit(CH_RENDER, "boom %d\n", 7);
    unguard;
}

void Level2()
{
    // Level3's exception passes through this frame, which adds "<-Level2" and passes it on.
    guard(Level2);
    Level3();
    unguard;
}

void Level1()
{
    guard(Level1);
    Level2();
    unguard;
}

void ThrowsStd()
{
    guard(ThrowsStd);
    // Not one of the engine's exceptions, so the guard has no text for it and reports it as
    // unknown.
    throw std::runtime_error("not ours");
    unguard;
}

void CallsThrowsStd()
{
    guard(CallsThrowsStd);
    ThrowsStd();
    unguard;
}

// The sanitizers must not catch these first: the processor has to fault.
__attribute__((no_sanitize("address", "undefined"), noinline)) int NullRead()
{
    guard(NullRead);
    // The volatile read keeps the compiler from dropping an access whose result it could do
    // without.
    volatile int* pointer = nullptr;
    return *pointer;
    unguard;
}

__attribute__((no_sanitize("address", "undefined"), noinline)) int DivideByZero()
{
    guard(DivideByZero);
    // Both operands are volatile, so the division is done by the processor at run time and not
    // worked out beforehand.
    volatile int zero = 0;
    volatile int one = 1;
    return one / zero;
    unguard;
}

void CallsNullRead()
{
    guard(CallsNullRead);
    NullRead();
    unguard;
}

__attribute__((no_sanitize("address", "undefined"), noinline)) void FaultNow()
{
    // Has no guard, so it adds no name to a trace wherever it is used.
    volatile int* pointer = nullptr;
    *pointer = 1;
}

// Faults inside the handler that reports a fault.
int FaultWhenReported(const char* text)
{
    // Only the report of a caught fault holds these words. Other messages pass, and the second
    // fault strikes while the first is being reported.
    if (strstr(text, "caught in function"))
        FaultNow();
    return 1;
}

// The C library's own functions, which a sanitizer's stand in for where the program calls them.
template <class F>
F Library(const char* name)
{
    // RTLD_NOLOAD only finds the library already in the process. Looking the name up in its handle
    // passes by a function of the same name that a sanitizer put in front.
    void* library = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

// Damages the C library's heap as a write into a freed block would and asks it for more. A
// freed block too big for the thread's cache waits in the heap's unsorted list, its back link
// in its second word; the next large request reads through that link, inside the allocator
// and, once a second thread has run, under its lock.
__attribute__((no_sanitize("address", "undefined"), noinline)) void AllocateFromDamagedHeap()
{
    guard(AllocateFromDamagedHeap);
    std::thread([] {}).join();
    const auto allocate = Library<void* (*)(size_t)>("malloc");
    const auto release = Library<void (*)(void*)>("free");
    // A freed block may merge with the free space at the top, which leaves nothing to damage, so
    // several attempts are made.
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto* block = static_cast<volatile uintptr_t*>(allocate(0x500));
        // Both words are cleared so that a value found there after the release must be a link
        // written by the allocator.
        block[0] = 0;
        block[1] = 0;
        allocate(0x500); // keeps the block off the heap's top
        release(const_cast<uintptr_t*>(block));
        // Joined to the top after all, it holds no links.
        if (block[1] == 0)
            continue;
        // The allocator follows this back link to a field 0x10 bytes into the block it names. It
        // therefore reads address 0x10 + 0x10 = 0x20, the address the test looks for.
        block[1] = 0x10;
        // 4656 bytes fit neither the thread's cache nor the damaged block of 1280, so the
        // allocator has to go through its list.
        allocate(0x1230);
        return;
    }
    unguard;
}

// A fault in the C library outside its allocator.
void LengthOfNothing()
{
    guard(LengthOfNothing);
    // The pointer itself is volatile, so the compiler cannot see that it is null and replace the
    // call.
    const char* volatile nothing = nullptr;
    Library<size_t (*)(const char*)>("strlen")(nothing);
    unguard;
}

// Depth starts at 0 and grows, so it does not meet -1 before the stack is used up. Being volatile,
// the value keeps the compiler from concluding that the recursion has no end.
volatile int g_nNoEnd = -1;

int DeepGuarded(int depth)
{
    guard(DeepGuarded);
    // Makes each frame take at least 256 bytes, so the stack runs out sooner.
    volatile char frame[256];
    frame[0] = char(depth);
    if (depth == g_nNoEnd)
        return 0;
    // The addition after the call keeps it from becoming a jump that reuses the frame, which would
    // never use up the stack.
    return DeepGuarded(depth + 1) + frame[0];
    unguard;
}

// Runs f and answers the count of the cBackTraceException that leaves it (-1: none).
template <class F>
int BackTraceCount(F f)
{
    // Only the engine's trace exception is caught; another type passes through to the test. A
    // count of 0 is a real result, so a normal return needs -1.
    try {
        f();
    } catch (const cBackTraceException& e) {
        return e.m_nCount;
    }
    return -1;
}

} // namespace

TEST_F(ErrorScheme, BackTraceNamesEveryGuardedFrameOnOneLine)
{
    // The innermost function comes first, and each guarded caller is added behind it.
    const struct { void (*entry)(); const char* trace; } cases[] = {
        { Level3, "Caught in function Level3" },
        { Level2, "Caught in function Level3<-Level2" },
        { Level1, "Caught in function Level3<-Level2<-Level1" },
    };
    for (const auto& c : cases) {
        cDebugSystem::ClearLogFile();
        // Switching storage off empties it. The text found in it afterwards shows that the error
        // itself switches it on again.
        cDebugSystem::EnableMsgStorage(0);
        EXPECT_EQ(BackTraceCount(c.entry), 0) << c.trace;
        const std::string location = "in file '" __FILE__ "' at line " + std::to_string(g_nErrorLine) +
                                     " in function 'Level3':\n";
        // The message stands under SYSTEM although Level3 passes CH_RENDER. The trace has no line
        // end yet, as a further caller could still add its name.
        EXPECT_EQ(Log(), "'Error' " + location + "[SYSTEM  ] boom 7\n" + c.trace);
        // The stored location differs from the logged one: neither the kind nor the file and
        // function names are quoted.
        EXPECT_EQ(cDebugSystem::GetMsgStorage(), "Error in file " __FILE__ " at line " + std::to_string(g_nErrorLine) +
                                                     " in function Level3:\n[SYSTEM  ] boom 7\n" + c.trace);
    }
}

TEST_F(ErrorScheme, ATraceTakenForGoodEndsItsLineBeforeWhatFollows)
{
    const std::string trace = "Caught in function Level3<-Level2";
    // Each row starts with the trace line still open after Level2 and names something that has to
    // close it. In the third row the call is made twice, the second time with nothing left to end.
    const struct { const char* what; void (*next)(); std::string after; } cases[] = {
        { "a line of a channel", [] { Printf(CH_SYSTEM, "next\n"); }, trace + "\n[SYSTEM  ] next\n" },
        { "a line end of its own, as the entry's", [] { Printf(CH_NONE, "\n"); }, trace + "\n" },
        { "the caller's own end of it", [] { cDebugSystem::EndTraceLine(); cDebugSystem::EndTraceLine(); },
          trace + "\n" },
        { "another error", [] { BackTraceCount(Level3); }, trace + "\n'Error' in file " },
    };
    for (const auto& c : cases) {
        cDebugSystem::ClearLogFile();
        BackTraceCount(Level2);
        c.next();
        const std::string log = Log();
        const size_t at = log.find(trace);
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << log;
        // Compares only as many characters as the row gives, so the last row can stop before the
        // file name.
        EXPECT_EQ(log.substr(at, c.after.size()), c.after) << c.what;
        cDebugSystem::EnableMsgStorage(0);
    }
    // Nothing open: nothing to end.
    cDebugSystem::ClearLogFile();
    cDebugSystem::EndTraceLine();
    // An ordinary unfinished line is not a trace, so no line end is put between these two
    // messages.
    Printf(CH_SYSTEM, "a");
    Printf(CH_SYSTEM, "b\n");
    EXPECT_EQ(Log(), "[SYSTEM  ] a[SYSTEM  ] b\n");
}

TEST_F(ErrorScheme, HandlersCountDownTheFirstFrame)
{
    // A count above 0 marks a frame that starts the trace, and it goes down by one: 2 becomes 1, 1
    // becomes 0. At 0 the frame only adds its name, and the count stays 0.
    const struct { int in; int out; const char* text; } cases[] = {
        { 2, 1, "Caught in function F" },
        { 1, 0, "Caught in function F" },
        { 0, 0, "<-F" },
    };
    for (const auto& c : cases) {
        cDebugSystem::ClearLogFile();
        // CatchBackTrace writes its part and then throws again with the new count, which
        // BackTraceCount picks up.
        EXPECT_EQ(BackTraceCount([&] { cDebugSystem::CatchBackTrace(cBackTraceException{ c.in }, "F"); }), c.out);
        EXPECT_EQ(Log(), c.text);
    }
}

TEST_F(ErrorScheme, OtherExceptionsStartTheTraceOnTheNextLine)
{
    EXPECT_EQ(BackTraceCount(CallsThrowsStd), 0);
    // The first name ends the line of the report itself, so the callers begin the next line with
    // an arrow and there is no "Caught in function".
    EXPECT_EQ(Log(), "[SYSTEM  ] Unknown exception caught in function ThrowsStd\n<-CallsThrowsStd");
    EXPECT_EQ(cDebugSystem::GetMsgStorage(), Log());
}

TEST_F(ErrorScheme, ProcessorFaultsBecomeStructuredExceptions)
{
    cDebugSystem::InstallFaultTranslator();
    // The group in each pattern captures the address of the faulting instruction. The register
    // dump spans lines, which a plain dot would not match, hence [\s\S]*.
    const struct { int (*function)(); const char* pattern; } cases[] = {
        { NullRead, "Access violation exception while 'reading from' address 0x0 at address 0x([0-9a-f]+)\n"
                    "Dr0 = 0x0  Dr1 = 0x0  Dr2 = 0x0\nDr3 = 0x0  Dr6 = 0x0  Dr7 = 0x0\nSegGs = 0x[0-9a-f]+  [\\s\\S]*" },
        { DivideByZero, "Divide by zero exception \\(EXCEPTION_INT_DIVIDE_BY_ZERO\\) at adress 0x([0-9a-f]+)" },
    };
    // Twice each: a fault after a translated fault is seen again.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            std::string text;
            try {
                c.function();
            } catch (const cBackTraceException&) {
                text = cDebugSystem::GetMsgStorage();
            }
            std::smatch match;
            const std::string prefix = "[SYSTEM  ] ";
            ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
            // The description may itself be long, so the search runs from the end. What lies
            // between the prefix and this point is the fault's text alone.
            const size_t caught = text.rfind(" caught in function ");
            ASSERT_NE(caught, std::string::npos) << text;
            const std::string fault = text.substr(prefix.size(), caught - prefix.size());
            EXPECT_LE(fault.size(), 255u);
            // Fatal, because the address is taken from the match below.
            ASSERT_TRUE(std::regex_match(fault, match, std::regex(c.pattern))) << fault;
            // The faulting instruction lies inside the guarded function.
            const uintptr_t at = std::stoull(match[1].str(), nullptr, 16);
            // The function's size is not known here, so 4096 bytes from its start serve as a
            // generous upper bound.
            const uintptr_t begin = reinterpret_cast<uintptr_t>(c.function);
            EXPECT_GE(at, begin);
            EXPECT_LT(at, begin + 4096);
            // The next case expects its text at the very start of the storage.
            cDebugSystem::EnableMsgStorage(0);
        }
    }
}

TEST_F(ErrorScheme, FaultTraceContinuesThroughCallers)
{
    cDebugSystem::InstallFaultTranslator();
    EXPECT_EQ(BackTraceCount(CallsNullRead), 0);
    // The report ends with the faulting function and goes on with its caller on the same line,
    // unlike the trace of a foreign exception.
    EXPECT_TRUE(std::regex_match(Log(), std::regex("\\[SYSTEM  \\] Access violation exception while 'reading from' "
                                                   "[\\s\\S]* caught in function NullRead<-CallsNullRead")))
        << Log();
}

TEST_F(ErrorScheme, AFaultInsideTheFaultPathEndsTheRunAtOnce)
{
    // first: the first fault's record, written once; second: the record of
    // the fault that ended the run.
    const struct { const char* what; void (*body)(); const char* first; const char* second; } cases[] = {
        { "a handler faults while it reports a fault",
          [] {
              // Set in the child, so the hook of the test process is not touched.
              cDebugSystem::m_pfnPrintHook = FaultWhenReported;
              CallsNullRead();
          },
          "caught in function", "a fault while handling a fault: Access violation" },
        // Whatever runs first, the frame that takes the fault or the report,
        // has no stack left.
        { "the stack runs out in guarded frames", [] { DeepGuarded(0); }, "[SYSTEM  ] Stack overflow exception", "" },
        { "a shutdown record faults in the forced exit",
          [] {
              // Static, so that the record still exists when the forced exit goes through the
              // registered ones, after this function has been left.
              static tShutdownRecord record = { FaultNow, "FaultNow", nullptr };
              cDebugSystem::RegisterShutdownFunction(&record);
              // The error only brings about the forced exit; the fault comes from the record
              // registered above.
              Level1();
          },
          "[SYSTEM  ] boom 7", "call 'FaultNow'\n\n[SYSTEM  ] a fault while handling a fault: Access violation" },
    };
    for (const auto& c : cases) {
        const std::string log = RunToTheForcedExit(c.body, c.what);
        EXPECT_EQ(Count(log, c.first), 1) << c.what << "\n" << log.substr(0, 4000);
        // The empty text of the stack case must not reach Count, which needs a part that is not
        // empty.
        if (*c.second) {
            EXPECT_EQ(Count(log, c.second), 1) << c.what << "\n" << log.substr(0, 4000);
        }
        EXPECT_EQ(Count(log, "failed !"), 0) << c.what;
    }
}

TEST_F(ErrorScheme, OnlyAFaultInsideTheAllocatorEndsTheRunBeforeItsHandlers)
{
    // The report and the handlers' throws take from the heap, whose lock the first case
    // holds: reported the common way, it would wait for ever (the child's alarm ends it).
    const struct { const char* what; void (*body)(); const char* line; int handled; } cases[] = {
        { "the allocator reads through a damaged heap", AllocateFromDamagedHeap,
          "\n[SYSTEM  ] a fault inside the allocator: Access violation exception while 'reading from' address 0x20",
          0 },
        { "the C library faults outside it", LengthOfNothing,
          "[SYSTEM  ] Access violation exception while 'reading from' address 0x0 at", 1 },
    };
    for (const auto& c : cases) {
        const std::string log = RunToTheForcedExit(c.body, c.what);
        EXPECT_EQ(Count(log, c.line), 1) << c.what << "\n" << log.substr(0, 4000);
        // Shows whether a guard's handler ran: none after the fault in the allocator, one after
        // the fault in strlen.
        EXPECT_EQ(Count(log, "caught in function"), c.handled) << c.what;
    }
}

TEST_F(ErrorScheme, DescribesEveryFaultKind)
{
    // The texts are compared letter for letter, so their spelling has to match what
    // DescribeException writes.
    const struct { tFaultInfo::eKind kind; const char* text; } cases[] = {
        { tFaultInfo::BREAKPOINT, "Breakpoint exception (EXCEPTION_BREAKPOINT) at adress 0x1234" },
        { tFaultInfo::FLT_DENORMAL_OPERAND, "FLT: Denormal operand exception (EXCEPTION_FLT_DENORMAL_OPERAND) at adress 0x1234" },
        { tFaultInfo::FLT_STACK_CHECK, "FLT: Stack check exception (EXCEPTION_FLT_STACK_CHECK) at adress 0x1234" },
        { tFaultInfo::IN_PAGE_ERROR, "In page error exception (EXCEPTION_IN_PAGE_ERROR) at adress 0x1234" },
        { tFaultInfo::INT_OVERFLOW, "Owerflow exception (EXCEPTION_INT_OVERFLOW) at adress 0x1234" },
        { tFaultInfo::PRIV_INSTRUCTION, "Privileaged instruction exception (EXCEPTION_PRIV_INSTRUCTION) at adress 0x1234" },
        { tFaultInfo::STACK_OVERFLOW, "Stack overflow exception (EXCEPTION_STACK_OVERFLOW) at adress 0x1234" },
    };
    for (const auto& c : cases) {
        tFaultInfo fault;
        fault.m_eKind = c.kind;
        fault.m_uCodeAddress = 0x1234;
        char buffer[256];
        EXPECT_EQ(cDebugSystem::DescribeException(buffer, sizeof buffer, fault), 1);
        EXPECT_STREQ(buffer, c.text);
    }

    tFaultInfo write;
    write.m_eKind = tFaultInfo::ACCESS_VIOLATION;
    write.m_bWrite = true;
    write.m_uDataAddress = 0x10;
    write.m_uCodeAddress = 0xabc;
    char buffer[64];
    // The filler shows which bytes the call touched, as it is told a size of 40 for a buffer of
    // 64.
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(cDebugSystem::DescribeException(buffer, 40, write), 1);
    // Cut, and the last character of the buffer is the terminator.
    EXPECT_STREQ(buffer, std::string("Access violation exception while 'writting to' address 0x10 at address 0xabc").substr(0, 38).c_str());
    // The first byte past the given size must be left as it was.
    EXPECT_EQ(buffer[40], 'x');

    // A fault whose kind was not set has no description: the answer is 0, and the translation
    // falls back to a fixed text.
    tFaultInfo unknown;
    EXPECT_EQ(cDebugSystem::DescribeException(buffer, sizeof buffer, unknown), 0);
    try {
        TranslateStructuredException(unknown);
    } catch (const cStructuredException& e) {
        EXPECT_STREQ(e.m_szText, "Unknown structured exception");
    }
}

TEST_F(ErrorScheme, ExceptionFilterNamesTheFunction)
{
    tFaultInfo fault;
    fault.m_eKind = tFaultInfo::INT_DIVIDE_BY_ZERO;
    fault.m_uCodeAddress = 0x42;
    // Answers 1 for a fault it can describe and writes the text with the given name; for the unset
    // fault below it answers 0.
    EXPECT_EQ(cDebugSystem::ExceptionFilter("cFoo::Bar", fault), 1);
    EXPECT_EQ(Log(), "[SYSTEM  ] Divide by zero exception (EXCEPTION_INT_DIVIDE_BY_ZERO) at adress 0x42 in function cFoo::Bar");
    EXPECT_EQ(cDebugSystem::ExceptionFilter("cFoo::Bar", tFaultInfo()), 0);
}

TEST_F(ErrorScheme, AssertionAnswers)
{
    // The answer "cancel" raises a real breakpoint, which has to arrive as an exception.
    cDebugSystem::InstallFaultTranslator();
    const std::string question = "x > 1\n\nIn file 'Foo.cpp'\nAt line 12\n\nContinue anyway?";
    // With "yes" the helper returns normally, hence -1. "no" raises an error and "cancel" a
    // breakpoint, and both leave as a trace with count 0.
    const struct { const char* answer; int count; const char* after; } cases[] = {
        { "yes", -1, "" },
        { "no", 0, "'Error' in file '[^']*' at line \\d+ in function 'cDebugSystem::AssertHelper':\n"
                   "\\[SYSTEM  \\] Assertion Failed\nCaught in function cDebugSystem::AssertHelper" },
        { "cancel", 0, "\\[SYSTEM  \\] Breakpoint exception \\(EXCEPTION_BREAKPOINT\\) at adress 0x[0-9a-f]+ "
                       "caught in function cDebugSystem::AssertHelper" },
    };
    for (const auto& c : cases) {
        setenv("TOLVAR_ASSERT_ANSWER", c.answer, 1);
        cDebugSystem::ClearLogFile();
        testing::internal::CaptureStderr();
        // The answer comes from the environment, so no one has to be asked.
        EXPECT_EQ(BackTraceCount([] { cDebugSystem::AssertHelper("x > 1", "Foo.cpp", 12); }), c.count) << c.answer;
        const std::string box = testing::internal::GetCapturedStderr();
        EXPECT_NE(box.find("ASSERTION FAILED\n" + question + "(cancel to break)\n"), std::string::npos) << box;
        const std::string log = Log();
        const std::string printed = "[SYSTEM  ] " + question + "\n";
        // The question is logged whatever the answer. This check is fatal because the rest of the
        // log is cut off at its length.
        ASSERT_EQ(log.compare(0, printed.size(), printed), 0) << log;
        EXPECT_TRUE(std::regex_match(log.substr(printed.size()), std::regex(c.after))) << c.answer << "\n" << log;
    }
}

TEST_F(ErrorScheme, AssertionTextIsCut)
{
    setenv("TOLVAR_ASSERT_ANSWER", "yes", 1);
    // Only the expression is cut, to 1599 characters; the file, the line and the question after it
    // stay whole.
    const std::string expression(1700, 'e');
    cDebugSystem::AssertHelper(expression.c_str(), "Foo.cpp", 1);
    EXPECT_EQ(Log(), "[SYSTEM  ] " + expression.substr(0, 1599) + "\n\nIn file 'Foo.cpp'\nAt line 1\n\nContinue anyway?\n");
}

TEST_F(ErrorScheme, ForcedExitEndsTheRun)
{
    static int s_nRan = 0;
    // Static like its counter: the registry is given the record's address, and a lambda without
    // captures can serve as the plain function pointer.
    static tShutdownRecord record = { [] { ++s_nRan; }, "DoneTest", nullptr };
    // The counter keeps its value if the test is run again in the same process.
    s_nRan = 0;
    // Records that earlier tests of this process registered run first, so that only ours is seen.
    cDebugSystem::RunShutdownFunctions();
    cDebugSystem::RegisterShutdownFunction(&record);
    cDebugSystem::EnableMsgStorage(1);
    Printf(CH_SYSTEM, "stored\n");
    // Set to true so that the check below proves the exit switched the counting off.
    cDebugSystem::m_bCounting = true;
    // Cleared after the print, so the log holds only what the exit writes.
    cDebugSystem::ClearLogFile();

    setenv("TOLVAR_NO_MESSAGEBOX", "1", 1);
    testing::internal::CaptureStderr();
    // Called here in the test's own process, it returns 1 once its work is done, so its effects
    // can be checked.
    EXPECT_EQ(cDebugSystem::ForcedExit(), 1);
    const std::string err = testing::internal::GetCapturedStderr();

    // Without a box (TOLVAR_NO_MESSAGEBOX) the stored lines, printed already, are not printed again.
    EXPECT_EQ(err.find("EXCEPTION"), std::string::npos) << err;
    EXPECT_EQ(s_nRan, 1);
    EXPECT_FALSE(cDebugSystem::m_bCounting);
    EXPECT_EQ(cDebugSystem::GetMsgStorage(), "");
    // Fixes the order: shutdown functions first, then the memory statistics, then the closing
    // line. The counts depend on what ran before, so a number of either sign is accepted.
    EXPECT_TRUE(std::regex_match(Log(), std::regex("\n\\[SHUTDOWN\\] > Shutting Down\n\\[SHUTDOWN\\] call 'DoneTest'\n"
                                                   "\\[SHUTDOWN\\] < Shutting Down\n"
                                                   "\\[MEMORY  \\] ------------------ Allocation Statistics [\\s\\S]*"
                                                   "\\[MEMORY  \\] sdelete called -?\\d+ times\n\nForced exit.\n")))
        << Log();
}
