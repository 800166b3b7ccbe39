/*
 * Checks that the game's variables and commands reach the console with the right names, types and
 * argument counts, and that console lines change the program state behind them. Cases work on a
 * fresh console in g_pConsole: GameAddConsoleCommands registers the entries, RealExec runs lines,
 * and the checks read the globals, g_GameData or the item manager. Calls into the interface go to
 * hooks that append text to s_Calls, so their order can be compared. The globals outlive a case,
 * so the first fixture copies the console's program variables on creation and puts them back on
 * destruction.
 */
#include "game/module/GameConsole.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/ItemsFixture.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/host/WorldState.h"

namespace {

// Kept at namespace scope because the hook lambdas capture nothing. Entries stand in call order,
// so a case can compare the whole sequence at once.
std::vector<std::string> s_Calls;

// The program variables behind the console's variables, as a case found them: a case that
// sets "fstrike 99" must not leave every later fish in the process turning lures away.
struct tConsoleVars
{
    // The initialisers read the globals when the object is made, so it has to exist before a case
    // runs its first command. A new console variable needs a member here and a matching line in
    // Restore, or its value leaks into later cases.
    float m_fLineFrc = g_fLineFrc, m_fLineArch = g_fLineArch;
    int32_t m_nFreezeFish = g_nFreezeFish;
    uint8_t m_byDrawAi = g_byDrawAi, m_byDrawTypemap = g_byDrawTypemap;
    float m_fDofFocus = g_fDofFocus, m_fDofRange = g_fDofRange;
    int32_t m_nDofBlur = g_nDofBlur;
    float m_fCamModelDist = g_fCamModelDist, m_fCamModelMaxAlpha = g_fCamModelMaxAlpha;
    float m_fCamModelMinAlpha = g_fCamModelMinAlpha, m_fCamModelDeepFactor = g_fCamModelDeepFactor;
    int32_t m_nDrawCaustics = g_nDrawCaustics;
    float m_fStrike = g_fStrike, m_fBite = g_fBite, m_fBiteHard = g_fBiteHard, m_fHandBlend = g_fHandBlend;
    float m_fRopeArch = g_fRopeArch, m_fReelSpeed = g_fReelSpeed, m_fTimeMulti = timeMulti;
    float m_afLineMass[2] = { g_afLineMass[0], g_afLineMass[1] };

    void Restore() const
    {
        g_fLineFrc = m_fLineFrc;
        g_fLineArch = m_fLineArch;
        g_nFreezeFish = m_nFreezeFish;
        g_byDrawAi = m_byDrawAi;
        g_byDrawTypemap = m_byDrawTypemap;
        g_fDofFocus = m_fDofFocus;
        g_fDofRange = m_fDofRange;
        g_nDofBlur = m_nDofBlur;
        g_fCamModelDist = m_fCamModelDist;
        g_fCamModelMaxAlpha = m_fCamModelMaxAlpha;
        g_fCamModelMinAlpha = m_fCamModelMinAlpha;
        g_fCamModelDeepFactor = m_fCamModelDeepFactor;
        g_nDrawCaustics = m_nDrawCaustics;
        g_fStrike = m_fStrike;
        g_fBite = m_fBite;
        g_fBiteHard = m_fBiteHard;
        g_fHandBlend = m_fHandBlend;
        g_fRopeArch = m_fRopeArch;
        g_fReelSpeed = m_fReelSpeed;
        timeMulti = m_fTimeMulti;
        g_afLineMass[0] = m_afLineMass[0];
        g_afLineMass[1] = m_afLineMass[1];
    }
};

// The game's entries on a fresh console, the interface's side and its fade noted.
class GameConsole : public ::testing::Test
{
protected:
    // m_Vars is already filled when this body runs, since members are initialised first. The
    // record is emptied because the cases in a process share it.
    GameConsole()
    {
        s_Calls.clear();
        g_pConsole = new cConsole;
        tInterfaceHooks hooks = {};
        hooks.InterfaceAddConsoleCommands = [] { s_Calls.push_back("interface add"); };
        hooks.InterfaceRemoveConsoleCommands = [] { s_Calls.push_back("interface remove"); };
        hooks.FadeIn = [](const char* command) { s_Calls.push_back(std::string("fadeIn ") + command); };
        hooks.FadeOut = [] { s_Calls.push_back("fadeOut"); };
        // std::to_string writes six decimals, so a time of 0.25 is noted as "fadeTime 0.250000"
        // and expected texts have to be spelled that way.
        hooks.FadeTime = [](float seconds) { s_Calls.push_back("fadeTime " + std::to_string(seconds)); };
        hooks.FadeWaitTime = [](float seconds) { s_Calls.push_back("fadeWaitTime " + std::to_string(seconds)); };
        SetInterfaceHooks(&hooks);
    }
    // Undoing the changes here rather than at the end of a case means it also happens when an
    // ASSERT leaves the case early. Restore can still read m_Vars, because members are destroyed
    // after this body.
    ~GameConsole() override
    {
        SetInterfaceHooks(nullptr);
        delete g_pConsole;
        g_pConsole = nullptr;
        ZeroGameData();
        ZeroGameSettings();
        m_Vars.Restore();
    }

