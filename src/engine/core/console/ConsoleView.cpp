#include "engine/core/console/ConsoleView.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Font.h"
#include "engine/render/Render.h"
#include "engine/shader/ShaderManager.h"

namespace {

// A character cell measures 12 by 12 pixels once the font is scaled.
constexpr float kCell = 12.0f;
constexpr int kInputMax = cConsoleView::kLineSize - 1;

// Scan codes of the editing keys.
enum : int
{
    KEY_BACK = 0x0E,
    KEY_TAB = 0x0F,
    KEY_ENTER = 0x1C,
    KEY_SPACE = 0x39,
    KEY_HOME = 0xC7,
    KEY_UP = 0xC8,
    KEY_PAGE_UP = 0xC9,
    KEY_LEFT = 0xCB,
    KEY_RIGHT = 0xCD,
    KEY_END = 0xCF,
    KEY_DOWN = 0xD0,
    KEY_PAGE_DOWN = 0xD1,
    KEY_DELETE = 0xD3,
};

// Shared by every view: set while the console key is held after a toggle, so that holding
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

cConsoleView::cConsoleView()
    : m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0), m_nShader(-1), m_fUMin(0), m_fVMin(0), m_fUMax(1),
      m_fVMax(1), m_pFont(new cFont), m_bOpen(0), m_nCursor(0), m_nCompletionIndex(-1), m_pFirstLine(nullptr), m_pLastLine(nullptr),
      m_pFirstDisplayed(nullptr), m_dwTextColour(0xFFFFFFFF), m_dwErrorColour(0xFFFF0000),
      m_dwInputColour(0xFFFFFFFF), m_nLineCount(0), m_nPageLines(0), m_nScrollPos(0), m_nHistoryCount(0),
      m_nHistoryPos(0), m_fLineHeight(kCell)
{
    memset(m_szInput, 0, sizeof(m_szInput));
    strcpy(m_szPrompt, "> ");
    memset(m_szCompletionRoot, 0, sizeof(m_szCompletionRoot));
    memset(m_aHistory, 0, sizeof(m_aHistory));
}

