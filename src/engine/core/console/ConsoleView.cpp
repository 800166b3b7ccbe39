/*
 * Keeps the console's stored lines as a linked list, oldest first, along with an editable input
 * line and a history of entered lines. Messages arrive through PrintMsg, which drops the oldest
 * line at the limit, appends the new one and scrolls to the end. Keys arrive through OnKey, which
 * edits the input, walks the history or moves m_nScrollPos; Enter echoes the line, records it and
 * hands it to g_pConsole. m_pFirstDisplayed points into the list and is derived from m_nScrollPos,
 * so code that frees lines or moves the position must set it again.
 */
#include "engine/core/console/ConsoleView.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/debug/DebugSystem.h"

namespace {

// Longest input in characters, 255, leaving one byte of the buffer for the terminator.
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

} // namespace

// The page holds 0 lines until a rectangle is set. Lines printed before that are stored, but the
// scroll position then equals the line count and m_pFirstDisplayed is null.
cConsoleView::cConsoleView()
    : m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0), m_nShader(-1), m_bOpen(0), m_nCursor(0),
      m_nCompletionIndex(-1), m_pFirstLine(nullptr), m_pLastLine(nullptr), m_pFirstDisplayed(nullptr),
      m_dwTextColour(0xFFFFFFFF), m_dwErrorColour(0xFFFF0000), m_dwInputColour(0xFFFFFFFF), m_nLineCount(0),
      m_nPageLines(0), m_nScrollPos(0), m_nHistoryCount(0), m_nHistoryPos(0), m_fLineHeight(kCell)
{
    memset(m_szInput, 0, sizeof(m_szInput));
    // The prompt buffer has 4 bytes, so a prompt can have at most 3 characters.
    strcpy(m_szPrompt, "> ");
    memset(m_szCompletionRoot, 0, sizeof(m_szCompletionRoot));
    memset(m_aHistory, 0, sizeof(m_aHistory));
}

cConsoleView::~cConsoleView()
{
    Clear();
}

void cConsoleView::Init(const char* /*fontName*/, int shader, int x, int y, int width, int height)
{
    guard(cConsoleView::Init);
    m_nShader = shader;
    m_nLeft = x;
    m_nTop = y;
    m_nRight = x + width;
    m_nBottom = y + height;
    // Reads the top and bottom set just above, and must run before UpdateCrtLine, which needs the
    // page size.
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

int cConsoleView::LoadShader(const char* /*name*/)
{
    return -1;
}

int cConsoleView::Open()
{
    guard(cConsoleView::Open);
    if (m_bOpen)
        return 1;
    m_bOpen = 1;
    return 0;
    unguard;
}

int cConsoleView::Close()
{
    const int wasOpen = m_bOpen;
    m_bOpen = 0;
    return wasOpen;
}

// Walks from the oldest line. A count of 0 or less gives the first line, and one at or past the
// end gives null.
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
    // Makes room before appending, so the list never grows past kMaxLines.
    if (m_nLineCount >= kMaxLines) {
        tConsoleLine* oldest = m_pFirstLine;
        m_pFirstLine = oldest->m_pNext;
        if (!m_pFirstLine)
            m_pLastLine = nullptr;
        ReleaseString(&oldest->m_pText);
        cDebugSystem::SafeFree(oldest);
        --m_nLineCount;
        // The remaining lines have moved one place towards the head. The displayed pointer is
        // renewed too, as it may have pointed at the line just freed.
        --m_nScrollPos;
        m_pFirstDisplayed = m_nScrollPos > 0 ? Advance(m_nScrollPos) : m_pFirstLine;
    }
    // Raw memory with no constructor run, so each field has to be filled in here.
    tConsoleLine* line = static_cast<tConsoleLine*>(cDebugSystem::SafeMalloc(sizeof(tConsoleLine)));
    line->m_dwColour = uint32_t(colour);
    // The caller may reuse its buffer at once, as AddStr2Str2Display does, so the line needs its
    // own copy.
    line->m_pText = ConsoleStrDup(text);
    line->m_pNext = nullptr;
    if (m_pLastLine)
        m_pLastLine->m_pNext = line;
    else
        m_pFirstLine = line;
    m_pLastLine = line;
    ++m_nLineCount;
    // A new line takes the view back to the end, even if the user had scrolled up.
    UpdateCrtLine();
    return int(strlen(text));
    unguard;
}

int cConsoleView::Print(const char* format, ...)
{
    char text[kMessageMax];
    va_list args;
    va_start(args, format);
    // Cuts a message to 1279 characters; the returned length is that of the cut text.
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
    // With 30 lines and a page of 10 the position is 20, so the 21st line is shown first. With 3
    // lines it is -7, which stays stored while display starts at the first line.
    m_nScrollPos = m_nLineCount - m_nPageLines;
    m_pFirstDisplayed = m_nScrollPos > 0 ? Advance(m_nScrollPos) : m_pFirstLine;
}

void cConsoleView::Add2History(const char* line)
{
    guard(cConsoleView::Add2History);
    if (m_nHistoryCount < kHistorySize) {
        snprintf(m_aHistory[m_nHistoryCount++], kLineSize, "%s", line ? line : "");
    } else {
        // Full: entries 1 to 255 move down one place over the oldest, and the last slot takes the
        // new line. The ranges overlap, hence memmove.
        memmove(m_aHistory[0], m_aHistory[1], sizeof(m_aHistory) - kLineSize);
        snprintf(m_aHistory[kHistorySize - 1], kLineSize, "%s", line ? line : "");
    }
    // One past the newest entry, so the next Up recalls the line just added.
    m_nHistoryPos = m_nHistoryCount;
    unguard;
}

