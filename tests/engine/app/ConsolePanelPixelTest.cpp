// The console panel drawn on the headless GL device with a font file, its glyph
// texture and the sample shader script, as the game draws it: the typed text shows
// in the edit line where the font's table puts its glyphs, and a closed console
// leaves nothing on the cleared frame.

#include "engine/app/ConsolePanel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputNull.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "support/DeviceConfig.h"
#include "support/Files.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "tools/writers/FontWriter.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The glyphs the test types, each a solid block of texels 1 to 5 across and 1 to 6 down in
// its 8 by 8 cell, the cells eight to a row of a 64 by 64 texture.
constexpr const char kGlyphs[] = "> _help";

class ConsolePanelPixels : public test::cRenderDXPixels
{
protected:
    ConsolePanelPixels() : cRenderDXPixels(kWidth, kHeight) {}

    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        std::vector<uint32_t> texture(64 * 64, 0x00FFFFFF);
        tools::tFontFile font;
        font.shader = "FontSmallShader";
        font.cellWidth = font.cellHeight = 8;
        font.spaceWidth = 4;
        font.textureWidth = font.textureHeight = 64;
        for (int i = 0; kGlyphs[i]; ++i) {
            if (kGlyphs[i] == ' ')
                continue;
            const int cellX = i % 8 * 8, cellY = i / 8 * 8;
            for (int y = 1; y < 7; ++y)
                for (int x = 1; x < 6; ++x)
                    texture[size_t((cellY + y) * 64 + cellX + x)] = 0xFFFFFFFF;
            font.glyphs.push_back({ uint8_t(kGlyphs[i]), uint16_t(cellX), uint16_t(cellY), 0, 8 });
        }
        test::WriteFile(m_Home / "Fonts/fontsmall.fnt", tools::Font(font));
        std::filesystem::create_directories(m_Home.Path() / "Fonts");
        cTexture::SaveTga((m_Home / "Fonts/fontsmall.tga").c_str(), 64, 64, texture.data());

        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
        g_pTextureManager = new cTextureManager;
        g_pRenderPipelineManager = new cRenderPipelineManager;
        g_pShaderManager = new cShaderManager;
        const std::string script = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/scripts/base.script");
        ASSERT_EQ(g_pShaderManager->ExecuteBuffer(script.c_str()), 1);
        m_Input.Init(nullptr, nullptr);
        g_pInput = &m_Input;
        m_pPreviousFactory = cConsole::GetViewFactory();
        cConsole::SetViewFactory(&cConsolePanel::Create);
        m_pConsole = new cConsole;
        g_pConsole = m_pConsole;
        m_pConsole->CreateView(0, 0, 640, 320);
    }
    void TearDown() override
    {
        if (m_pConsole) {
            g_pConsole = nullptr;
            delete m_pConsole;
            cConsole::SetViewFactory(m_pPreviousFactory);
            g_pInput = nullptr;
            m_Input.Done();
            delete g_pShaderManager;
            delete g_pRenderPipelineManager;
            delete g_pTextureManager;
            delete g_pFileManager;
            g_pShaderManager = nullptr;
            g_pRenderPipelineManager = nullptr;
            g_pTextureManager = nullptr;
            g_pFileManager = nullptr;
        }
        cRenderDXPixels::TearDown();
    }

    // The key of a character, pressed and released, in a frame of the panel's own.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            for (int code = 0; code < 256; ++code)
                if (m_Input.Scan2ASCII(code, 0) == *c) {
                    m_Input.PutKey(code, KEYEVENT_PRESS);
                    m_Input.PutKey(code, KEYEVENT_RELEASE);
                    m_pConsole->GetView()->Update();
                    break;
                }
    }
    // One frame as the game draws it with nothing but the console: cleared to black.
    std::vector<uint32_t> Frame()
    {
        EXPECT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->Clear(3, 1.0f, 0, 0);
        m_pConsole->Draw();
        m_pRender->EndFrame();
        EXPECT_EQ(m_pRender->Flip(), 1);
        return Back();
    }

    test::cLogCapture m_Log;
    test::cTempDir m_Home;
    cInputNull m_Input;
    cConsole* m_pConsole = nullptr;
    cConsole::tViewFactory m_pPreviousFactory = nullptr;
};

bool White(uint32_t pixel)
{
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

} // namespace

TEST_F(ConsolePanelPixels, TheTypedTextShowsInTheEditLineAndAClosedConsoleLeavesNothing)
{
    if (!Opened())
        return;
    // The console key opens it, as the player does.
    m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 1;
    m_pConsole->GetView()->Update();
    m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 0;
    m_pConsole->GetView()->Update();
    Type("help");
    const std::vector<uint32_t> open = Frame();
    // The panel covers the upper half; its lines are 12 pixels, the edit line lowest (y 108).
    // Cells of 8 texels scale to 12 pixels; a character advances (8 + 2) x 1.5 = 15, a space
    // (4 + 2) x 1.5 = 9: "> " ends at 24, then h, e, l, p, and the cursor under the fifth.
    const struct
    {
        char c;
        int x;
    } glyphs[] = { { '>', 0 }, { 'h', 24 }, { 'e', 39 }, { 'l', 54 }, { 'p', 69 }, { '_', 84 } };
    const int y = 108;
    for (const auto& g : glyphs) {
        // Inside the block (texels 1 to 5 across, 1 to 6 down: pixels 1.5 to 9 and 1.5 to 10.5,
        // the cells farther right sampled up to a texel further, as the divisor is the side less one).
        for (const int dx : { 4, 6 })
            for (const int dy : { 4, 6, 8 })
                EXPECT_TRUE(White(open[size_t((y + dy) * kWidth + g.x + dx)]))
                    << g.c << " at +" << dx << " +" << dy << ": " << std::hex << open[size_t((y + dy) * kWidth + g.x + dx)];
        // Beside it, where the cell holds no texel of the glyph.
        EXPECT_FALSE(White(open[size_t((y + 6) * kWidth + g.x + 11)])) << g.c;
        EXPECT_FALSE(White(open[size_t((y + 1) * kWidth + g.x + 5)])) << g.c;
    }
    // Nothing after the cursor, and the panel's own colour around the text.
    const uint32_t panel = open[size_t(60 * kWidth + 200)] & 0xFFFFFF;
    EXPECT_NE(panel, 0u);
    EXPECT_FALSE(White(panel));
    EXPECT_EQ(open[size_t((y + 6) * kWidth + 110)] & 0xFFFFFF, panel);
    EXPECT_EQ(open[size_t(200 * kWidth + 10)] & 0xFFFFFF, 0u) << "below the panel";

    m_pConsole->GetView()->Close();
    const std::vector<uint32_t> closed = Frame();
    size_t lit = 0;
    for (const uint32_t pixel : closed)
        lit += (pixel & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 0u) << "console pixels after it closed";
}