    // Gives the type name of a console variable, such as "float" for "lineFrc". An unregistered
    // name and the name of a command both give an empty string, so the wrong kind of slot fails
    // the comparison and is never cast.
    std::string Shown(const char* name)
    {
        char text[64] = {};
        cConsoleSlot* slot = g_pConsole->FindSlot(name);
        if (slot && slot->GetSlotType() == SLOT_VARIABLE)
            static_cast<cConsoleVar*>(slot)->GetTypeName(text);
        return slot ? std::string(text) : "";
    }

    const tConsoleVars m_Vars;
};

} // namespace

// The position in the table is the expected registration order, so an entry added to the game goes
// in at the same place here and the count of 68 rises with it. A null type marks a command; the -1
// of a variable is not used.
TEST_F(GameConsole, RegistersTheVariablesAndCommandsInOrderWithoutFlagsThenTheInterfaces)
{
    // Variables with their console type; commands with their argument counts.
    const struct { const char* name; const char* type; int arguments; } entries[] = {
        { "lineFrc", "float", -1 }, { "lineArch", "float", -1 }, { "freezeFish", "int", -1 },
        { "timeMulti", "float", -1 }, { "DrawAi", "byte", -1 }, { "DrawTypemap", "byte", -1 },
        { "dof_focus", "float", -1 }, { "dof_range", "float", -1 }, { "dof_blur", "int", -1 },
        { "cam_model_dist", "float", -1 }, { "cam_model_max_alpha", "float", -1 },
        { "cam_model_min_alpha", "float", -1 }, { "cam_model_deep_factor", "float", -1 },
        { "drawCaustics", "int", -1 }, { "fstrike", "float", -1 }, { "fbite", "float", -1 },
        { "fbitehard", "float", -1 }, { "hblend", "float", -1 },
        { "StartSPGame", nullptr, 1 }, { "StartMPGame", nullptr, 1 }, { "FixMemory", nullptr, 0 },
        { "RestartGame", nullptr, 0 }, { "QuitGame", nullptr, 0 }, { "cam_free", nullptr, 1 },
        { "UseItem", nullptr, 1 }, { "SelectItem", nullptr, 1 }, { "SelectLureProps", nullptr, 1 },
        { "SelectLineProps", nullptr, 1 }, { "SelectNextLureDim", nullptr, 0 }, { "SelectPrevLureDim", nullptr, 0 },
        { "SelectNextRodProps", nullptr, 0 }, { "SelectPrevRodProps", nullptr, 0 }, { "SelectItemAbs", nullptr, 1 },
        { "SetLureAsp", nullptr, 1 }, { "SaveLureIdx", nullptr, 0 }, { "SetCurrLure", nullptr, 0 },
        { "SetLineType", nullptr, 1 }, { "SetRodType", nullptr, 1 }, { "SaveLineIdx", nullptr, 0 },
        { "SetCurrLine", nullptr, 0 }, { "SaveRodIdx", nullptr, 0 }, { "SetCurrRod", nullptr, 0 },
        { "SetFishAnim", nullptr, 1 }, { "BringFish", nullptr, 1 }, { "hud_fadeIn", nullptr, 1 },
        { "hud_fadeOut", nullptr, 0 }, { "hud_fadeTime", nullptr, 1 }, { "hud_fadeWaitTime", nullptr, 1 },
        { "ter_mipmapkbias", nullptr, 1 }, { "LineMass", nullptr, 2 }, { "UnlockScript", nullptr, 0 },
        { "LogItems", nullptr, 0 }, { "TestEnd", nullptr, 0 }, { "RemoveLwFish", nullptr, 1 },
        { "TestTimeout", nullptr, 0 }, { "AddLwFish", nullptr, 2 }, { "UnlockAllTours", nullptr, 0 },
        { "UnlockAllItems", nullptr, 0 }, { "SetCamera", nullptr, 2 }, { "CutLine", nullptr, 0 },
        { "SetTutorialLevel", nullptr, 2 }, { "TestTour", nullptr, 0 },
        { "rope_arch", "float", -1 }, { "reel_spd", "float", -1 }, { "cl_replay", nullptr, 1 },
        { "cl_fishbox", nullptr, 0 }, { "cl_targetbox", nullptr, 0 }, { "cl_entitybox", nullptr, 1 },
    };
    const int before = g_pConsole->GetSlotCount();
    GameAddConsoleCommands();
    // Stops the case on a mismatch, because the loop below walks the slots by position and one
    // missing entry would shift the names after it. The hooked interface adds no slots, so the
    // difference is the game's entries alone.
    ASSERT_EQ(g_pConsole->GetSlotCount() - before, 68);
    EXPECT_EQ(s_Calls, std::vector<std::string>{ "interface add" });
    int index = before;
    for (const auto& e : entries) {
        const cConsoleSlot* slot = g_pConsole->GetSlot(index++);
        ASSERT_NE(slot, nullptr) << e.name;
        EXPECT_STREQ(slot->GetName(), e.name) << "registration order";
        // The range bits are masked out because a ranged variable such as dof_blur may carry them;
        // no other flag is allowed.
        EXPECT_EQ(slot->GetFlags() & ~uint32_t(SLOT_HAS_MIN | SLOT_HAS_MAX), 0u) << e.name;
        if (e.type) {
            EXPECT_EQ(slot->GetSlotType(), SLOT_VARIABLE) << e.name;
            EXPECT_EQ(Shown(e.name), e.type) << e.name;
        } else {
            EXPECT_NE(g_pConsole->FindFunc(e.name, e.arguments), nullptr) << e.name;
        }
    }
    for (const char* const* name = GameConsoleNames(); *name; ++name)
        EXPECT_NE(g_pConsole->FindSlot(*name), nullptr) << *name;

    GameRemoveConsoleCommands();
    EXPECT_EQ(g_pConsole->GetSlotCount(), before);
    EXPECT_EQ(s_Calls.back(), "interface remove");
}