// Leaves m_nCursor alone; callers that empty the line must reset it or rely on OnKey to pull it
// back.
void cConsoleView::CommandClear()
{
    memset(m_szInput, 0, sizeof(m_szInput));
}

void cConsoleView::Clear()
{
    guard(cConsoleView::Clear);
    while (m_pFirstLine) {
        tConsoleLine* line = m_pFirstLine;
        // The next pointer has to be read before the line that holds it is freed.
        m_pFirstLine = line->m_pNext;
        ReleaseString(&line->m_pText);
        cDebugSystem::SafeFree(line);
    }
    // PrintMsg appends through m_pLastLine, so it must not keep pointing at a freed line.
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

float cConsoleView::MeasureLineHeight() const
{
    return kCell;
}

void cConsoleView::SetPageLines()
{
    m_fLineHeight = MeasureLineHeight();
    // Written as a negated test so that NaN falls back as well, before the height is used as a
    // divisor.
    if (!(m_fLineHeight > 0.0f))
        m_fLineHeight = kCell;
    // One line's height is set aside for the input: a panel 240 high with lines of 12 gives (240 -
    // 12) / 12 = 19.
    const int lines = int((float(m_nBottom - m_nTop) - m_fLineHeight) / m_fLineHeight);
    m_nPageLines = lines > 0 ? lines : 0;
}

void cConsoleView::SetRect(int left, int top, int right, int bottom)
{
    m_nLeft = left;
    m_nTop = top;
    m_nRight = right;
    m_nBottom = bottom;
    const int pageLines = m_nPageLines;
    SetPageLines();
    // The page was computed for the old height: without this the newest lines of a lower
    // panel stayed hidden until the next line came in.
    if (m_nPageLines != pageLines)
        UpdateCrtLine();
}

void cConsoleView::AddStr2Str2Display(char* line, const char* word, int width)
{
    guard(cConsoleView::AddStr2Str2Display);
    const size_t length = strlen(line);
    const size_t wordLength = strlen(word);
    // With width 80, a line of 70 takes a word of 8 but is printed first for a word of 9. The text
    // left in line is not printed here; the caller has to do that at the end.
    if (length + wordLength + 2 > size_t(width)) {
        PrintMsg(int(kGreen), line);
        // A word longer than width is cut to width characters.
        snprintf(line, size_t(width) + 1, "%s", word);
    } else {
        memcpy(line + length, word, wordLength + 1);
    }
    unguard;
}

void cConsoleView::Update()
{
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
            // The count includes the terminator: in "abc" with the cursor at 2, "c" and the zero
            // move down, giving "ac" with the cursor at 1.
            memmove(m_szInput + m_nCursor, m_szInput + m_nCursor + 1, size_t(length - m_nCursor));
        }
        // Ends a running completion, so the next Tab takes the edited line as its root.
        m_nCompletionIndex = -1;
        break;
    case KEY_TAB:
        Complete();
        break;
    case KEY_ENTER:
        Enter();
        break;
    // Caught here so that its character does not reach InsertChar through the default case.
    case kConsoleKey:
        break;
    case KEY_SPACE:
        // A space is ignored while the line is empty.
        if (length > 0)
            InsertChar(character);
        break;
    case KEY_HOME:
        m_nCursor = 0;
        break;
    case KEY_UP:
        // Stays on the oldest entry once there. Stepping back first also turns the position past
        // the newest into a valid index.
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
        // Going past the newest entry empties the input and parks the position at the count, from
        // where Up finds the newest again.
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
        // Holds the last page full: with 30 lines and a page of 10, moving from 15 gives 25, which
        // is pulled back to 20. If the lines fit one page the position becomes 0.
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
    // The paging keys change only the position, so the displayed line is looked up here; when the
    // lines fit one page, it is the first.
    m_pFirstDisplayed = m_nLineCount > m_nPageLines ? Advance(m_nScrollPos) : m_pFirstLine;
    unguard;
}

void cConsoleView::InsertChar(char character)
{
    const unsigned char c = static_cast<unsigned char>(character);
    const int length = int(strlen(m_szInput));
    // Keys without a printable character also arrive here from OnKey's default case and are
    // dropped, as is input to a full line.
    if (c < 32 || c > 127 || length >= kInputMax)
        return;
    // The extra byte moves the terminator along: inserting "b" at 1 in "ac" shifts "c" and the
    // zero, giving "abc".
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
    // Searches with the saved root rather than m_szInput, which ReplaceInput overwrites with each
    // match. Without a match the input stays as it is.
    const char* name = g_pConsole->FindWordWithRoot(&m_nCompletionIndex, m_szCompletionRoot);
    if (name)
        ReplaceInput(name);
    unguard;
}

void cConsoleView::Enter()
{
    guard(cConsoleView::Enter);
    if (m_szInput[0]) {
        // Echoed before Exec, so the entered line stands above anything the command prints. The
        // input is cleared only after echo, history and Exec have read it.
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
    // Zeroing the whole buffer first guarantees a terminator, since strncpy adds none when text
    // has 255 characters or more. For the same reason text must not point into m_szInput.
    CommandClear();
    strncpy(m_szInput, text, kInputMax);
    m_nCursor = int(strlen(m_szInput));
}

void cConsoleView::Draw()
{
}