cConsoleView::~cConsoleView()
{
    Clear();
    delete m_pFont;
    if (m_nShader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(m_nShader);
}

void cConsoleView::Init(const char* fontName, int shader, int x, int y, int width, int height)
{
    guard(cConsoleView::Init);
    m_pFont->Load(fontName);
    // A font that did not load has no cells to scale; the line height then falls back to the cell.
    if (m_pFont->m_fCellWidth > 0.0f)
        m_pFont->m_fScaleX = kCell / m_pFont->m_fCellWidth;
    if (m_pFont->m_fCellHeight > 0.0f)
        m_pFont->m_fScaleY = kCell / m_pFont->m_fCellHeight;
    m_pFont->m_fSpacingX = 2.0f;
    m_pFont->m_fSpacingY = 2.0f;
    m_nShader = shader;
    SetMapping(0.0f, 0.0f, 1.0f, 1.0f);
    m_nLeft = x;
    m_nTop = y;
    m_nRight = x + width;
    m_nBottom = y + height;
    SetPageLines();
    m_nScrollPos = 0;
    m_nHistoryCount = 0;
    m_nHistoryPos = 0;
    m_nCursor = 0;
    m_nCompletionIndex = -1;
    CommandClear();
    strcpy(m_szPrompt, "> ");
    Close();
    m_dwTextColour = 0xFFFFFFFF;
    m_dwErrorColour = 0xFFFF0000;
    m_dwInputColour = 0xFFFFFFFF;
    UpdateCrtLine();
    PrintMsg(int(kGreen), "Console ready...");
    unguard;
}

int cConsoleView::Open()
{
    guard(cConsoleView::Open);
    if (m_bOpen)
        return 1;
    m_bOpen = 1;
    if (g_pInputSystem)
        DropKeyEvents(g_pInputSystem);
    return 0;
    unguard;
}

int cConsoleView::Close()
{
    const int wasOpen = m_bOpen;
    m_bOpen = 0;
    return wasOpen;
}

const tConsoleLine* cConsoleView::Advance(int count) const
{
    const tConsoleLine* line = m_pFirstLine;
    for (int i = 0; i < count && line; ++i)
        line = line->m_pNext;
    return line;
}

int cConsoleView::PrintMsg(int colour, const char* text)
{
    guard(cConsoleView::PrintMsg);
    if (!text || !text[0])
        return 0;
    if (m_nLineCount >= kMaxLines) {
        tConsoleLine* oldest = m_pFirstLine;
        m_pFirstLine = oldest->m_pNext;
        if (!m_pFirstLine)
            m_pLastLine = nullptr;
        ReleaseString(&oldest->m_pText);
        cDebugSystem::SafeFree(oldest);
        --m_nLineCount;
        --m_nScrollPos;
        m_pFirstDisplayed = m_nScrollPos > 0 ? Advance(m_nScrollPos) : m_pFirstLine;
    }
    tConsoleLine* line = static_cast<tConsoleLine*>(cDebugSystem::SafeMalloc(sizeof(tConsoleLine)));
    line->m_dwColour = uint32_t(colour);
    line->m_pText = ConsoleStrDup(text);
    line->m_pNext = nullptr;
    if (m_pLastLine)
        m_pLastLine->m_pNext = line;
    else
        m_pFirstLine = line;
    m_pLastLine = line;
    ++m_nLineCount;
    UpdateCrtLine();
    return int(strlen(text));
    unguard;
}

int cConsoleView::Print(const char* format, ...)
{
    char text[kMessageMax];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return PrintMsg(int(m_dwTextColour), text);
}

int cConsoleView::Printc(int colour, const char* format, ...)
{
    char text[kMessageMax];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return PrintMsg(colour, text);
}

void cConsoleView::UpdateCrtLine()
{
    m_nScrollPos = m_nLineCount - m_nPageLines;
    m_pFirstDisplayed = m_nScrollPos > 0 ? Advance(m_nScrollPos) : m_pFirstLine;
}

void cConsoleView::Add2History(const char* line)
{
    guard(cConsoleView::Add2History);
    if (m_nHistoryCount < kHistorySize) {
        snprintf(m_aHistory[m_nHistoryCount++], kLineSize, "%s", line ? line : "");
    } else {
        memmove(m_aHistory[0], m_aHistory[1], sizeof(m_aHistory) - kLineSize);
        snprintf(m_aHistory[kHistorySize - 1], kLineSize, "%s", line ? line : "");
    }
    m_nHistoryPos = m_nHistoryCount;
    unguard;
}

void cConsoleView::CommandClear()
{
    memset(m_szInput, 0, sizeof(m_szInput));
}

void cConsoleView::Clear()
{
    guard(cConsoleView::Clear);
    while (m_pFirstLine) {
        tConsoleLine* line = m_pFirstLine;
        m_pFirstLine = line->m_pNext;
        ReleaseString(&line->m_pText);
        cDebugSystem::SafeFree(line);
    }
    m_pLastLine = nullptr;
    m_pFirstDisplayed = nullptr;
    memset(m_aHistory, 0, sizeof(m_aHistory));
    m_nHistoryCount = 0;
    m_nHistoryPos = 0;
    m_nLineCount = 0;
    m_nScrollPos = 0;
    m_nCompletionIndex = -1;
    unguard;
}

void cConsoleView::SetPageLines()
{
    m_fLineHeight = m_pFont->m_fScaleY * m_pFont->m_fCellHeight;
    if (!(m_fLineHeight > 0.0f))
        m_fLineHeight = kCell;
    const int lines = int((float(m_nBottom - m_nTop) - m_fLineHeight) / m_fLineHeight);
    m_nPageLines = lines > 0 ? lines : 0;
}

void cConsoleView::SetMapping(float uMin, float vMin, float uMax, float vMax)
{
    m_fUMin = uMin;
    m_fVMin = vMin;
    m_fUMax = uMax;
    m_fVMax = vMax;
}

void cConsoleView::AddStr2Str2Display(char* line, const char* word, int width)
{
    guard(cConsoleView::AddStr2Str2Display);
    const size_t length = strlen(line);
    const size_t wordLength = strlen(word);
    if (length + wordLength + 2 > size_t(width)) {
        PrintMsg(int(kGreen), line);
        snprintf(line, size_t(width) + 1, "%s", word);
    } else {
        memcpy(line + length, word, wordLength + 1);
    }
    unguard;
}

void cConsoleView::Update()
{
    guard(cConsoleView::Update);
    cInputSystem* const input = g_pInputSystem;
    if (!input)
        return;
    if (input->IsKeyDown(kConsoleKey)) {
        if (!s_bKeyLatch) {
            s_bKeyLatch = 1;
            if (!m_bOpen) {
                s_nSavedMode = input->GetMode();
                input->SetMode(1);
                Open();
            } else {
                Close();
                DropKeyEvents(input);
                input->SetMode(s_nSavedMode);
            }
        }
    } else {
        s_bKeyLatch = 0;
    }
    while (m_bOpen && input->KeyHit()) {
        const int shifted = input->GetShifted();
        int code = 0;
        int kind = 0;
        input->GetKey(&code, &kind);
        // A release ends this frame's keys; the events behind it wait for the next frame.
        if (kind == 2)
            break;
        OnKey(code, input->Scan2ASCII(code, shifted));
        m_pFirstDisplayed = m_nLineCount > m_nPageLines ? Advance(m_nScrollPos) : m_pFirstLine;
    }
    unguard;
}

void cConsoleView::OnKey(int code, char character)
{
    guard(cConsoleView::OnKey);
    const int length = int(strlen(m_szInput));
    // The line may have been emptied under the cursor (CommandClear).
    if (m_nCursor > length)
        m_nCursor = length;
    switch (code) {
    case KEY_BACK:
        if (m_nCursor > 0) {
            --m_nCursor;
            memmove(m_szInput + m_nCursor, m_szInput + m_nCursor + 1, size_t(length - m_nCursor));
        }
        m_nCompletionIndex = -1;
        break;
    case KEY_TAB:
        Complete();
        break;
    case KEY_ENTER:
        Enter();
        break;
    case kConsoleKey:
        break;
    case KEY_SPACE:
        if (length > 0)
            InsertChar(character);
        break;
    case KEY_HOME:
        m_nCursor = 0;
        break;
    case KEY_UP:
        if (m_nHistoryPos > 0)
            --m_nHistoryPos;
        if (m_nHistoryCount > 0)
            ReplaceInput(m_aHistory[m_nHistoryPos]);
        break;
    case KEY_PAGE_UP:
        m_nScrollPos -= m_nPageLines;
        if (m_nScrollPos < 0)
            m_nScrollPos = 0;
        break;
    case KEY_LEFT:
        if (m_nCursor > 0)
            --m_nCursor;
        break;
    case KEY_RIGHT:
        if (m_nCursor < length)
            ++m_nCursor;
        break;
    case KEY_END:
        m_nCursor = length;
        break;
    case KEY_DOWN:
        ++m_nHistoryPos;
        if (m_nHistoryPos < m_nHistoryCount) {
            ReplaceInput(m_aHistory[m_nHistoryPos]);
        } else {
            m_nHistoryPos = m_nHistoryCount;
            CommandClear();
            m_nCursor = 0;
        }
        break;
    case KEY_PAGE_DOWN:
        m_nScrollPos += m_nPageLines;
        if (m_nScrollPos >= m_nLineCount || m_nScrollPos > m_nLineCount - m_nPageLines)
            m_nScrollPos = m_nLineCount > m_nPageLines ? m_nLineCount - m_nPageLines : 0;
        break;
    case KEY_DELETE:
        if (m_nCursor < length)
            memmove(m_szInput + m_nCursor, m_szInput + m_nCursor + 1, size_t(length - m_nCursor));
        m_nCompletionIndex = -1;
        break;
    default:
        InsertChar(character);
        break;
    }
    unguard;
}

void cConsoleView::InsertChar(char character)
{
    const unsigned char c = static_cast<unsigned char>(character);
    const int length = int(strlen(m_szInput));
    if (c < 32 || c > 127 || length >= kInputMax)
        return;
    memmove(m_szInput + m_nCursor + 1, m_szInput + m_nCursor, size_t(length - m_nCursor + 1));
    m_szInput[m_nCursor++] = character;
}

void cConsoleView::Complete()
{
    guard(cConsoleView::Complete);
    // The root is taken when a completion starts; later Tabs go on through the names that match it.
    if (m_nCompletionIndex == -1)
        memcpy(m_szCompletionRoot, m_szInput, sizeof(m_szCompletionRoot));
    if (!m_szCompletionRoot[0] || !g_pConsole)
        return;
    const char* name = g_pConsole->FindWordWithRoot(&m_nCompletionIndex, m_szCompletionRoot);
    if (name)
        ReplaceInput(name);
    unguard;
}

void cConsoleView::Enter()
{
    guard(cConsoleView::Enter);
    if (m_szInput[0]) {
        PrintMsg(int(m_dwTextColour), m_szInput);
        Add2History(m_szInput);
        // The queue refuses, and logs, a line longer than one of its entries.
        if (g_pConsole)
            g_pConsole->Exec(m_szInput, 1);
        CommandClear();
    }
    m_nCursor = 0;
    m_nCompletionIndex = -1;
    unguard;
}

void cConsoleView::ReplaceInput(const char* text)
{
    CommandClear();
    strncpy(m_szInput, text, kInputMax);
    m_nCursor = int(strlen(m_szInput));
}

void cConsoleView::Draw()
{
    guard(cConsoleView::Draw);
    if (!m_bOpen || !g_pRender)
        return;
    cRender* const render = g_pRender;
    m_nLeft = 0;
    m_nTop = 0;
    m_nRight = int(render->m_fViewRight - render->m_fViewLeft);
    m_nBottom = int((render->m_fViewBottom - render->m_fViewTop) / 2.0f);
    const int pageLines = m_nPageLines;
    SetPageLines();
    // The page was computed for the old height: without this the newest lines of a lower
    // panel stayed hidden until the next line came in.
    if (m_nPageLines != pageLines)
        UpdateCrtLine();

    const float rect[4] = { float(m_nLeft), float(m_nTop), float(m_nRight), float(m_nBottom) };
    if (m_nShader == -1) {
        render->DrawBar(rect, kBarColour);
    } else {
        const float mapping[4] = { m_fUMin, m_fVMin, m_fUMax, m_fVMax };
        render->DrawSprite(rect, mapping, m_nShader, kSpriteTint);
    }

    const float inputY = float(m_nBottom) - m_fLineHeight;
    const float inputX = float(m_nLeft) + m_pFont->GetTextWidth(m_szPrompt);
    char head[kLineSize];
    memcpy(head, m_szInput, size_t(m_nCursor));
    head[m_nCursor] = 0;
    m_pFont->m_dwColour = m_dwInputColour;
    m_pFont->Print(float(m_nLeft), inputY, m_szPrompt);
    m_pFont->Print(inputX, inputY, m_szInput);
    m_pFont->Print(inputX + m_pFont->GetTextWidth(head), inputY, "_");

    float y = inputY - float(m_nLineCount) * m_fLineHeight;
    if (y < float(m_nTop))
        y = float(m_nTop);
    const tConsoleLine* line = m_pFirstDisplayed;
    for (int i = 0; i < m_nPageLines && line; ++i, line = line->m_pNext) {
        m_pFont->m_dwColour = line->m_dwColour;
        m_pFont->Print(float(m_nLeft + 10), y + float(i) * m_fLineHeight, line->m_pText);
    }
    unguard;
}
