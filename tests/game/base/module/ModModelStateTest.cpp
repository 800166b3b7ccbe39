/*
 * Checks that setting a model's state runs through its parts from the last to the first, and that
 * asking for a state answers an empty string where a part has none to give. Recording subclasses
 * of the machine and the part append each call to the shared s_Calls, so the order across several
 * objects is compared as one list. That log outlives a test, so it must be cleared before a call
 * under test. The last test reaches the same model through an entity, with the engine's lookup
 * replaced by a local function.
 */
#include "game/base/module/ModHelpers.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"

namespace {

std::vector<std::string> s_Calls;

class cRecordingMachine : public cBodyStateMachine
{
public:
    // Only these two states exist, so a query for "Reel" can't match.
    explicit cRecordingMachine(int part) : m_nPart(part)
    {
        for (const char* name : { "idle", "Cast" })
            AddState(new cBodyState(name));
    }
    int GotoState(const char* name) override
    {
        s_Calls.push_back("GotoState " + std::to_string(m_nPart) + " " + name);
        // The base call makes the change real, which lets the state queries read it back later.
        return cBodyStateMachine::GotoState(name);
    }
    void LatentKill() override { s_Calls.push_back("LatentKill " + std::to_string(m_nPart)); }

private:
    int m_nPart;
};

class cRecordingPart : public cModelPart
{
public:
    explicit cRecordingPart(int part) : m_nPart(part) {}
    void Reset() override { s_Calls.push_back("Reset " + std::to_string(m_nPart)); }

private:
    int m_nPart;
};

// Parts 0 to 3; parts 1 and 3 carry a machine, part 2 none.
class cPartModel : public cModel
{
public:
    cPartModel()
    {
        for (int i = 0; i < 4; ++i)
            m_Parts.push_back(std::make_unique<cRecordingPart>(i));
        m_Parts[1]->m_pstmBody = &m_Machine1;
        m_Parts[3]->m_pstmBody = &m_Machine3;
    }
    // The machines are members here, not the parts' own.
    ~cPartModel() override
    {
        // The machines are declared after m_Parts and so are destroyed before it; without this the
        // parts would hold dangling pointers for a while.
        m_Parts[1]->m_pstmBody = nullptr;
        m_Parts[3]->m_pstmBody = nullptr;
    }
    using cModel::GetPart;
    int GetPartCount() override { return int(m_Parts.size()); }
    cModelPart* GetPart(int index) override
    {
        // The indexes 4 and -1 give null here, which GetModelState has to turn into "".
        return index >= 0 && index < GetPartCount() ? m_Parts[size_t(index)].get() : nullptr;
    }

    std::vector<std::unique_ptr<cRecordingPart>> m_Parts;
    cRecordingMachine m_Machine1{ 1 };
    cRecordingMachine m_Machine3{ 3 };
};

} // namespace

TEST(ModelState, EveryMachineGoesToTheStateFromTheLastPartUp)
{
    const struct { int kill; int reset; std::vector<std::string> calls; } cases[] = {
        { 0, 0, { "GotoState 3 idle", "GotoState 1 idle" } },
        { 1, 0, { "LatentKill 3", "GotoState 3 idle", "LatentKill 1", "GotoState 1 idle" } },
        { 0, 1, { "Reset 3", "GotoState 3 idle", "Reset 1", "GotoState 1 idle" } },
        { 1, 1, { "LatentKill 3", "Reset 3", "GotoState 3 idle", "LatentKill 1", "Reset 1", "GotoState 1 idle" } },
    };
    for (const auto& c : cases) {
        // A fresh model for each case keeps the state set by one from reaching the next.
        cPartModel model;
        s_Calls.clear();
        SetModelState(&model, "idle", c.kill, c.reset);
        EXPECT_EQ(s_Calls, c.calls) << c.kill << c.reset;
    }

    cPartModel model;
    s_Calls.clear();
    // Kill and reset are both 1, so a call that went past the name check would show up in the log.
    SetModelState(&model, "", 1, 1);
    SetModelState(&model, nullptr, 1, 1);
    // The casts choose the overload; a bare nullptr would fit both pointer types.
    SetModelState(static_cast<cModel*>(nullptr), "idle", 1, 1);
    SetModelState(static_cast<cObjEntity*>(nullptr), "idle", 1, 1);
    EXPECT_TRUE(s_Calls.empty()) << "an empty name, or no model, changes nothing";
}

TEST(ModelState, APartAnswersItsMachinesStateAndOnlyThen)
{
    cPartModel model;
    SetModelState(&model, "Cast", 0, 0);
    const struct { int part; const char* state; } cases[] = {
        { 1, "Cast" }, { 3, "Cast" },
        { 0, "" },    // part 0 answers nothing
        { 2, "" },    // a part without a machine
        { 4, "" }, { -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetModelState(&model, c.part), c.state) << c.part;
    EXPECT_STREQ(GetModelState(nullptr, 1), "");
    // State names match without regard to case: "cAST" finds "Cast".
    EXPECT_EQ(IsModelInState(&model, "cAST", 3), 1);
    EXPECT_EQ(IsModelInState(&model, "Reel", 3), 0);
    EXPECT_EQ(IsModelInState(&model, nullptr, 3), 0);
}

namespace {

cObjEntity* s_pEntity = nullptr;
// The value -2 means the lookup was not called, which keeps it apart from a call made with -1.
int s_nAsked = -2;

cObjEntity* TestSvGet(int index)
{
    s_nAsked = index;
    return index == 5 ? s_pEntity : nullptr;
}

} // namespace

TEST(ModelState, AServerEntityIsFoundByItsSlot)
{
    cObjEntity entity;
    cPartModel model;
    entity.m_pModel = &model;
    s_pEntity = &entity;
    g_EngineTable.EngSvGet = TestSvGet;
    s_Calls.clear();
    SetEntModelState(5, "idle", 0, 0);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "GotoState 3 idle", "GotoState 1 idle" }));
    s_nAsked = -2;
    SetEntModelState(-1, "idle", 0, 0);
    EXPECT_EQ(s_nAsked, -2) << "-1 is no slot";
    SetEntModelState(6, "idle", 0, 0);
    // Slot 6 is asked for and answers null, so the call must cope with a missing entity.
    EXPECT_EQ(s_nAsked, 6);
    // No entity carries a name yet, so no name finds one.
    s_nAsked = -2;
    s_Calls.clear();
    SetEntStrModelState("drive_boat", "idle", 0, 0);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(s_nAsked, -2);
    // The model is destroyed before the entity, being declared later, so the entity lets go of it
    // first.
    entity.m_pModel = nullptr;
    g_EngineTable = tEngineExports{};
    s_pEntity = nullptr;
}
