/*
 * Parses a batch program into a list of commands and waits and steps through it with m_byPC.
 * LoadBatchProgram runs it up to the first wait; after that Draw and Update count towards waits of
 * their own kind and call ExecuteBatch again, which goes on to the next wait or the end.
 * m_nWaitState holds the kind of the wait in progress, 0 for none, and so decides which of the two
 * may advance the program.
 */
#include "game/module/menu/MenuBatch.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"

namespace {

constexpr int kInitialInstrs = 6;
constexpr int kInstrGrow = 2;
constexpr int kMaxCountDigits = 14;

char* CopyOf(const char* text, int length)
{
    char* copy = new char[size_t(length) + 1];
    std::memcpy(copy, text, size_t(length));
    copy[length] = 0;
    return copy;
}

} // namespace

cMenuBatch::cMenuBatch() : cList<tBatchInstr>(kInitialInstrs, kInstrGrow) {}

cMenuBatch::~cMenuBatch()
{
    ClearBatch();
}

// The records have no destructor, so their strings are freed before Reset drops them.
void cMenuBatch::ClearBatch()
{
    for (int i = 0; i < GetCount(); ++i)
        delete[] GetAt(i)->m_pszCommand;
    Reset();
    m_byPC = kNoProgram;
}

int cMenuBatch::LoadBatchProgram(uint8_t id, const char* program)
{
    guard(cMenuBatch::LoadBatchProgram);
    if (IsRunning())
        return 0;
    ParseProgram(program);
    m_byProgramId = id;
    // The flag is up before ExecuteBatch, so a command that tries to load a batch is refused.
    // ParseProgram resets m_byPC, so it is zeroed only afterwards.
    m_dwFlags |= kRunning;
    m_byPC = 0;
    m_nWaitState = 0;
    ExecuteBatch();
    return 1;
    unguard;
}

void cMenuBatch::ParseProgram(const char* program)
{
    ClearBatch();
    if (!program || !*program)
        return;
    for (const char* start = program;;) {
        const char* end = std::strchr(start, '+');
        // The limit lets the 8-bit m_byPC reach the count, 255, without wrapping to 0.
        if (GetCount() == kMaxInstrs) {
            Printf(CH_MOD_MENU, "Batch program: instructions past %d are dropped\n", kMaxInstrs);
            break;
        }
        AnalizeInstr(start, end ? int(end - start) : int(std::strlen(start)));
        if (!end)
            break;
        start = end + 1;
    }
}

void cMenuBatch::AnalizeInstr(const char* text, int length)
{
    char instr[kMaxInstrLength + 1];
    if (length > kMaxInstrLength)
        length = kMaxInstrLength;
    for (int i = 0; i < length; ++i)
        instr[i] = text[i] == '&' ? ',' : text[i];
    instr[length] = 0;

    tBatchInstr record;
    const char* open = std::strchr(instr, '<');
    const char* close = open ? std::strchr(open + 1, '>') : nullptr;
    const char tag = open ? open[1] : 0;
    if (close && (tag == 'D' || tag == 'T' || tag == 'U')) {
        record.m_byWait = tag == 'D' ? BATCH_WAIT_FRAMES : tag == 'U' ? BATCH_WAIT_UPDATES : BATCH_WAIT_SECONDS;
        char digits[kMaxCountDigits + 1] = {};
        // For "<D30>" close lies 4 past open, so n is 2 and the digits are "30".
        const int n = int(close - (open + 2));
        std::memcpy(digits, open + 2, size_t(n > kMaxCountDigits ? kMaxCountDigits : n > 0 ? n : 0));
        record.m_nCount = std::atoi(digits);
    } else {
        record.m_pszCommand = CopyOf(instr, length);
    }
    Insert(record);
}

void cMenuBatch::ExecuteBatch()
{
    while (m_byPC < GetCount() && ExecCommand() == 1) {
    }
    if (m_byPC >= GetCount()) {
        m_nWaitState = 0;
        m_nCounter = 0;
        m_fElapsed = 0.0f;
        m_dwFlags &= ~kRunning;
    }
}

int cMenuBatch::ExecCommand()
{
    const tBatchInstr& instr = *GetAt(m_byPC);
    if (instr.m_byWait != BATCH_COMMAND)
        return ExecuteInternal(instr);
    if (g_pConsole)
        g_pConsole->RealExec(instr.m_pszCommand);
    m_nCounter = 0;
    m_fElapsed = 0.0f;
    ++m_byPC;
    return 1;
}

int cMenuBatch::ExecuteInternal(const tBatchInstr& instr)
{
    // The first visit only arms the wait. "<D2>" then ends on the second Draw, and even "<D0>"
    // lasts until the next one.
    if (m_nWaitState == 0) {
        m_nWaitState = instr.m_byWait;
        m_nCounter = 0;
        m_fElapsed = 0.0f;
        return 0;
    }
    const bool ended = instr.m_byWait == BATCH_WAIT_SECONDS ? m_fElapsed >= float(instr.m_nCount)
                                                             : m_nCounter >= instr.m_nCount;
    if (!ended)
        return 0;
    m_nWaitState = 0;
    ++m_byPC;
    return 1;
}

void cMenuBatch::Update(float dt)
{
    if (m_nWaitState != BATCH_WAIT_UPDATES && m_nWaitState != BATCH_WAIT_SECONDS)
        return;
    m_fElapsed += dt;
    ++m_nCounter;
    ExecuteBatch();
}

void cMenuBatch::Draw()
{
    if (m_nWaitState != BATCH_WAIT_FRAMES)
        return;
    ++m_nCounter;
    ExecuteBatch();
}
