// The execution interface: native code starts script functions, constructors
// and global functions in a state of its choice and reads their results.

#include "engine/script/vm/VMachine.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StateStack.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/tables/FncClass.h"

int32_t cVMachine::s_iTraceScript = 1;

namespace {

// Counts the runs in progress, also when one ends through an exception.
class cRunScope
{
public:
    explicit cRunScope(int32_t& depth) : m_rDepth(depth) { ++m_rDepth; }
    ~cRunScope() { --m_rDepth; }
    cRunScope(const cRunScope&) = delete;
    cRunScope& operator=(const cRunScope&) = delete;

private:
    int32_t& m_rDepth;
};

// Objects that native code removed while a run was going on are destroyed
// once the outermost entry into the machine has returned.
// A fatal error thrown out of a run unwinds past the pops: the states it pushed go
// off the stack here, or the machine's shutdown would read them after their
// objects are gone. An entry that returns says so through Finish, so the
// common end asks nothing of the exception machinery.
class cEntryScope
{
public:
    explicit cEntryScope(cVMachine& machine)
        : m_rMachine(machine), m_pCurrent(machine.GetCurrentState()),
          m_iDepth(machine.GetStateStack() ? machine.GetStateStack()->GetTop() : -1)
    {
    }
    ~cEntryScope()
    {
        if (!m_bFinished) {
            if (cStateStack* stack = m_rMachine.GetStateStack())
                while (stack->GetTop() > m_iDepth)
                    stack->Pop();
            m_rMachine.SetCurrentState(m_pCurrent);
        }
        if (!m_rMachine.IsRunning())
            if (cClassManager* manager = m_rMachine.GetClassManager())
                manager->ReleaseDeferred();
    }
    int Finish(int result)
    {
        m_bFinished = true;
        return result;
    }
    cEntryScope(const cEntryScope&) = delete;
    cEntryScope& operator=(const cEntryScope&) = delete;

private:
    cVMachine& m_rMachine;
    cState* m_pCurrent;
    int32_t m_iDepth;
    bool m_bFinished = false;
};

// A run entered from outside on the state: 1 without the state, a state stack or a
// current state to come back to; else the run's answer, given the caller (the current
// state) and the caller's and the state's program counters as they were.
template <class Run>
int EnterRun(cVMachine& machine, cState* state, Run&& run)
{
    cState* const caller = machine.GetCurrentState();
    if (!state || !machine.GetStateStack() || !caller)
        return 1;
    cEntryScope entry(machine);
    return entry.Finish(run(caller, caller->m_iPC, state->m_iPC));
}

} // namespace

void cVMachine::PopStatesTo(int32_t depth)
{
    cState* state = nullptr;
    while (m_pStateStack && m_pStateStack->GetTop() >= depth && m_pStateStack->GetTop() >= 0)
        state = m_pStateStack->Pop();
    if (state)
        m_pCurrent = state;
}

// The call record the caller pushed is still below what the failed run left.
void cVMachine::UnwindCall(cState* state, int32_t callTop)
{
    cVMStack* calls = state->m_pCalls;
    if (!calls || callTop < 2 || callTop >= calls->GetCapacity()) {
        state->SwitchToBack(-1);
        return;
    }
    calls->SetTop(callTop);
    const int32_t top = calls->Pop();
    const int32_t from = calls->Pop();
    const int32_t frame = calls->Pop();
    if (state->m_pData && top >= state->m_iRestTop && top >= -1 && top < state->m_pData->GetCapacity())
        state->m_pData->SetTop(top);
    ReleaseScope(from, state);
    tScrAddr pointer = state->m_pData ? state->m_pData->GetAddr() : 0;
    if (!state->PointerAt(frame, pointer))
        Printf(CH_SCRIPT, "Script call-stack word %d names no place in its state\n", frame);
    state->m_pFrame = pointer;
}

// The run itself, inline in the call made in one step, whose checks cover
// the ones at its start; a fault's trace names ExecuteFrom either way.
[[gnu::always_inline]] inline int cVMachine::RunFrom(int32_t start)
{
    guard(cVMachine::ExecuteFrom);
    if (m_Code.empty() || start < 0 || start >= GetInstructionCount() || !m_pCurrent)
        return 1;
    m_bStop = 0;
    m_iResume = 0;
    cState* const entry = m_pCurrent;
    const int32_t entryDepth = m_pStateStack ? m_pStateStack->GetTop() : -1;
    cRunScope scope(m_iRunDepth);
    const int32_t run = m_iRunDepth;

    m_pCurrent->m_iPC = start;
    if (Interpret(start)) {
        m_bLastRunFailed = 0;
        return 0;
    }
    const int32_t pc = m_pCurrent->m_iPC;
    if (m_iFailedRun != run && pc < 0) {
        // Only a handler that skipped JumpTo can get here.
        Printf(CH_SCRIPT, "Script code left the code array at IP: %i\n", pc);
        m_iFailedRun = run;
    }
    if (m_iFailedRun == run) {
        EndFailedRun(entryDepth, entry);
        m_iFailedRun = 0;
        m_bLastRunFailed = 1;
        return 1;
    }
    m_bLastRunFailed = 0;
    if (m_bStop)
        m_pCurrent->m_iPC = m_iResume;
    return 1;
    unguard;
}

