#pragma once
// Runs assembled instructions in one frame of the machine's own state: the
// words a test gives are put on the data stack above a few local words, the
// code runs from its first instruction, and what is left above the locals is
// the result. Strings and blocks a test makes are freed with the test.

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/VMachineOps.h"
#include "support/script/VMachineFixture.h"

namespace test {

inline int32_t F(float value) { return std::bit_cast<int32_t>(value); }
inline float AsF(int32_t word) { return std::bit_cast<float>(word); }

class cVMachineOpsTest : public cVMachineTest
{
protected:
    static constexpr int32_t kLocals = 8;

    ~cVMachineOpsTest() override
    {
        for (tScrAddr block : m_Blocks)
            cScrArena::Get().Free(block);
    }

    cState& State() const { return *m_pVm->GetCurrentState(); }

    // Loads the code as one more module, with string constants when given.
    int32_t LoadCode(const std::string& code, const std::vector<std::string>& strings = {})
    {
        const int32_t start = m_pVm->GetInstructionCount();
        tPrjModule module = Module(Asm(code));
        module.m_Strings = strings;
        EXPECT_EQ(Load(Project({ module }, m_Export)), 1) << code;
        return start;
    }

    // Runs code loaded at start on the given words; answers the words above the locals.
    std::vector<int32_t> RunAt(int32_t start, const std::vector<int32_t>& words)
    {
        cVMStack& data = *State().m_pData;
        data.SetTop(kLocals - 1);
        for (int32_t word : words)
            data.Push(word);
        m_pVm->ExecuteFrom(start);
        std::vector<int32_t> left;
        for (int32_t i = kLocals; i <= State().m_pData->GetTop(); i++)
            left.push_back(State().m_pData->Word(i));
        return left;
    }

    std::vector<int32_t> Run(const std::string& code, const std::vector<int32_t>& words = {})
    {
        return RunAt(LoadCode(code), words);
    }

    // Local word i of the frame (the state's data stack from word 0).
    int32_t& LocalWord(int32_t i) const { return State().m_pData->Word(i); }
    tScrAddr LocalAddr(int32_t i) const { return (*State().m_pData)[i]; }

    // A zeroed block of script memory, freed with the test.
    tScrAddr Block(uint32_t bytes)
    {
        m_Blocks.push_back(cScrArena::Get().Alloc(bytes));
        return m_Blocks.back();
    }
    static int32_t Word(tScrAddr addr) { return static_cast<int32_t>(cScrArena::Get().Load32(addr)); }
    static void SetWord(tScrAddr addr, int32_t word) { cScrArena::Get().Store32(addr, static_cast<uint32_t>(word)); }

    // A string the test owns.
    tScrAddr Text(const char* text)
    {
        m_Blocks.push_back(cScrArena::Get().AllocString(text));
        return m_Blocks.back();
    }
    static std::string TextAt(int32_t word)
    {
        const char* text = cScrArena::Get().CStr(static_cast<tScrAddr>(word));
        return text ? text : "(null)";
    }

    // A string variable in local word i, as the initialisation of a string
    // local makes it: its own copy of the text, registered for release.
    void StringLocal(int32_t i, const char* text)
    {
        LocalWord(i) = static_cast<int32_t>(cScrArena::Get().AllocString(text));
        State().AddManaged(LocalAddr(i), i, MANAGED_STRING);
    }

    // The scope of the test frame ends.
    void EndScope() { m_pVm->ReleaseScope(0, &State()); }

    static int32_t Blocks() { return cScrArena::Get().GetBlockCount(); }

    // The export chunk of every project the test loads; the first one binds it.
    tPrjExport m_Export = RootExport();

private:
    std::vector<tScrAddr> m_Blocks;
};

} // namespace test
