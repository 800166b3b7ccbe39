#include "support/script/ScriptFixture.h"

#include "engine/script/vm/VMStack.h"

#include <bit>
#include <stdexcept>

namespace {

using test::Place;
using test::tPlaced;
using test::LoadFrameWord;

tPrjFnc Global(const std::string& name, int32_t at, int32_t params, int32_t returnType)
{
    tPrjFnc function = test::Fnc(name, at, 4 * params);
    function.m_ParamTypes.assign(static_cast<size_t>(params), ScrType::tInt);
    function.m_iReturnType = returnType;
    return function;
}

class VMachineExec : public test::cScriptTest
{
protected:
    // "Two" notes its two parameters and returns the vector (1, 2, 3);
    // "Eleven" takes eleven parameters and does nothing.
    void LoadGlobals()
    {
        const int32_t note = BoundStatic(cExportKey::ExportFnc("Note", 0, ScrType::tVoid, -1, ScrType::tInt, -1),
                                         ScrNative<&Note>());
        const tPlaced placed = Place({
            LoadFrameWord(0) + "; SYS_SCALL 0; " + LoadFrameWord(1) +
                "; SYS_SCALL 0; SYS_BLOCK; SYS_PUSH 1; SYS_PUSH 2; SYS_PUSH 3; SYS_RETV 0",
            "SYS_RET 0",
        });
        tPrjModule module = test::Module(placed.m_Code);
        module.m_Globals = { Global("Two", placed.m_At[0], 2, ScrType::tVect3),
                             Global("Eleven", placed.m_At[1], 11, ScrType::tVoid) };
        tPrjExport exports = test::RootExport();
        exports.m_Records.push_back(test::ExportRec("Note", PRJ_EXPORT_FUNCTION));
        exports.m_iStaticFncs = 1;
        ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
        ASSERT_EQ(cImportMaps::s_pStaticFncMap->m_Entries, std::vector<int32_t>{ note });
    }
};

static_assert(std::is_constructible_v<cScrWord, float> && std::is_constructible_v<cScrWord, int32_t> &&
              std::is_constructible_v<cScrWord, cBaseClass*> && std::is_constructible_v<cScrWord, bool>);
static_assert(!std::is_constructible_v<cScrWord, double> && !std::is_constructible_v<cScrWord, int64_t> &&
              !std::is_constructible_v<cScrWord, const char*> && !std::is_constructible_v<cScrWord, int*>,
              "doubles, long integers and other pointers never pass as script words");

} // namespace

TEST_F(VMachineExec, GlobalCallsTakeTheirParametersAndReturnTheirWords)
{
    LoadGlobals();
    cState* own = m_pVm->GetCurrentState();
    const int32_t rest[] = { 22, 99 };
    ASSERT_EQ(m_pVm->CallScriptGlobal(m_pVm->GetFunctionIndex("Two"), 21, rest), 1) << m_Log.Get();
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ 21, 22 }));
    const int32_t* value = m_pVm->GetReturnValue();
    EXPECT_EQ(std::vector<int32_t>(value, value + 3), (std::vector<int32_t>{ 1, 2, 3 }));
    EXPECT_EQ(m_pVm->GetReturnType(), ScrType::tVect3);
    EXPECT_EQ(own->m_pData->GetTop(), -1);
    EXPECT_EQ(own->m_pCalls->GetTop(), -1);
    EXPECT_EQ(own->m_iPC, cState::kIdlePC);
    EXPECT_EQ(own->m_pFrame, own->m_pData->GetAddr());

    s_Words.clear();
    EXPECT_EQ(m_pVm->CallScriptGlobal(m_pVm->GetFunctionIndex("Eleven"), 1, rest), 0);
    EXPECT_EQ(m_pVm->Execute("Eleven", { 1 }), 0);
    EXPECT_EQ(m_pVm->Execute("Nowhere", { 1, 2 }), 0);
    EXPECT_EQ(m_pVm->Execute(77), 0);
    EXPECT_TRUE(s_Words.empty());
}