TEST_F(GameConsole, VariablesWriteTheirProgramVariablesAndOnlyTheBlurIsRanged)
{
    g_pConsole->AddVar("fbite", CVAR_FLOAT, "0.9");
    GameAddConsoleCommands();
    EXPECT_FLOAT_EQ(g_fBite, 0.9f) << "a value the console held already goes into the program variable";

    // A number out of range is still accepted and moved to the nearest limit: 10 becomes 25 and 60
    // becomes 49, while 30 lies between them and stays.
    const struct { const char* line; const void* variable; float expected; } cases[] = {
        { "dof_blur 10", &g_nDofBlur, 25.0f },  // below the range
        { "dof_blur 60", &g_nDofBlur, 49.0f },  // above it
        { "dof_blur 30", &g_nDofBlur, 30.0f },
        { "lineFrc 7.5", &g_fLineFrc, 7.5f },   // held, read by nothing
        { "fstrike 99", &g_fStrike, 99.0f },    // no range
        { "timeMulti 2", &timeMulti, 2.0f },
        { "reel_spd 0.5", &g_fReelSpeed, 0.5f },
        { "DrawAi 3", &g_byDrawAi, 3.0f },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g_pConsole->RealExec(c.line), 1) << c.line;
        float value = 0.0f;
        // The pointer is compared to learn the variable's real type. Reading the int32_t or the
        // byte through a float pointer would give a meaningless value, so a new row with another
        // non-float variable needs its own branch.
        if (c.variable == &g_nDofBlur)
            value = float(g_nDofBlur);
        else if (c.variable == &g_byDrawAi)
            value = float(g_byDrawAi);
        else
            value = *static_cast<const float*>(c.variable);
        EXPECT_FLOAT_EQ(value, c.expected) << c.line;
    }
    EXPECT_FLOAT_EQ(g_pConsole->FindSlot("lineFrc")->GetNumber(), 7.5f) << "shown as set";
    GameRemoveConsoleCommands();
}

