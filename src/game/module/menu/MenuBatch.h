#pragma once
// Runs a batch program: console command lines separated by "+", with waits
// "<Dn>" (n drawn frames), "<Un>" (n updates) and "<Tn>" (n seconds of updates)
// between them; every "&" of an instruction reaches the console as ",".
// A command runs at once; a wait holds the program until Draw or Update ends it.
// One program at a time: loading another while one runs is refused.

#include <cstdint>

#include "engine/core/containers/List.h"

// A wait kind is a bit set: 1 a wait, 2 drawn frames, 4 updates, 8 seconds.
enum eBatchWait : uint8_t
{
    BATCH_COMMAND = 0,
    BATCH_WAIT_FRAMES = 3,
    BATCH_WAIT_UPDATES = 5,
    BATCH_WAIT_SECONDS = 9,
};

struct tBatchInstr
{
    char* m_pszCommand = nullptr; // owned; null for a wait
    uint8_t m_byWait = BATCH_COMMAND;
    int32_t m_nCount = 0;
};

class cMenuBatch : public cList<tBatchInstr>
{
public:
    static constexpr uint8_t kNoProgram = 255;
    // An instruction keeps at most this many characters; a program this many instructions.
    static constexpr int kMaxInstrLength = 127;
    static constexpr int kMaxInstrs = 255;

    cMenuBatch();
    ~cMenuBatch() override;

    // 0 while a program runs; otherwise parses the program, runs it up to its first wait, 1.
    int LoadBatchProgram(uint8_t id, const char* program);
    void Update(float dt);
    void Draw();
    void ClearBatch();

    bool IsRunning() const { return (m_dwFlags & kRunning) != 0; }
    uint8_t GetProgramId() const { return m_byProgramId; }
    uint8_t GetProgramCounter() const { return m_byPC; }
    int32_t GetWaitState() const { return m_nWaitState; }

private:
    static constexpr uint32_t kRunning = 1;

    void ParseProgram(const char* program);
    void AnalizeInstr(const char* text, int length);
    void ExecuteBatch();
    int ExecCommand();
    int ExecuteInternal(const tBatchInstr& instr);

    uint8_t m_byPC = kNoProgram;
    int32_t m_nWaitState = 0;
    int32_t m_nCounter = 0;
    float m_fElapsed = 0.0f;
    uint8_t m_byProgramId = kNoProgram;
    uint32_t m_dwFlags = 0;
};
