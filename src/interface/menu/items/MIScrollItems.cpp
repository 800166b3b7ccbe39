/*
 * Scrolls text inside the item's rectangle, either as lines rising from the bottom edge or as one
 * row of characters running in from the right. Text from a file or a link is kept as raw lines and
 * parsed into m_Lines, which refer back to the raw list by index. Update moves m_fPosition; the
 * draw pass then skips what has left the rectangle, advancing m_nFirstVisible and m_fScrolled.
 * Once m_nFirstVisible reaches m_nCount, the next Update starts the text over, so looping needs
 * both calls. m_nCount holds lines for vertical scrolling and characters for the row.
 */
#include "interface/menu/items/MIScrollItems.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/DrawFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/items/MenuReplicators.h"

namespace {

bool RegisterScrollItem()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_SCROLL_ITEMS;
    record->m_Description = "Menu ScrollingText";
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("SetAlphaDist", "SetAlphaDist", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Float") })),
        R::AddMenuFunc("ScrollType", "SetScrollType", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam(
                               "Int", { "SCROLL_UP", "SCROLL_DOWN", "SCROLL_LEFT", "SCROLL_RIGHT" }) })),
        R::AddMenuFunc("ScrollSpeed", "SetScrollSpeed", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Float") })),
        R::AddMenuFunc("FileScroll", "SetTextFileToScroll", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_STRING);
    record->m_nBaseType = MENU_STRING;
    return true;
}

// Initialising this constant runs the registration during static initialisation, so no other code
// has to call it.
[[maybe_unused]] const bool s_bRegistered = RegisterScrollItem();

// The number after the first "=" that follows key in the tag; false without one.
bool TagValue(const char* tag, const char* key, double& value)
{
    const char* at = strstr(tag, key);
    if (!at)
        return false;
    const char* equals = strchr(at + strlen(key), '=');
    if (!equals)
        return false;
    char* end = nullptr;
    value = strtod(equals + 1, &end);
    // strtod leaves end at its start when it finds no number, so "color=red" gives false; value
    // has then been overwritten with 0 and must not be used.
    return end != equals + 1;
}