int cVMachine::ExecuteFrom(int32_t start)
{
    return RunFrom(start);
}

// Every update ends here through both entries: inline in each.
[[gnu::always_inline]] inline int cVMachine::EndDirect(const tDirectStart& start, int32_t code, cState* state,
                                                       int32_t resume, int result)
{
    const int32_t callTop = start.m_iCallTop;
    cState* const caller = start.m_pCaller;
    if (!result) {
        PopStatesTo(start.m_iDepth);
        return 0;
    }
    if (m_bLastRunFailed) {
        PopStatesTo(start.m_iDepth);
        m_pCurrent = caller;
        caller->m_iPC = start.m_iCallerPC;
        state->m_pThis = start.m_uStateThis;
        state->m_iPC = resume ? cState::kIdlePC : start.m_iStatePC;
        if (!resume)
            UnwindCall(state, callTop);
        return 1;
    }
    // A finished run has made the caller current again through the prologue.
    PopStatesTo(start.m_iDepth);
    m_pCurrent = caller;
    caller->m_iPC = start.m_iCallerPC;
    state->m_iPC = resume ? cState::kIdlePC : start.m_iStatePC;
    state->m_pThis = resume && state->m_pData ? state->m_pData->GetAddr() : start.m_uStateThis;
    // A function that returned has left the call record with its height word
    // on top; a run that ended otherwise has not. A resumed call returns from
    // as deep as it was suspended, so only a fresh one can be measured.
    if (!resume && (!state->m_pCalls || state->m_pCalls->GetTop() != callTop)) {
        Printf(CH_SCRIPT, "Script code at %d ended without returning from its call\n", code);
        UnwindCall(state, callTop);
        m_bLastRunFailed = 1;
        return 1;
    }
    // A resumed call's record came with a saved game: a word that does not
    // fit fails the run as a word of its code would. Every update ends
    // here, so a data top that fits is set in place, and the scope's
    // release and the frame word's look-up are made only where needed.
    int32_t top, from, word;
    cVMStack* data = state->m_pData;
    const auto dataTopFits = [&](int32_t t) {
        return data && t >= -1 && t < data->GetCapacity() && t >= state->m_iRestTop;
    };
    const auto scopeHolds = [&](int32_t f) {
        return static_cast<size_t>(f < 0 ? 0 : f) < state->GetManaged().size();
    };
    if (!resume && data) {
        // A fresh call's three words are on top, as the checks at its start
        // and just above found: when all of them fit and the scope released
        // nothing, they are taken at once, as the pops below would take them.
        cVMStack* calls = state->m_pCalls;
        const int32_t* record = calls->GetData() + callTop;
        top = record[0];
        from = record[-1];
        word = record[-2];
        tScrAddr frame;
        if (dataTopFits(top) && !scopeHolds(from) &&
            static_cast<uint32_t>(word) <= static_cast<uint32_t>(data->GetCapacity()) &&
            state->PointerAt(word, frame)) {
            calls->SetTop(callTop - 3);
            data->SetTop(top);
            state->m_pFrame = frame;
            return 1;
        }
    }
    bool fits = PopCall(state, top);
    if (fits && dataTopFits(top))
        data->SetTop(top);
    else
        fits = fits && SetDataTop(state, top);
    if (!fits || !PopCall(state, from)) {
        m_bLastRunFailed = 1;
        return 1;
    }
    if (scopeHolds(from))
        ReleaseScope(from, state);
    tScrAddr frame;
    if (PopCall(state, word) && (state->PointerAt(word, frame) || PlaceLost(word)))
        state->m_pFrame = frame;
    else
        m_bLastRunFailed = 1;
    return 1;
}

