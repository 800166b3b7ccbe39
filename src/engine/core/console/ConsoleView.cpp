#include "engine/core/console/ConsoleView.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/ShaderManager.h"

namespace {
// A character cell measures 12 by 12 pixels once the font is scaled.
constexpr float kCellHeight = 12.0f;
}

cConsoleView::cConsoleView()
    : m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0), m_nShader(-1), m_fUMin(0), m_fVMin(0), m_fUMax(1),
      m_fVMax(1), m_bOpen(0), m_nCursor(0), m_nCompletionIndex(-1), m_pFirstLine(nullptr), m_pLastLine(nullptr),
      m_pFirstDisplayed(nullptr), m_dwTextColour(0xFFFFFFFF), m_dwErrorColour(0xFFFF0000),
      m_dwInputColour(0xFFFFFFFF), m_nLineCount(0), m_nPageLines(0), m_nScrollPos(0), m_nHistoryCount(0),
      m_nHistoryPos(0), m_fLineHeight(kCellHeight)
{
    memset(m_szInput, 0, sizeof(m_szInput));
    strcpy(m_szPrompt, "> ");
    memset(m_szCompletionRoot, 0, sizeof(m_szCompletionRoot));
    memset(m_aHistory, 0, sizeof(m_aHistory));
}

cConsoleView::~cConsoleView()
{
    Clear();
    if (m_nShader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(m_nShader);
}

void cConsoleView::Init(const char* fontName, int shader, int x, int y, int width, int height)
{
    guard(cConsoleView::Init);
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
