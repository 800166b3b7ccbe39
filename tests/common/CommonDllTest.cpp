/*
 * Tests the console variables, the debug font and the script camera that the common module looks
 * after, mostly by what is left after DoneCommonDll. The tests work on globals of the program, so
 * what they change must be put back or released before the next test runs.
 */
#include "common/CommonDll.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/Font.h"
#include "support/Files.h"
#include "support/GlyphFont.h"
#include "support/LogCapture.h"

TEST(CommonDll, TheCheatSwitchesAnswerOnlyInCheatMode)
{
    cConsole* const saved = g_pConsole;
    // The test runs on a console of its own, and the saved one returns at the end.
    g_pConsole = new cConsole;
    CommonDll::AddConsoleVars(nullptr);
    for (const char* name : { "noClip", "godMode" }) {
        const cConsoleSlot* var = g_pConsole->FindSlot(name);
        ASSERT_NE(var, nullptr) << name;
        EXPECT_TRUE(var->GetFlags() & SLOT_CHEAT) << name;
    }
    g_pConsole->Exec("noClip 1", 1);
    g_pConsole->Update();
    // The same line is tried again after SetMode, so the mode is the only difference.
    EXPECT_EQ(noClip, 0) << "a user line outside cheat mode may not set it";
    g_pConsole->SetMode(CONSOLE_CHEATS);
    g_pConsole->Exec("noClip 1", 1);
    g_pConsole->Exec("godMode 5", 1);
    g_pConsole->Update();
    EXPECT_EQ(noClip, 1);
    EXPECT_EQ(godMode, 1) << "held to the range 0 to 1";
    delete g_pConsole;
    g_pConsole = saved;
    noClip = godMode = 0;
}

TEST(CommonDll, TheDebugFontLoadsOnceAndKeepsItsScale)
{
    test::cLogCapture log;
    // Held in an optional so that it can be taken away before the last check: with no file left to
    // load, a font could only come from a stale pointer.
    std::optional<test::cFontHome> home(std::in_place);

    EXPECT_EQ(GetDebugFont(), nullptr) << "no font file";
    home->Put("Fonts/fontlarge.fnt", "font");
    EXPECT_EQ(GetDebugFont(), nullptr) << "no font in the file";
    home->Put("Fonts/fontlarge.fnt", test::GridFont(8, 8));
    cFont* font = GetDebugFont();
    ASSERT_NE(font, nullptr) << "the next call tries again";
    // A wrong scale is set on purpose; the next call has to bring it back to 0.65.
    font->m_fScaleX = 2.0f;
    EXPECT_EQ(GetDebugFont(), font);
    EXPECT_FLOAT_EQ(font->m_fScaleX, 0.65f);
    EXPECT_FLOAT_EQ(font->m_fScaleY, 0.65f);

    CommonDll::DoneCommonDll();
    EXPECT_TRUE(log.Has("DoneCommonDll Ok\n"));
    EXPECT_EQ(home->m_Shaders.m_Released, std::vector<int>{ test::kGlyphShader }) << "with its shader";
    home.reset();
    EXPECT_EQ(GetDebugFont(), nullptr) << "the font went with the module";
}

TEST(CommonDll, TheEndDropsTheScriptCameraStillHeld)
{
    cObjEntity* entity = CreatecObjScriptedEntity();
    static_cast<cObjScriptedEntity*>(entity)->BeginCamera();
    // Gives up the test's own reference, so only the camera still holds the entity.
    entity->InternalRelease();
    ASSERT_EQ(cObjScriptedEntity::m_pCameraEntity, entity) << "the camera keeps it";
    CommonDll::DoneCommonDll();
    EXPECT_EQ(cObjScriptedEntity::m_pCameraEntity, nullptr);
}