int cVMachine::ExecuteDirect(int32_t code, int32_t frameWords, cState* state, int32_t resume, int32_t unused)
{
    guard(cVMachine::ExecuteDirect);
    return EnterRun(*this, state, [&](cState* const caller, const int32_t callerPC, const int32_t statePC) {
        const tDirectStart start = { caller, callerPC, statePC, state->m_pThis,
                                     state->m_pCalls ? state->m_pCalls->GetTop() : -1, m_pStateStack->GetTop() + 1 };
        const int32_t callTop = start.m_iCallTop, depth = start.m_iDepth;
        // An address outside the code would return at once and leave the state
        // pushed; the call record goes back as after a finished call.
        if (code < 0 || code >= GetInstructionCount()) {
            Printf(CH_SCRIPT, "Script code address %d outside the code (%d instructions)\n", code, GetInstructionCount());
            if (!resume)
                UnwindCall(state, callTop);
            return 1;
        }
        m_pStateStack->Push(caller);
        m_pCurrent = state;
        if (!resume) {
            cVMStack* calls = state->m_pCalls;
            cVMStack* data = state->m_pData;
            const int32_t t = calls && calls->GetTop() >= 0 ? calls->Peek(0) : -2;
            if (!calls || !data || callTop < 2 || calls->GetTop() + 1 >= calls->GetCapacity() || t < -1 ||
                t < state->m_iRestTop || int64_t(t) + frameWords >= data->GetCapacity() || frameWords < 0) {
                Printf(CH_SCRIPT, "Script call of %d frame words does not fit the stacks of its state\n", frameWords);
                PopStatesTo(depth);
                m_pCurrent = caller;
                UnwindCall(state, callTop);
                return 1;
            }
            // The caller's height word stays where it is, under the word that
            // ends the run.
            state->m_pFrame = (*data)[t + 1];
            data->SetTop(t + frameWords);
            calls->Push(kReturnEndsRun);
        }
        return EndDirect(start, code, state, resume, ExecuteFrom(code));
    });
    unguard;
}

// The checks are those of the class manager's call and of ExecuteDirect's
// start, made before any word moves; the words end where theirs do, and a
// fault's trace names the direct run as it did when the call went through it.
int cVMachine::ExecuteFresh(int32_t code, int32_t frameWords, cState* state, const int32_t* args, int32_t count)
{
    guard(cVMachine::ExecuteDirect);
    cVMStack* const calls = state->m_pCalls;
    cVMStack* const data = state->m_pData;
    cState* const caller = m_pCurrent;
    if (!calls || !data || !caller || !m_pStateStack)
        return -1;
    const int32_t callTop = calls->GetTop(), height = data->GetTop();
    if (static_cast<uint32_t>(code) >= m_Code.size() || callTop + 5 > calls->GetCapacity() || count < 0 ||
        height + count >= data->GetCapacity() || frameWords < 0 || height < state->m_iRestTop ||
        int64_t(height) + frameWords >= data->GetCapacity())
        return -1;
    cEntryScope entry(*this);
    const tDirectStart start = { caller, caller->m_iPC, state->m_iPC, state->m_pThis, callTop + 3,
                                 m_pStateStack->GetTop() + 1 };
    int32_t* record = calls->GetData() + callTop;
    record[1] = state->PositionOf(state->m_pFrame);
    record[2] = static_cast<int32_t>(state->GetManaged().size());
    record[3] = height;
    record[4] = kReturnEndsRun;
    calls->SetTop(callTop + 4);
    int32_t* words = data->GetData() + height;
    for (int32_t i = 0; i < count; i++)
        words[i + 1] = args[i];
    state->m_pFrame = data->GetAddr() + static_cast<uint32_t>(height + 1) * 4u;
    data->SetTop(height + frameWords);
    m_pStateStack->Push(caller);
    m_pCurrent = state;
    return entry.Finish(EndDirect(start, code, state, 0, RunFrom(code)));
    unguard;
}

int cVMachine::ConstructClass(int32_t code, cState* state)
{
    guard(cVMachine::ConstructClass);
    return EnterRun(*this, state, [&](cState* const caller, const int32_t callerPC, const int32_t statePC) {
        const int32_t depth = m_pStateStack->GetTop() + 1;
        m_pStateStack->Push(caller);
        m_pCurrent = state;
        if (code < 0 || code >= GetInstructionCount()) {
            Printf(CH_SCRIPT, "Script code address %d outside the code (%d instructions)\n", code, GetInstructionCount());
            PopStatesTo(depth);
            m_bLastRunFailed = 1;
            return 1;
        }
        const int32_t callTop = state->m_pCalls ? state->m_pCalls->GetTop() : -1;
        const int result = ExecuteFrom(code);
        PopStatesTo(depth);
        m_pCurrent = caller;
        if (!result)
            return 0;
        caller->m_iPC = callerPC;
        state->m_iPC = statePC;
        // The construction code returns through the address its caller pushed.
        if (!m_bLastRunFailed && (!state->m_pCalls || state->m_pCalls->GetTop() != callTop - 1)) {
            Printf(CH_SCRIPT, "Script code at %d ended without returning from its call\n", code);
            m_bLastRunFailed = 1;
        }
        return 1;
    });
    unguard;
}