// The case sets up no rod and no fish, so a result of 1 from RealExec says that the console ran
// the line, not that anything changed.
TEST_F(GameConsole, CommandsReachTheirTargets)
{
    GameAddConsoleCommands();
    // The flags are compared for equality after UnlockAllTours, so the old lock or hide flag must
    // be gone, not merely joined by SHOW_MAP_FLAG. Two maps are needed because the one with code
    // "tt" is expected to keep its lock.
    g_GameData.m_byMaps = 2;
    strcpy(g_GameData.m_aMaps[0].m_szCode, "tt");
    g_GameData.m_aMaps[0].m_byFlags = LOCK_MAP_FLAG;
    strcpy(g_GameData.m_aMaps[1].m_szCode, "mn");
    g_GameData.m_aMaps[1].m_byFlags = LOCK_MAP_FLAG;
    g_GameData.m_byTours = 2;
    g_GameData.m_aTours[0].m_byFlags = LOCK_MAP_FLAG;
    g_GameData.m_aTours[1].m_byFlags = HIDE_MAP_FLAG;

    for (const char* line : { "hud_fadeTime 0.25", "hud_fadeWaitTime 2", "hud_fadeIn sv_stop", "hud_fadeOut",
                              "LineMass 0.5 1.5", "SetFishAnim swim", "BringFish bass", "UnlockAllTours" })
        EXPECT_EQ(g_pConsole->RealExec(line), 1) << line;
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "interface add", "fadeTime 0.250000", "fadeWaitTime 2.000000",
                                                  "fadeIn sv_stop", "fadeOut" }));
    // 0.4 and 0.05 are the values from before the command, so the 0.5 and 1.5 in the line were not
    // stored. This relies on earlier cases having put g_afLineMass back.
    EXPECT_FLOAT_EQ(g_afLineMass[0], 0.4f) << "without a rod \"LineMass\" changes nothing";
    EXPECT_FLOAT_EQ(g_afLineMass[1], 0.05f);
    EXPECT_EQ(g_GameData.m_aMaps[0].m_byFlags, LOCK_MAP_FLAG) << "the tutorial region stays locked";
    EXPECT_EQ(g_GameData.m_aMaps[1].m_byFlags, SHOW_MAP_FLAG);
    EXPECT_EQ(g_GameData.m_aTours[0].m_byFlags, SHOW_MAP_FLAG);
    EXPECT_EQ(g_GameData.m_aTours[1].m_byFlags, SHOW_MAP_FLAG) << "a hidden tournament is shown too";

    EXPECT_EQ(g_pConsole->RealExec("LineMass 1"), 0) << "the console refuses a wrong argument count";
    GameRemoveConsoleCommands();
}

namespace {

// The tackle-index commands over the shared tackle.
class SavedTackle : public test::cItemsTest
{
protected:
    void SetUp() override
    {
        cItemsTest::SetUp();
        g_pConsole = new cConsole;
        GameAddConsoleCommands();
    }
    void TearDown() override
    {
        // The entries are removed while the console that holds them still exists.
        GameRemoveConsoleCommands();
        delete g_pConsole;
        g_pConsole = nullptr;
    }
};

} // namespace

// A save compares the current rod with the one saved before. The first rod saved twice keeps model
// 2; saving the second rod sets the first one back to 0; saving -1 leaves the second at 1 but
// still overwrites the saved index.
TEST_F(SavedTackle, SavingAnotherItemByNameStartsTheOldOnesChoiceAgain)
{
    cGameDataManager& data = *g_pGameDataManager;
    data.m_iCurRod = m_pR1->GetFirstIndex();
    EXPECT_EQ(g_pConsole->RealExec("SaveRodIdx"), 1);
    m_pR1->m_cCurModel = 2;
    EXPECT_EQ(g_pConsole->RealExec("SaveRodIdx"), 1);
    EXPECT_EQ(m_pR1->m_cCurModel, 2) << "the same rod keeps its model";
    data.m_iCurRod = m_pR2->GetFirstIndex();
    EXPECT_EQ(g_pConsole->RealExec("SaveRodIdx"), 1);
    EXPECT_EQ(m_pR1->m_cCurModel, 0) << "another rod: the one saved before starts at its first model";
    m_pR2->m_cCurModel = 1;
    data.m_iCurRod = -1;
    EXPECT_EQ(g_pConsole->RealExec("SaveRodIdx"), 1);
    EXPECT_EQ(m_pR2->m_cCurModel, 1) << "no current rod to compare with: nothing is reset";
    EXPECT_EQ(data.m_iSavedRod, -1);

    // The saved index is held apart from the current one, so it survives m_iCurBait being set to
    // -1 and SetCurrLure can bring it back.
    data.m_iCurBait = m_pL1->GetFirstIndex();
    EXPECT_EQ(g_pConsole->RealExec("SaveLureIdx"), 1);
    data.m_iCurBait = -1;
    EXPECT_EQ(g_pConsole->RealExec("SetCurrLure"), 1);
    EXPECT_EQ(data.m_iCurBait, m_pL1->GetFirstIndex());
}
