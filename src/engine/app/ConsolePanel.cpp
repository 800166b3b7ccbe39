/*
 * Toggles the console on a key press, feeds it typed characters and draws it with the input line
 * at the bottom. Update is the input side: it watches the console key, switches the input mode and
 * hands waiting key events to OnKey while the panel is open. Draw takes the lines, prompt and
 * cursor back from the base class and lays them out from the lower edge up.
 */
#include "engine/app/ConsolePanel.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"

namespace {

// Shared by every panel: set while the console key is held after a toggle, so that holding
// it toggles once; and the input mode to give back when the panel closes.
int32_t s_bKeyLatch = 0;
int32_t s_nSavedMode = 0;

void DropKeyEvents(cInputSystem* input)
{
    int code = 0;
    int kind = 0;
    while (input->KeyHit())
        input->GetKey(&code, &kind);
}

} // namespace

cConsolePanel::cConsolePanel() : m_pFont(new cFont), m_fUMin(0), m_fVMin(0), m_fUMax(1), m_fVMax(1)
{
}

cConsolePanel::~cConsolePanel()
{
    delete m_pFont;
    // The shader manager may be gone by now, and then nothing is released; -1 means no shader is
    // set.
    if (GetShader() != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(GetShader());
}

cConsoleView* cConsolePanel::Create()
{
    return new cConsolePanel;
}

void cConsolePanel::Init(const char* fontName, int shader, int x, int y, int width, int height)
{
    guard(cConsolePanel::Init);
    // The scales below divide the fixed cell by the font's own: a 16 pixel cell gives 12 / 16 =
    // 0.75, and MeasureLineHeight turns that back into 12.
    m_pFont->Load(fontName);
    // A font that did not load has no cells to scale; the line height then falls back to the cell.
    if (m_pFont->m_fCellWidth > 0.0f)
        m_pFont->m_fScaleX = kCell / m_pFont->m_fCellWidth;
    if (m_pFont->m_fCellHeight > 0.0f)
        m_pFont->m_fScaleY = kCell / m_pFont->m_fCellHeight;
    m_pFont->m_fSpacingX = 2.0f;
    m_pFont->m_fSpacingY = 2.0f;
    // Resets the background to the whole texture, so a different mapping has to be set after Init.
    SetMapping(0.0f, 0.0f, 1.0f, 1.0f);
    cConsoleView::Init(fontName, shader, x, y, width, height);
    unguard;
}

int cConsolePanel::LoadShader(const char* name)
{
    guard(cConsolePanel::LoadShader);
    if (!g_pShaderManager)
        return -1;
    g_pShaderManager->BeginShadersLoad();
    const int shader = g_pShaderManager->LoadShader(name);
    g_pShaderManager->EndShadersLoad();
    return shader;
    unguard;
}

int cConsolePanel::Open()
{
    guard(cConsolePanel::Open);
    if (cConsoleView::Open())
        return 1;
    if (g_pInput)
        DropKeyEvents(g_pInput);
    return 0;
    unguard;
}

void cConsolePanel::Update()
{
    guard(cConsolePanel::Update);
    cInputSystem* const input = g_pInput;
    if (!input)
        return;
    if (input->m_aKeyState[kConsoleKey]) {
        if (!s_bKeyLatch) {
            s_bKeyLatch = 1;
            if (!IsOpen()) {
                // The mode is read before it is replaced, since closing gives back this value.
                s_nSavedMode = input->GetMode();
                input->SetMode(1);
                Open();
            } else {
                Close();
                // What is still waiting goes before the old mode returns, so whoever reads the
                // keys next does not get it.
                DropKeyEvents(input);
                input->SetMode(s_nSavedMode);
            }
        }
    } else {
        s_bKeyLatch = 0;
    }
    // IsOpen is asked again for each event, so a key that closes the panel leaves the rest in the
    // queue.
    while (IsOpen() && input->KeyHit()) {
        const int shifted = input->GetShifted();
        int code = 0;
        int kind = 0;
        input->GetKey(&code, &kind);
        // A release ends this frame's keys; the events behind it wait for the next frame.
        if (kind == 2)
            break;
        OnKey(code, input->Scan2ASCII(code, shifted));
    }
    unguard;
}

void cConsolePanel::Draw()
{
    guard(cConsolePanel::Draw);
    if (!IsOpen() || !g_pRender)
        return;
    cRender* const render = g_pRender;
    const int left = 0;
    const int top = 0;
    // In a 640 by 480 view the panel ends at 240, and a 12 pixel line puts the input at 228. Ten
    // lines then start at 228 - 120 = 108, while thirty would start above the top and are held at
    // 0.
    const cRenderTarget& view = render->GetDefaultTarget();
    const int right = int(view.GetViewWidth());
    const int bottom = int(view.GetViewHeight() / 2.0f);
    SetRect(left, top, right, bottom);

    const float rect[4] = { float(left), float(top), float(right), float(bottom) };
    if (GetShader() == -1) {
        render->DrawBar(rect, kBarColour);
    } else {
        const float mapping[4] = { m_fUMin, m_fVMin, m_fUMax, m_fVMax };
        render->DrawSprite(rect, mapping, GetShader(), kSpriteTint);
    }

    const float lineHeight = GetLineHeight();
    const char* const input = GetInputLine();
    const int cursor = GetCursor();
    const float inputY = float(bottom) - lineHeight;
    const float inputX = float(left) + m_pFont->GetTextWidth(GetPrompt());
    // The text before the cursor, copied without a terminator and closed by hand; its width places
    // the underscore. The cursor must stay below kLineSize for the terminator to fit.
    char head[kLineSize];
    memcpy(head, input, size_t(cursor));
    head[cursor] = 0;
    m_pFont->m_dwColour = GetInputColour();
    m_pFont->Print(float(left), inputY, GetPrompt());
    m_pFont->Print(inputX, inputY, input);
    m_pFont->Print(inputX + m_pFont->GetTextWidth(head), inputY, "_");

    float y = inputY - float(GetLineCount()) * lineHeight;
    if (y < float(top))
        y = float(top);
    const tConsoleLine* line = GetFirstDisplayedLine();
    for (int i = 0; i < GetPageLines() && line; ++i, line = line->m_pNext) {
        m_pFont->m_dwColour = line->m_dwColour;
        m_pFont->Print(float(left + 10), y + float(i) * lineHeight, line->m_pText);
    }
    unguard;
}

void cConsolePanel::SetMapping(float uMin, float vMin, float uMax, float vMax)
{
    m_fUMin = uMin;
    m_fVMin = vMin;
    m_fUMax = uMax;
    m_fVMax = vMax;
}

float cConsolePanel::MeasureLineHeight() const
{
    return m_pFont->m_fScaleY * m_pFont->m_fCellHeight;
}