int cVMachine::CallScriptGlobal(int32_t index, int32_t first, const int32_t* rest)
{
    guard(cVMachine::CallScriptGlobal);
    const cFncClass* function = GetGlobal(index);
    cState* state = m_pCurrent;
    if (!function || !state || !state->m_pData || !state->m_pCalls)
        return 0;
    if (function->m_iParamCount > cScrArgs::kMaxWords)
        return 0;
    cEntryScope entry(*this);
    return entry.Finish([&] {
        int32_t args[cScrArgs::kMaxWords] = {};
        for (int32_t i = 0; i < function->m_iParamCount; i++)
            args[i] = i == 0 ? first : rest ? rest[i - 1] : 0;

        cVMStack* data = state->m_pData;
        cVMStack* calls = state->m_pCalls;
        const int32_t t = data->GetTop();
        const int32_t frameWords = function->m_iFrameSize / 4;
        const int32_t callTop = calls->GetTop() + 3;   // the top word of the call record
        if (calls->GetTop() + 5 > calls->GetCapacity() || int64_t(t) + function->m_iParamCount >= data->GetCapacity() ||
            frameWords < 0 || int64_t(t) + 1 + frameWords >= data->GetCapacity()) {
            Printf(CH_SCRIPT, "Script call of %s does not fit the stacks of the current state\n",
                   function->m_pName ? function->m_pName : "");
            return 0;
        }
        const int32_t pc = state->m_iPC;
        calls->Push(state->PositionOf(state->m_pFrame));
        calls->Push(static_cast<int32_t>(state->GetManaged().size()));
        calls->Push(t);
        for (int32_t i = 0; i < function->m_iParamCount; i++)
            data->Push(args[i]);
        calls->Pop();
        state->m_pFrame = (*data)[t + 1];
        data->SetTop(t + 1 + frameWords);
        calls->Push(t);
        calls->Push(GetInstructionCount());

        ExecuteFrom(function->m_iSlot);
        // Whatever the run did, it ran in this state.
        m_pCurrent = state;
        state->m_iPC = pc;
        if (m_bLastRunFailed || calls->GetTop() != callTop) {
            if (!m_bLastRunFailed)
                Printf(CH_SCRIPT, "Script function %s ended without returning from its call\n",
                       function->m_pName ? function->m_pName : "");
            UnwindCall(state, callTop);
            m_bLastRunFailed = 1;
            return 1;
        }
        int32_t top, from;
        if (!PopCall(state, top) || !SetDataTop(state, top) || !PopCall(state, from))
            return 1;
        ReleaseScope(from, state);
        tScrAddr frame;
        if (!PopPointer(state, frame)) {
            m_bLastRunFailed = 1;
            return 1;
        }
        state->m_pFrame = frame;

        m_iReturnType = function->m_iReturnType;
        const int words = ScrType::SizeOf(m_iReturnType);
        for (int i = words - 1; i >= 0 && i < 3; i--) {
            int32_t word;
            if (!PopData(state, word))
                break;
            m_aReturn[i] = word;
        }
        return 1;
    }());
    unguard;
}

int cVMachine::Execute(int32_t index, const cScrArgs& args)
{
    return CallScriptGlobal(index, args.GetWords()[0], args.GetWords() + 1);
}

int cVMachine::Execute(const char* name, const cScrArgs& args)
{
    const int32_t index = GetFunctionIndex(name);
    return index < 0 ? 0 : Execute(index, args);
}

void cVMachine::SaveManagedAs(tScrAddr slot)
{
    cState* state = m_pCurrent;
    if (!state || !state->m_pData)
        return;
    m_ScopeScratch.m_iSlot = static_cast<int32_t>((int64_t(slot) - int64_t(state->m_pData->GetAddr())) / 4);
    m_ScopeScratch.m_iKind = MANAGED_LINK;
    state->GetManaged().push_back(m_ScopeScratch);
}

int cVMachine::SPrintF(char* buffer, int32_t size, const char* format, ...)
{
    if (!buffer || size <= 0 || !format)
        return 0;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, static_cast<size_t>(size), format, args);
    va_end(args);
    return written;
}