uint32_t ColourOf(double value)
{
    // Out of range or not a number: the nearest colour, never an undefined cast.
    if (!(value >= 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

} // namespace

cMIScrollItems::cMIScrollItems()
{
    m_dwType |= MENU_SCROLL_ITEMS;
}

cMIScrollItems::~cMIScrollItems() = default;

cFontMod* cMIScrollItems::Font() const
{
    if (m_pFont)
        return m_pFont;
    return g_pMenuManager ? g_pMenuManager->GetFont(0) : nullptr;
}

// The index is not checked and must be within GetLineCount(). The pointer goes into the raw list,
// so it is good only until that list is refilled or emptied.
const char* cMIScrollItems::GetLineText(int index) const
{
    const tScrollLine& line = m_Lines[size_t(index)];
    if (line.m_nRaw < 0 || !m_pRawLines || line.m_nRaw >= int(m_pRawLines->size()))
        return nullptr;
    return (*m_pRawLines)[size_t(line.m_nRaw)].c_str() + line.m_nOffset;
}

void cMIScrollItems::SetScrollType(int32_t type)
{
    m_nScrollType = type;
    if (type == SCROLL_UP) {
        // Rising text starts with its first line at the bottom edge; the row below starts at the
        // right edge in the same way.
        m_fPosition = m_aRect[3];
        m_fScrolled = 0.0f;
    } else if (type == SCROLL_LEFT) {
        if (m_pszText)
            m_nCount = int32_t(strlen(m_pszText));
        m_fPosition = m_aRect[2];
        m_fScrolled = 0.0f;
    }
}

void cMIScrollItems::EmptyList()
{
    if (m_pRawLines)
        m_pRawLines->clear();
    m_Lines.clear();
}

void cMIScrollItems::SetTextFileToScroll(const char* fileName)
{
    guard(cMIScrollItems::SetTextFileToScroll);
    m_fPosition = m_aRect[3];
    m_fScrolled = 0.0f;
    m_FileName = fileName ? fileName : "";
    // The count and the parsed lines both come from the raw list, so the new file has to be loaded
    // before either is made.
    EmptyList();
    MakeLinesFromFile(m_FileName.c_str());
    m_nCount = GetRawCount();
    if (m_nCount > 0) {
        m_nFirstVisible = 0;
        ParseList();
    }
    unguard;
}

void cMIScrollItems::MakeLinesFromFile(const char* fileName)
{
    m_pRawLines = std::make_unique<std::vector<std::string>>();
    std::string read;
    const char* text = g_pMenuManager ? g_pMenuManager->GetPrecachedText(fileName) : nullptr;
    if (!text) {
        cMenuManager::ReadTextFile(fileName, read);
        text = read.c_str();
    }
    // Every piece before a line feed is a line, an empty one too; the rest only when
    // it holds something. A carriage return stays in its line.
    const char* start = text;
    // "a\n\nb" gives "a", an empty line and "b", while "a\n" gives just "a".
    for (const char* feed; (feed = strchr(start, '\n')) != nullptr; start = feed + 1)
        m_pRawLines->emplace_back(start, size_t(feed - start));
    if (*start)
        m_pRawLines->emplace_back(start);
}

cMIScrollItems::tScrollLine cMIScrollItems::ParseLine(const char* raw, float size, uint32_t colour)
{
    tScrollLine line = { size, colour, -1, 0 };
    if (!raw)
        return line;
    // A tag counts only at the very start of the line and needs its closing bracket; otherwise the
    // whole line is text with the default size and colour.
    const char* close = raw[0] == '<' ? strchr(raw, '>') : nullptr;
    if (!close)
        return line;
    char tag[kTagChars + 1];
    // A longer tag is cut to the buffer for reading, but the text offset below still skips all of
    // it.
    const size_t length = std::min<size_t>(size_t(close - raw - 1), kTagChars);
    for (size_t i = 0; i < length; ++i) {
        const char c = raw[1 + i];
        tag[i] = c == ';' ? ' ' : char(tolower(static_cast<unsigned char>(c)));
    }
    tag[length] = 0;
    double value = 0.0;
    if (TagValue(tag, "size", value))
        line.m_fSize = float(value);
    if (TagValue(tag, "color", value))
        line.m_dwColor = ColourOf(std::trunc(value));
    // "<size=1.5;color=4278190335>Hi" gives size 1.5, colour 0xFF0000FF and offset 27, where "Hi"
    // begins.
    line.m_nOffset = int(close - raw + 1);
    return line;
}

// Makes one entry for each raw line, so both lists share their indices. An empty raw line keeps
// m_nRaw at -1 and takes no height when drawn; a line holding just a carriage return counts as
// text and does take height.
void cMIScrollItems::ParseList()
{
    m_Lines.clear();
    if (!m_pRawLines)
        return;
    for (size_t i = 0; i < m_pRawLines->size(); ++i) {
        const std::string& raw = (*m_pRawLines)[i];
        tScrollLine line = ParseLine(raw.c_str(), m_fScale, m_dwColor);
        if (!raw.empty())
            line.m_nRaw = int(i);
        m_Lines.push_back(line);
    }
}

// Wraps m_pszText into raw lines no wider than the rectangle. Without a font or text it returns
// before emptying anything, which is what keeps the lines loaded from a file when UpdateLink calls
// it. JustLinked must follow, to count and parse the new lines.
void cMIScrollItems::SplitLines()
{
    guard(cMIScrollItems::SplitLines);
    cFontMod* font = Font();
    if (!font || !m_pszText || !*m_pszText)
        return;
    EmptyList();
    if (!m_pRawLines)
        m_pRawLines = std::make_unique<std::vector<std::string>>();
    font->m_fScaleX = m_fScale;
    const char* text = m_pszText;
    const int length = int(strlen(text));
    const float room = m_aRect[2] - m_aRect[0];
    const float spacing = font->m_fSpacingX;
    for (int start = 0; start < length;) {
        int i = start;
        float w = 0.0f;
        float cw = font->GetCharWidthA(text[i]);
        // Takes characters while they fit: with room 100, no spacing and characters 30 wide, it
        // stops after three, at width 90.
        while (cw + w + spacing < room && i < length) {
            w = cw + w + spacing;
            ++i;
            if (i < length)
                cw = font->GetCharWidthA(text[i]);
        }
        const int e = cFontMod::WrapLineEnd(text, start, i, length);
        char line[kLineChars + 1];
        // The loop has no step of its own; start moves on solely by the value returned here.
        start = cFontMod::CopyWrappedLine(text, start, e, length, line, sizeof line);
        if (line[0])
            m_pRawLines->push_back(line);
    }
    unguard;
}

// Brings m_nCount and the parsed lines in line with the present text. The scroll position restarts
// only when the content changed, so refreshing a link with the same text does not make it jump.
void cMIScrollItems::JustLinked()
{
    if (m_nScrollType == SCROLL_LEFT) {
        m_nCount = m_pszText ? int32_t(strlen(m_pszText)) : 0;
        if (m_byContentChanged)
            m_fPosition = m_aRect[2];
    } else {
        if (!m_pRawLines) {
            EmptyList();
        } else {
            m_nCount = int32_t(m_pRawLines->size());
            if (m_nCount >= 1)
                ParseList();
            else
                EmptyList();
        }
        if (m_byContentChanged)
            m_fPosition = m_aRect[3];
    }
    if (m_byContentChanged) {
        m_nFirstVisible = 0;
        m_fScrolled = 0.0f;
        m_byFinished = 0;
    }
}

void cMIScrollItems::Link(unsigned char id)
{
    m_byLinkId = id;
    BindMenuLink(LINK_FAMILY_SCROLL, id, m_byLinkKind, m_pfnLink);
}

// Fetches the linked value and rebuilds the lines. An item without a link returns at once and
// keeps the lines it has.
void cMIScrollItems::UpdateLink()
{
    guard(cMIScrollItems::UpdateLink);
    if (m_byLinkId == 0)
        return;
    m_byContentChanged = 0;
    char buffer[kLinkBufferSize] = {};
    if (m_byLinkKind == LINK_KIND_TEXT || m_byLinkKind == LINK_KIND_NEW_TEXT) {
        char* owned = nullptr;
        const char* value = LinkText(m_byLinkKind, m_pfnLink, &owned);
        // Only a format that takes one text is used: anything else would read past the arguments.
        if (m_pszFormat && FormatTakes(m_pszFormat, false))
            snprintf(buffer, sizeof buffer, m_pszFormat, value ? value : "");
        else
            snprintf(buffer, sizeof buffer, "%s", value ? value : "");
        // The comparison is with the formatted text as cut to the buffer, the same form that is
        // stored, so a long unchanged value is not taken for a new one.
        if (!m_pszText || strcmp(buffer, m_pszText) != 0) {
            SetString(buffer);
            m_byContentChanged = 1;
        }
        // value may point into the owned text, so it is freed only after the buffer has been
        // filled from it.
        if (owned)
            cDebugSystem::SafeFree(owned);
    } else if (m_byLinkKind == LINK_KIND_FILE_NAME) {
        char* name = m_pfnLink ? reinterpret_cast<tNewTextLink>(m_pfnLink)() : nullptr;
        if (name && (m_FileName.empty() || m_FileName != name)) {
            SetTextFileToScroll(name);
            m_byContentChanged = 1;
        }
        if (name)
            cDebugSystem::SafeFree(name);
    }
    SplitLines();
    JustLinked();
    unguard;
}

int cMIScrollItems::OnOpen()
{
    // Marking everything as already passed makes the next Update restart the scroll from its edge,
    // even if the link brings no new content. An item already finished stays stopped unless its
    // content changes.
    m_nFirstVisible = m_nCount;
    UpdateLink();
    return 1;
}

int cMIScrollItems::ProcessMessage(int message, int argument)
{
    if (message == SCROLL_MESSAGE_RELAYOUT)
        JustLinked();
    else if (message == SCROLL_MESSAGE_FINISH)
        m_byFinished = 1;
    return cMenuItemString::ProcessMessage(message, &argument, &argument);
}

void cMIScrollItems::Update(float dt)
{
    if (m_byFinished)
        return;
    // One call moves the text by at most one step, so a long frame cannot make it leap. At the
    // default speed, dt 0.1 counts 3 steps, keeps 0.001 and moves 0.033 s, or 4.95 units; dt 0.016
    // is under a step and is spent whole, moving 2.4 units.
    m_fAccum += dt;
    const int steps = int(m_fAccum / m_fStep);
    m_fAccum -= float(steps) * m_fStep;
    float d = m_fStep;
    if (steps < 1) {
        d = m_fAccum;
        m_fAccum = 0.0f;
    }
    if (m_nScrollType == SCROLL_UP || m_nScrollType == SCROLL_LEFT)
        m_fPosition -= d * m_fSpeed;
    else if (m_nScrollType == SCROLL_DOWN)
        m_fPosition += d * m_fSpeed;
    if (m_nFirstVisible < m_nCount)
        return;
    m_nFirstVisible = 0;
    if (m_nScrollType == SCROLL_UP)
        m_fPosition = m_aRect[3];
    else if (m_nScrollType == SCROLL_DOWN)
        m_fPosition = m_aRect[1];
    else if (m_nScrollType == SCROLL_LEFT)
        m_fPosition = m_aRect[2];
    if (m_nScrollType != SCROLL_DOWN)
        m_fScrolled = 0.0f;
    // With no lines to repeat, scrolling stops. The row of characters is held to this too, so it
    // loops because SplitLines has filled the raw list from its text.
    if (!m_pRawLines || m_pRawLines->empty())
        m_byFinished = 1;
}

// Reads the vertical scale from the font, so the caller must set it first. Outputs stay untouched
// for a bad index, a missing font or an empty line.
void cMIScrollItems::GetDispCoords(float* x, float* y, int line, float* height)
{
    cFontMod* font = Font();
    if (line < 0 || line >= GetLineCount() || !font)
        return;
    const char* text = GetLineText(line);
    if (!text)
        return;
    const float width = font->GetTextWidth(text);
    const float left = m_aRect[0], right = m_aRect[2];
    if (m_dwAlign == TEXT_ALIGN_LEFT)
        *x = left;
    else if (m_dwAlign == TEXT_ALIGN_RIGHT)
        *x = right - width;
    else
        *x = (left + right) * 0.5f - width * 0.5f;
    *y = m_fPosition + m_fScrolled + *height;
    *height += font->m_fScaleY * font->GetCellHeight() + m_fLineGap;
}

// With lo 100, hi 500 and d 40, position 300 gives 255, 480 gives 127, 110 gives 63 and 90 gives
// 0. The tests on d avoid dividing by zero when there is no fade band.
int cMIScrollItems::GetAlphaFactor(float p, float lo, float hi, float d)
{
    if (lo + d < p && p < hi - d)
        return 255;
    if (d > 0.0f && hi - d <= p && p <= hi)
        return int((hi - p) / d * 255.0f);
    if (d > 0.0f && lo <= p && p <= lo + d)
        return int((p - lo) * 255.0f / d);
    return 0;
}

void cMIScrollItems::Draw()
{
    guard(cMIScrollItems::Draw);
    if (m_nScrollType == SCROLL_UP)
        DrawScrollUp();
    else if (m_nScrollType == SCROLL_LEFT)
        DrawScrollLeft();
    unguard;
}

void cMIScrollItems::DrawScrollUp()
{
    cFontMod* font = Font();
    if (!font || m_Lines.empty())
        return;
    // Set before any GetDispCoords call, which takes its line height from this scale; the first
    // line's size thus spaces the whole list.
    font->m_fScaleX = font->m_fScaleY = m_Lines[0].m_fSize;
    const float lineHeight = font->m_fScaleY * font->GetCellHeight();
    const float top = m_aRect[1], bottom = m_aRect[3];
    const int count = GetLineCount();
    // Lines gone above the top are passed once and for all.
    float x = 0.0f, y = 0.0f;
    int first = std::max(0, m_nFirstVisible);
    for (; first < count; ++first) {
        float height = 0.0f;
        GetDispCoords(&x, &y, first, &height);
        if (!(y + lineHeight < top))
            break;
        // The loop below counts height from 0 again at the first visible line. Adding the passed
        // line's extent here keeps the remaining lines where they were.
        m_fScrolled += lineHeight + m_fLineGap;
    }
    m_nFirstVisible = first;
    float height = 0.0f;
    for (int i = first; i < count; ++i) {
        const char* text = GetLineText(i);
        if (!text)
            continue;
        GetDispCoords(&x, &y, i, &height);
        if (y > bottom)
            break;
        const uint32_t alpha = uint32_t(GetAlphaFactor(y, top, bottom, m_fAlphaDist));
        // The fade replaces the line's own alpha: 0xFF0000FF at alpha 127 is drawn as 0x7F0000FF.
        const uint32_t colour = (m_Lines[size_t(i)].m_dwColor & 0x00FFFFFFu) | alpha << 24;
        PrintString(x, y, m_aRect[2], bottom, font, text, m_fScale, colour, TEXT_ALIGN_TOP_LEFT, 0);
    }
}

void cMIScrollItems::DrawScrollLeft()
{
    cFontMod* font = Font();
    if (!font || !m_pszText)
        return;
    font->m_fScaleX = font->m_fScaleY = m_fScale;
    const float charWidth = font->m_fScaleX * font->GetCellWidth();
    const float left = m_aRect[0], right = m_aRect[2], top = m_aRect[1];
    const int length = int(strlen(m_pszText));
    int i = std::max(0, m_nFirstVisible);
    for (; i < length; ++i) {
        if (!(m_fScrolled + m_fPosition + charWidth < left))
            break;
        // The character's width moves into m_fScrolled, so m_fScrolled + m_fPosition remains the x
        // of the first character still in the row.
        m_fScrolled += font->GetCharWidthA(m_pszText[i]);
    }
    m_nFirstVisible = i;
    float width = 0.0f;
    for (; i < length; ++i) {
        const float x = m_fScrolled + width + m_fPosition;
        if (x > right)
            break;
        const uint32_t alpha = uint32_t(GetAlphaFactor(x, left, right, m_fAlphaDist));
        // Characters are printed one at a time so that each gets the alpha of its own x.
        const char one[2] = { m_pszText[i], 0 };
        PrintString(x, top, right, m_aRect[3], font, one, m_fScale, (m_dwColor & 0x00FFFFFFu) | alpha << 24,
                    TEXT_ALIGN_TOP_LEFT, 0);
        width += font->GetCharWidthA(m_pszText[i]);
    }
}