// Floats go over as their bits and native objects as their script address.
TEST_F(VMachineExec, TypedArgumentsKeepTheirWords)
{
    LoadGlobals();
    cBaseClass* object = new cBaseClass;
    ASSERT_EQ(m_pVm->Execute("Two", { 1.5f, object }), 1);
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ std::bit_cast<int32_t>(1.5f), static_cast<int32_t>(ScrAddr(object)) }));
    s_Words.clear();
    ASSERT_EQ(m_pVm->Execute("Two", { -7 }), 1);   // missing words are 0
    EXPECT_EQ(s_Words, (std::vector<int32_t>{ -7, 0 }));
    object->DestroyClass();
}

TEST_F(VMachineExec, CodeOutsideTheProgramRunsNothing)
{
    LoadGlobals();
    cState* own = m_pVm->GetCurrentState();
    cState* state = cState::GetState(nullptr, 16, 16, 1, 1);
    for (int32_t code : { -1, m_pVm->GetInstructionCount() }) {
        state->m_pCalls->Push(7);   // the frame, as its position
        state->m_pCalls->Push(0);
        state->m_pCalls->Push(3);
        state->m_pData->SetTop(5);
        m_Log.Clear();
        EXPECT_EQ(m_pVm->ExecuteDirect(code, 2, state, 0), 1);
        EXPECT_TRUE(m_Log.Has("outside the code")) << m_Log.Get();
        EXPECT_EQ(state->m_pCalls->GetTop(), -1) << code;
        EXPECT_EQ(state->m_pData->GetTop(), 3) << code;
        EXPECT_EQ(state->m_pFrame, (*state->m_pData)[7]) << code;
        EXPECT_EQ(StateDepth(), -1) << code;
        EXPECT_EQ(m_pVm->GetCurrentState(), own) << code;
    }
    state->Destroy();
}

TEST_F(VMachineExec, ManagedLinksAndBoundedFormatting)
{
    cState* own = m_pVm->GetCurrentState();
    m_pVm->SaveManagedAs((*own->m_pData)[5]);
    ASSERT_EQ(own->GetManaged().size(), 1u);
    EXPECT_EQ(own->GetManaged()[0].m_iSlot, 5);
    EXPECT_EQ(own->GetManaged()[0].m_iKind, MANAGED_LINK);

    char buffer[4];
    EXPECT_EQ(cVMachine::SPrintF(buffer, sizeof(buffer), "%s-%d", "abc", 7), 5);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(cVMachine::SPrintF(buffer, 0, "%d", 1), 0);
}

namespace {

void Boom()
{
    throw std::runtime_error("a fatal error inside a native call");
}

} // namespace

// A fatal error thrown out of a native call inside another state's run leaves no
// state of that run on the machine's stack: shutting the machine down would read it.
TEST_F(VMachineExec, AnErrorThrownOutOfARunTakesItsStatesOffTheStack)
{
    const int32_t boom = BoundStatic(cExportKey::ExportFnc("Boom", 0, ScrType::tVoid, -1, -1), ScrNative<&Boom>());
    const tPlaced placed = Place({ "SYS_SCALL 0; SYS_RET 0" });
    tPrjModule module = test::Module(placed.m_Code);
    module.m_Globals = { Global("Run", placed.m_At[0], 0, ScrType::tVoid) };
    tPrjExport exports = test::RootExport();
    exports.m_Records.push_back(test::ExportRec("Boom", PRJ_EXPORT_FUNCTION));
    exports.m_iStaticFncs = 1;
    ASSERT_EQ(Load(test::Project({ module }, exports)), 1) << m_Log.Get();
    ASSERT_EQ(cImportMaps::s_pStaticFncMap->m_Entries, std::vector<int32_t>{ boom });

    cState* own = m_pVm->GetCurrentState();
    cState* state = cState::GetState(nullptr, 16, 16, 1, 1);
    state->m_pCalls->Push(7);
    state->m_pCalls->Push(0);
    state->m_pCalls->Push(3);
    state->m_pData->SetTop(5);
    EXPECT_ANY_THROW(m_pVm->ExecuteDirect(placed.m_At[0], 2, state, 0));
    EXPECT_EQ(StateDepth(), -1);
    EXPECT_EQ(m_pVm->GetCurrentState(), own);
    state->Destroy();
}
