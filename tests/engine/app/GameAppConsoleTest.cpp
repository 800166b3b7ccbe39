/*
 * Drives the application's console commands and variables as typed lines and checks what they
 * change in the renderer, the level, the log and the files on disk. The fixture puts a recording
 * renderer, a shader manager with switches and a real texture manager into the engine's globals,
 * then registers the console slots of a fresh cGameApp. Many variables are linked to program
 * globals that outlive a test, so tests that change them put them back at the end. The file
 * commands write relative to the working directory, and the tests read the results from there.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "engine/app/GameApp.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/lua/LuaBudget.h"
#include "engine/object/EntityDraw.h"
#include "engine/render/texture/Texture.h"
#include "engine/server/GameManagerSp.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "support/AppWorld.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Knows the cube-map shader when told to, with its render target; counts loads and releases.
class cCubeMapShaders : public cShaderManager
{
public:
    static constexpr int kIndex = 7;

    int LoadShader(const char* name) override
    {
        // The name must match exactly. Until m_bKnown is set, the request goes to the real
        // manager, which gives the tests their case of a missing shader.
        if (!m_bKnown || strcmp(name, "Engine_CubeMapRenderingShader") != 0)
            return cShaderManager::LoadShader(name);
        ++m_nLoads;
        return kIndex;
    }
    void DeleteShader(int index) override
    {
        // Other indices are ignored, so the count can be compared directly with m_nLoads.
        if (index == kIndex)
            ++m_nDeletes;
    }
    cShader* GetShader(int index) override { return index == kIndex ? &m_Shader : cShaderManager::GetShader(index); }
    // As told: any name loads, with no passes.
    int LoadShaderScriptInterface(cShader* shader, const char* name) override
    {
        // Lets a level load without script files for its shaders.
        return m_bAnyName ? 1 : cShaderManager::LoadShaderScriptInterface(shader, name);
    }

    bool m_bKnown = false;
    bool m_bAnyName = false;
    int m_nLoads = 0;
    int m_nDeletes = 0;
    cShader m_Shader;
};

// Keeps the name of every save with the view direction of the renderer's camera at that moment.
std::vector<std::pair<std::string, tVect3>> s_Saves;
// Stands in for a render target's texture: it has a name and a size but no picture, and notes each
// save.
class cRecordingTexture : public cTexture
{
public:
    cRecordingTexture(const char* name, int width, int height)
    {
        SetName(name);
        m_nWidth = width;
        m_nHeight = height;
    }
    // Saves as a back end's texture does, its image (black here) at its size.
    void Save(const char* fileName) override
    {
        // The direction has to be copied at this moment, because the camera is turned again for
        // the next face.
        s_Saves.emplace_back(fileName, g_pRender->GetCamera().GetForward());
        // Widening before the multiplication keeps the pixel count from overflowing an int.
        const std::vector<uint32_t> black(size_t(m_nWidth) * size_t(m_nHeight), 0);
        SaveTga(fileName, m_nWidth, m_nHeight, black.data());
    }
};

class GameAppConsoleTest : public ::testing::Test
{
protected:
    GameAppConsoleTest() : m_Render(640, 480), m_RenderScope(&m_Render)
    {
        s_Saves.clear();
        // The shader manager is a member of the fixture, so the destructor only clears this
        // pointer, whereas the texture manager below is allocated and has to be deleted.
        g_pShaderManager = &m_Shaders;
        g_pTextureManager = new cTextureManager;
        m_pApp = new cGameApp;
        m_pApp->RegisterConsole();
        m_Render.SetCamera(&m_pApp->GetCamera());
    }
    ~GameAppConsoleTest() override
    {
        // The order matters: the level goes first, while the managers its resources came from
        // still exist, and the console slots go before the application they belong to. A test that
        // loaded no map has no level to drop, and deleting a null game manager does nothing.
        WorldUnLoadMap(0);
        m_pApp->DoneConsole();
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete m_pApp;
        delete g_pTextureManager;
        g_pTextureManager = nullptr;
        g_pShaderManager = nullptr;
    }

    int Exec(const char* line) { return g_pConsole->RealExec(line); }
    // The slot is used without a check, so the name must be registered.
    float Number(const char* name) { return g_pConsole->FindSlot(name)->GetNumber(); }

    test::cAppWorld m_World;
    test::cRecordingRender m_Render;
    test::cRenderScope m_RenderScope;
    cCubeMapShaders m_Shaders;
    cGameApp* m_pApp;
};

} // namespace

TEST_F(GameAppConsoleTest, RegistersEverySlotAndRemovesThemAll)
{
    // Undoes the fixture's registration to learn how many slots the console has by itself.
    m_pApp->DoneConsole();
    const int base = g_pConsole->GetSlotCount();
    EXPECT_EQ(g_pConsole->FindSlot("gun_fov"), nullptr);
    // Set while the slot does not exist, so the value read below can only have come from the
    // program variable at registration.
    rWaterReflect = 1;
    m_pApp->RegisterConsole();
    // The total covers variables and commands together; adding or removing one means changing this
    // number.
    EXPECT_EQ(g_pConsole->GetSlotCount(), base + 87);
    // A variable without a default takes its program variable's value.
    EXPECT_EQ(Number("rWaterReflect"), 1.0f);
    EXPECT_EQ(Number("rDrawLevel"), 1.0f);
    EXPECT_STREQ(g_pConsole->FindSlot("lastError")->GetString(), "");
    m_pApp->DoneConsole();
    EXPECT_EQ(g_pConsole->GetSlotCount(), base);
    // Brings back the state the fixture's destructor expects to take down.
    m_pApp->RegisterConsole();
}

TEST_F(GameAppConsoleTest, VariablesKeepTheirRangesAndLinks)
{
    // Each line asks for a value outside the range, and the slot must hold the nearest limit: 200
    // becomes 179 and 0 becomes 1 for cam_fov. Where a program variable is linked, it must hold
    // the limited value too.
    const struct
    {
        const char* line;
        const char* name;
        float value;
        const void* linked;
    } cases[] = {
        { "cam_fov 200", "cam_fov", 179.0f, nullptr },
        { "cam_fov 0", "cam_fov", 1.0f, nullptr },
        { "gun_fov 500", "gun_fov", 179.0f, nullptr },
        { "frameTime 0", "frameTime", 0.001f, &frameTime },
        { "cam_thirdPerson 5", "cam_thirdPerson", 1.0f, &cam_thirdPerson },
        { "rViewOffsetY -80", "rViewOffsetY", -50.0f, &rViewOffsetY },
        { "rShadowDist -1", "rShadowDist", 0.0f, &rShadowDist },
        { "bspDrawSky 3", "bspDrawSky", 1.0f, &bspDrawSky },
        { "lua_maxInstructions 10", "lua_maxInstructions", 1000000.0f, &lua_maxInstructions },
        { "lua_maxMemoryMB 100000", "lua_maxMemoryMB", 4096.0f, &lua_maxMemoryMB },
        { "lua_maxSeconds 0", "lua_maxSeconds", 1.0f, &lua_maxSeconds },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Exec(c.line), 1) << c.line;
        EXPECT_FLOAT_EQ(Number(c.name), c.value) << c.line;
        // These two links point to floats and the others to 32-bit integers. A new row with a
        // float variable has to be added to this condition, or its bits would be read as an
        // integer.
        if (c.linked == &frameTime || c.linked == &rShadowDist) {
            EXPECT_FLOAT_EQ(*static_cast<const float*>(c.linked), c.value) << c.line;
        } else if (c.linked) {
            EXPECT_EQ(*static_cast<const int32_t*>(c.linked), int32_t(c.value)) << c.line;
        }
    }
    // The linked variables belong to the program and not to the fixture, so later tests would see
    // the limits reached above.
    Exec("cam_fov 90; frameTime 1; cam_thirdPerson 0; rViewOffsetY 0; rShadowDist 10; bspDrawSky 1; gun_fov .1");
    lua_maxInstructions = LUA_DEFAULT_MAX_INSTRUCTIONS;
    lua_maxMemoryMB = LUA_DEFAULT_MAX_MEMORY_MB;
    lua_maxSeconds = LUA_DEFAULT_MAX_SECONDS;
}

TEST_F(GameAppConsoleTest, UserLinesReachSlotsByMode)
{
    // The percent sign marks a line as the user's, and only then does the mode decide. bspDrawWire
    // needs both the developer and the cheat bit, and a read-only or internal slot refuses the
    // line in the modes tried here.
    const struct
    {
        uint32_t mode;
        const char* line;
        int done;
    } cases[] = {
        { 0, "%cam_fov 60", 1 },
        { 0, "%showStats 1", 0 },
        { CONSOLE_DEVELOPER, "%showStats 1", 1 },
        { CONSOLE_DEVELOPER, "%bspDrawWire", 0 },
        { CONSOLE_CHEATS, "%bspDrawWire", 0 },
        { CONSOLE_DEVELOPER | CONSOLE_CHEATS, "%bspDrawWire", 1 },
        { CONSOLE_DEVELOPER | CONSOLE_CHEATS, "%rDrawLevel 0", 0 }, // read-only
        { 0, "%lastError boom", 0 },
    };
    for (const auto& c : cases) {
        g_pConsole->SetMode(c.mode);
        EXPECT_EQ(Exec(c.line), c.done) << c.mode << " " << c.line;
    }
    g_pConsole->SetMode(0);
    EXPECT_EQ(Number("rDrawLevel"), 1.0f);
    // Without the percent sign the lines work in mode 0 too, although showStats was refused to the
    // user there.
    Exec("cam_fov 90; showStats 0; bspDrawReset");
}

TEST_F(GameAppConsoleTest, FogCommandsKeepStartBeforeEnd)
{
    // Each row gives the state after its line, starting from 50 to 300 in colour 0x112233. The
    // colour is packed as red, green, blue: 255 128 0 gives 0xFF8000, and a red of 256 runs over
    // into bit 24. FogEnd also moves the camera's far culling distance to the end it settled on.
    const struct
    {
        const char* line;
        float start, end;
        uint32_t colour;
        float cullFar;
    } cases[] = {
        { "FogStart 500", 50.0f, 300.0f, 0x112233, 0.0f }, // beyond the end: the old start stays
        { "FogStart 100", 100.0f, 300.0f, 0x112233, 0.0f },
        { "FogEnd 10", 50.0f, 50.0f, 0x112233, 50.0f },     // before the start: ends at the start
        { "FogEnd 400", 50.0f, 400.0f, 0x112233, 400.0f },
        { "FogColor 255 128 0", 50.0f, 300.0f, 0xFF8000, 0.0f },
        { "FogColor 256 0 0", 50.0f, 300.0f, 0x1000000, 0.0f }, // not masked
        { "FogInfo", 50.0f, 300.0f, 0x112233, 0.0f },
    };
    for (const auto& c : cases) {
        // Everything is set back for each row, so no row depends on the one before.
        m_Render.m_bFogEnabled = 0;
        m_Render.m_fFogStart = 50.0f;
        m_Render.m_fFogEnd = 300.0f;
        m_Render.m_dwFogColour = 0x112233;
        m_pApp->GetCamera().m_fCullFar = 0.0f;
        EXPECT_EQ(Exec(c.line), 1) << c.line;
        EXPECT_FLOAT_EQ(m_Render.m_fFogStart, c.start) << c.line;
        EXPECT_FLOAT_EQ(m_Render.m_fFogEnd, c.end) << c.line;
        EXPECT_EQ(m_Render.m_dwFogColour, c.colour) << c.line;
        EXPECT_FLOAT_EQ(m_pApp->GetCamera().m_fCullFar, c.cullFar) << c.line;
        // Even the FogStart that was turned down switches the fog on; only FogInfo leaves it off.
        EXPECT_EQ(m_Render.m_bFogEnabled, strcmp(c.line, "FogInfo") ? 1 : 0) << c.line;
    }
}

TEST_F(GameAppConsoleTest, LevelDrawingSwitches)
{
    // The mode is a set of bits. bspDrawWire switches between 17, which is 16 + 1, and 1, and
    // drops the 4 when coming from 5. bspDrawTexture flips only bit 1, so 16 becomes 17, while the
    // leaf and zone commands replace the whole mode.
    const struct
    {
        int32_t mode;
        const char* line;
        int32_t after;
    } modes[] = {
        { 1, "bspDrawWire", 17 },   { 17, "bspDrawWire", 1 },   { 5, "bspDrawWire", 17 },
        { 1, "bspDrawTexture", 0 }, { 16, "bspDrawTexture", 17 }, { 1, "bspDrawLeafs", 4 },
        { 1, "bspDrawZones", 8 },   { 1, "bspDrawNormals", 0 },  { 8, "bspDrawReset", 1 },
    };
    for (const auto& c : modes) {
        g_nBspDrawMode = c.mode;
        bspDrawDetail = 0;
        g_bBspDrawInvisible = 1;
        EXPECT_EQ(Exec(c.line), 1) << c.line;
        EXPECT_EQ(g_nBspDrawMode, c.after) << c.mode << " " << c.line;
    }
    // The last row was bspDrawReset, so these two must have come back from the 0 and 1 set before
    // each line.
    EXPECT_EQ(bspDrawDetail, 1);
    EXPECT_EQ(g_bBspDrawInvisible, 0);

    const struct
    {
        const char* line;
        int32_t on;
        float distance;
    } invisible[] = { { "bspDrawInvisible 1", 1, 10000.0f }, { "bspDrawInvisible 250", 1, 250.0f },
                      { "bspDrawInvisible 0", 0, 250.0f } };
    // The rows build on each other. An argument of 1 means on at 10000, a larger one is the
    // distance itself, and 0 switches off but keeps the 250 of the row before.
    for (const auto& c : invisible) {
        Exec(c.line);
        EXPECT_EQ(g_bBspDrawInvisible, c.on) << c.line;
        EXPECT_FLOAT_EQ(g_fBspInvisibleDistance, c.distance) << c.line;
    }

    // The quality sets the terrain's level of detail factor for the process: it is put back.
    const float lodFactor = cTerrain::GetLodFactor();
    // Quality 9 is cut to 4, and rDrawDebug sets two flags at once, one for the entities and one
    // for the level.
    Exec("bspDrawTerrainLod 9; bspBlendDistance 2.5; rDrawDebug 1");
    EXPECT_EQ(g_nTerrainQuality, 4);
    EXPECT_FLOAT_EQ(bspBlendDistance, 2.5f);
    EXPECT_EQ(g_nEntityDebugDraw, 1);
    EXPECT_EQ(g_bBspMarkEntities, 1);
    Exec("bspDrawReset; bspBlendDistance 1; rDrawDebug 0");
    cTerrain::SetLodFactor(lodFactor);
}

TEST_F(GameAppConsoleTest, CTBSizesMatchModelNamesByTheirNormalisedName)
{
    cBspTree level;
    const std::pair<const char*, float> names[] = { { "Models\\Reed_A", 0.5f }, { "models/reed_b", 0.5f }, { "rock", 2.0f } };
    for (const auto& [name, size] : names) {
        tBspModelName model{};
        snprintf(model.m_szName, sizeof model.m_szName, "%s", name);
        model.m_fCTBSize = size;
        level.m_ModelNames.push_back(model);
    }
    // The level lives on the stack, so the pointer is cleared at the end of the test, before the
    // fixture unloads the current level.
    g_pLevel = &level;
    // The argument matches any part of a name, whatever its case or slashes, and the size becomes
    // one over the number: 4 gives 0.25 for both reeds. 0 gives 0 instead of a division, and a
    // name that matches nothing prints the list. The changes add up from row to row, so the second
    // row still shows 0.25 for the first reed.
    const struct
    {
        const char* line;
        float values[3];
        const char* logged;
    } cases[] = {
        { "bspCTB MODELS/REED 4", { 0.25f, 0.25f, 2.0f }, "set CTB 'Models\\Reed_A' -> 0.250000\n" },
        { "bspCTB reed_b 0", { 0.25f, 0.0f, 2.0f }, "set CTB 'models/reed_b' -> 0.000000\n" },
        { "bspCTB tree 2", { 0.25f, 0.0f, 2.0f }, "** BSP MODELS LIST **\n'Models\\Reed_A' ctb = 0.250000\n" },
    };
    for (const auto& c : cases) {
        m_World.m_Log.Clear();
        Exec(c.line);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(level.m_ModelNames[i].m_fCTBSize, c.values[i]) << c.line << " entry " << i;
        EXPECT_TRUE(m_World.m_Log.Has(c.logged)) << c.line << ": " << m_World.m_Log.Get();
    }
    EXPECT_TRUE(m_World.m_Log.Has("'rock' ctb = 2.000000\n"));
    g_pLevel = nullptr;
}

TEST_F(GameAppConsoleTest, DumpConsoleListsVariablesThenFunctionsInOrder)
{
    ASSERT_EQ(Exec("DumpConsole"), 1);
    EXPECT_TRUE(m_World.m_Log.Has("Console dump complete.\n"));
    const std::string dump = test::ReadFile("console.txt");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the header.
    EXPECT_EQ(dump.rfind("--------------------------------\n-- Console dump file\n-- Build date ", 0), 0u);
    const size_t variables = dump.find("VARIABLES:\n"), functions = dump.find("FUNCTIONS:\n");
    ASSERT_NE(variables, std::string::npos);
    ASSERT_LT(variables, functions);

    char line[256];
    // The columns are name, type, lower limit, upper limit and default, followed by a dash where
    // there is no description.
    snprintf(line, sizeof(line), "%-32s | %-10s | %-10s | %-10s | %-20s | %s \n", "cam_fov", "int", "1", "179", "90",
             "-");
    EXPECT_NE(dump.find(line), std::string::npos) << dump;
    snprintf(line, sizeof(line), "%-32s | %-40s | %s\n", "AppResolution", "int, int", "-");
    EXPECT_GT(dump.find(line), functions);
    snprintf(line, sizeof(line), "%-32s | %-40s | %s\n", "Exit", "(no params)", "-");
    EXPECT_GT(dump.find(line), functions);

    // Each section in registration order.
    const char* const variableOrder[] = { "\ngun_fov ", "\ncam_fov ", "\nlastError ", "\nbspDrawDetail ",
                                          "\nbspUnderWaterReflect " };
    const char* const functionOrder[] = { "\nrDrawDebug ", "\nExit ", "\nbspProfile ", "\nFogInfo " };
    // Each name must be found behind the previous one. The line break before it and the space
    // after it tie the match to a whole name in the first column.
    size_t at = variables;
    for (const char* name : variableOrder) {
        const size_t next = dump.find(name);
        EXPECT_GT(next, at) << name;
        // A name that is not found yields the largest size_t value, so this bound also catches a
        // missing variable.
        EXPECT_LT(next, functions) << name;
        at = next;
    }
    at = functions;
    for (const char* name : functionOrder) {
        const size_t next = dump.find(name);
        EXPECT_GT(next, at) << name;
        // Nothing follows the functions to serve as an upper bound, so a missing name needs a
        // check of its own.
        EXPECT_NE(next, std::string::npos) << name;
        at = next;
    }

    std::filesystem::remove("console.txt");
    // A directory in the file's place makes opening it for writing fail, and the dump must then
    // report the error without claiming to be complete.
    std::filesystem::create_directory("console.txt");
    m_World.m_Log.Clear();
    Exec("DumpConsole");
    EXPECT_TRUE(m_World.m_Log.Has("Could not open output file.\n"));
    EXPECT_FALSE(m_World.m_Log.Has("Console dump complete."));
}

TEST_F(GameAppConsoleTest, CubeMapFacesAreSavedInOrderWithTheirViews)
{
    // Width and height differ, so swapping them would not go unnoticed in the target.
    cRecordingTexture* texture = new cRecordingTexture("ENGINE_CUBEMAPRENDERINGTEXTURE", 4, 2);
    cRenderTarget target;
    target.m_pTexture = texture;
    target.m_fViewRight = 4.0f;
    target.m_fViewBottom = 2.0f;
    target.m_nWidth = 4;
    target.m_nHeight = 2;
    m_Shaders.m_Shader.m_pTarget = &target;

    // Without the shader, and then without the texture, nothing is captured.
    Exec("AppTakeCubeMap cube/lake");
    EXPECT_TRUE(m_World.m_Log.Has("no shader 'Engine_CubeMapRenderingShader'"));
    m_Shaders.m_bKnown = true;
    Exec("AppTakeCubeMap cube/lake");
    EXPECT_TRUE(m_World.m_Log.Has("no texture 'ENGINE_CUBEMAPRENDERINGTEXTURE'"));
    // The shader had been loaded before the texture turned out to be missing, so this early way
    // out has to release it as well.
    EXPECT_EQ(m_Shaders.m_nDeletes, 1);
    EXPECT_TRUE(s_Saves.empty());

    g_pTextureManager->AddTexture(texture);
    // A position away from the origin lets the comparison at the end tell the restored camera from
    // a default one.
    m_pApp->GetCamera().SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    m_Render.SetCamera(&m_pApp->GetCamera());
    m_Render.SetViewPort(0, 0, 640, 480, 1);
    Exec("AppTakeCubeMap cube/lake");
    const struct
    {
        const char* suffix;
        tVect3 direction;
    } faces[] = {
        { "_xpos.tga", g_vAxisX }, { "_xneg.tga", g_vAxisNegX }, { "_ypos.tga", g_vAxisY },
        { "_yneg.tga", g_vAxisNegY }, { "_zpos.tga", g_vAxisZ }, { "_zneg.tga", g_vAxisNegZ },
    };
    ASSERT_EQ(s_Saves.size(), 6u);
    // The order of the saves counts as well as their names: each picture must be taken while the
    // camera looks along the axis its suffix names.
    for (size_t i = 0; i < 6; ++i) {
        const std::string name = std::string("cube/lake") + faces[i].suffix;
        EXPECT_EQ(s_Saves[i].first, name);
        EXPECT_FLOAT_EQ(s_Saves[i].second.x, faces[i].direction.x) << name;
        EXPECT_FLOAT_EQ(s_Saves[i].second.y, faces[i].direction.y) << name;
        EXPECT_FLOAT_EQ(s_Saves[i].second.z, faces[i].direction.z) << name;
        // A TGA header takes 18 bytes and each pixel 4, so 4 by 2 pixels make 18 + 32 = 50.
        EXPECT_EQ(test::ReadFile(name).size(), 18u + 4 * 2 * 4) << name;
    }
    // The target is set once and restored once around all six faces, not for each of them.
    EXPECT_EQ(m_Render.Events({ "Target", "RestoreTarget" }), (std::vector<std::string>{ "Target 3", "RestoreTarget 3" }));
    // After the capture the renderer must be back at the application's camera and the default
    // target, or the next frame would be drawn with the view of the last face.
    EXPECT_TRUE(test::SameCamera(m_Render.GetCamera(), m_pApp->GetCamera()));
    EXPECT_EQ(m_Render.m_pCurrentTarget, nullptr);
    EXPECT_FLOAT_EQ(m_Render.GetDefaultTarget().GetViewWidth(), 640.0f);
    // Both runs that got as far as loading the shader are counted, the one without a texture
    // included.
    EXPECT_EQ(m_Shaders.m_nLoads, m_Shaders.m_nDeletes);
}

TEST_F(GameAppConsoleTest, NamesLeavingTheWorkingDirectoryAreRefused)
{
    // Texture, target and shader are all present, so a refusal can only be due to the name.
    g_pTextureManager->AddTexture(new cRecordingTexture("ENGINE_CUBEMAPRENDERINGTEXTURE", 1, 1));
    cRenderTarget target;
    m_Shaders.m_Shader.m_pTarget = &target;
    m_Shaders.m_bKnown = true;
    // One more than the limit. A name of 246 and a suffix of nine characters, such as _xpos.tga,
    // come to 255.
    const std::string longName(247, 'n');
    // The refused names climb out at the start or in the middle, begin at the root, or name a
    // drive.
    const struct
    {
        std::string line;
        const char* logged;
    } cases[] = {
        { "AppTakeCubeMap ../lake", "refused" },
        { "AppTakeCubeMap /tmp/lake", "refused" },
        { "AppTakeCubeMap C:/lake", "refused" },
        { "AppTakeCubeMap cube/../../lake", "refused" },
        { "AppTakeCubeMap " + longName, "longer than 246" },
        { "AppDumpTextureFiles ../dump/", "refused" },
        { "AppDumpTextureFiles /tmp/", "refused" },
    };
    for (const auto& c : cases) {
        m_World.m_Log.Clear();
        Exec(c.line.c_str());
        EXPECT_TRUE(m_World.m_Log.Has(c.logged)) << c.line;
        EXPECT_TRUE(s_Saves.empty()) << c.line;
    }
    // The name is checked before anything is loaded, so no refused line ever reached the shader.
    EXPECT_EQ(m_Shaders.m_nLoads, 0);

    // A name below the working directory is written there: the file texture's own bytes.
    test::WriteFile(m_World / "Textures/lake.tga", "lake bytes");
    m_World.Remount();
    g_pTextureManager->LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/lake.tga", nullptr, 0, 0, 0);
    // The argument is put in front of the texture's own name, and the directories on the way,
    // dump/first/Textures, are created as needed.
    Exec("AppDumpTextureFiles dump/first/");
    EXPECT_TRUE(m_World.m_Log.Has("dump 'dump/first/Textures/lake.tga'"));
    EXPECT_EQ(test::ReadFile("dump/first/Textures/lake.tga"), "lake bytes");
}

TEST_F(GameAppConsoleTest, CommandsSayWhatIsMissing)
{
    const struct
    {
        const char* line;
        const char* logged;
    } cases[] = {
        { "AppDumpModels", "AppDumpModels: there is no model manager\n" },
        { "AppReportBspShaders", "AppReportBspShaders: no level is loaded\n" },
        { "bspProfile 1.7 3", "bspProfile: no level is loaded\n" },
    };
    // The fixture creates neither a model manager nor a level, so each command must stop with its
    // own message.
    for (const auto& c : cases) {
        Exec(c.line);
        EXPECT_TRUE(m_World.m_Log.Has(c.logged)) << c.line;
    }
    // With a level, the profile is asked for under the map's name.
    test::WriteFile(m_World / "Bsp/lake.bsp", tools::LevelWithText(""));
    m_World.Remount();
    // The level's shaders load.
    m_Shaders.m_bAnyName = true;
    ASSERT_EQ(WorldLoadMap("lake"), 1);
    // The file lands in the working directory: a header and 16 times for each of the two rooms.
    const test::cTempDir here(true);
    Exec("bspProfile 1.7 3");
    EXPECT_TRUE(m_World.m_Log.Has("leaf 1/2; times "));
    ASSERT_TRUE(std::filesystem::exists("lake.prf"));
    // 12 bytes of header, then 16 times of 4 bytes for each of two rooms: 12 + 128 = 140.
    EXPECT_EQ(std::filesystem::file_size("lake.prf"), 12u + 2u * 16u * 4u);
}

TEST_F(GameAppConsoleTest, VersionNamesTheWindow)
{
    // The view has to exist before the command runs, because the test reads the printed line from
    // it.
    g_pConsole->PreallocView();
    Exec("AppVersion");
    const tConsoleLine* line = g_pConsole->GetView()->GetFirstLine();
    // The lines are chained from the oldest on, so the newest is the one without a successor. With
    // an empty view the pointer stays null and the assertion stops the test.
    while (line && line->m_pNext)
        line = line->m_pNext;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->m_pText), std::string(m_pApp->GetWindowName()) + " 1.0");
    EXPECT_EQ(line->m_dwColour, 0xFFFFFFFFu);
}
