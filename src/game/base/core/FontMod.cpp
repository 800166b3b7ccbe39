/*
 * Loads a bitmap font from an SFNT file and draws text with it, one sprite per character. Load
 * checks the header and shader before it replaces the metrics, then fills the character table from
 * the records. Print, Printf and Print3D all end in PrintText, which moves a pen through the text
 * and calls Char or DrawIcon. PrintSplitLines first cuts a text into lines, with WrapLineEnd and
 * CopyWrappedLine when wrapping, then places each line in the rectangle and prints it. Until a
 * font shader is loaded, Char draws nothing.
 */
#include "game/base/core/FontMod.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/Font.h"
#include "engine/render/ShaderName.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/ModChannels.h"

cFontMod* g_pFontMod = nullptr;

namespace {

constexpr char kSignature[4] = { 'S', 'F', 'N', 'T' };
// In file order: cell width, cell height, space width, spacing x, spacing y, texture width and
// texture height, four bytes each.
constexpr int kHeaderValues = 7;
// One byte of character code, two of u, two of v, one of left offset and one of advance.
constexpr int kRecordSize = 7;
constexpr int kIconDigits = 60;
constexpr float kFixedIcons[4][4] = {
    { 0.314267f, 0.386861f, 0.377249f, 0.507299f },
    { 0.38375f, 0.387097f, 0.446137f, 0.507893f },
    { 0.315995f, 0.51086f, 0.378414f, 0.6351f },
    { 0.384476f, 0.511676f, 0.445774f, 0.635302f },
};

// Puts the value together byte by byte, lowest first, so it needs no alignment and does not depend
// on the machine's byte order. The bytes 16, 1, 0, 0 give 272.
uint32_t U32At(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t U16At(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

bool IsPrintable(unsigned char code)
{
    return code >= cFontMod::kFirstCode && code <= cFontMod::kLastCode;
}

// A texture of one texel or none would divide by zero.
float TexelSpan(int size)
{
    // Texel positions are divided by the size less one: in a texture 256 wide, u 51 becomes 51 /
    // 255 = 0.2.
    return size > 1 ? float(size - 1) : 1.0f;
}

// "###" followed by exactly one character and a space.
bool HoldsIcon(const char* line)
{
    // The search goes on one character further, not three, so "####5 " is still found from its
    // second hash. at[4] is read only once at[3] is known not to be the end of the text.
    for (const char* at = std::strstr(line, "###"); at; at = std::strstr(at + 1, "###"))
        if (at[3] && at[3] != '#' && at[4] == ' ')
            return true;
    return false;
}

// A text longer than the buffer is cut at its end.
// The text, formatted into the buffer; null for a null format.
const char* FormatText(char (&text)[cFontMod::kFormatSize], const char* format, va_list args)
{
    if (!format)
        return nullptr;
    std::vsnprintf(text, sizeof(text), format, args);
    return text;
}

bool IsBreak(char c)
{
    return c == ' ' || c == ',' || c == ';' || c == '.' || c == '!' || c == '\t' || c == '\n';
}

} // namespace

cFontMod::cFontMod()
{
    std::memset(m_aIcons, 0, sizeof(m_aIcons));
    std::memcpy(m_aIcons, kFixedIcons, sizeof(kFixedIcons));
}

cFontMod::~cFontMod()
{
    ReleaseShaders();
}

// Both indices are -1 afterwards, so Load and the destructor may call this in any state.
void cFontMod::ReleaseShaders()
{
    SafeDeleteShader(&m_nFontShader);
    SafeDeleteShader(&m_nIconShader);
}

void cFontMod::SetCharWidth(unsigned char c, float width)
{
    // The fraction is dropped, 7.9 becoming 7, and the width must fit a byte. A width of 0 stops
    // Char from drawing the character.
    if (IsPrintable(c))
        m_aChars[c - kFirstCode].m_byAdvance = uint8_t(width);
}

// Gives 1 when loaded, -1 when the signature is wrong and 0 for any other failure. A refusal
// before ReleaseShaders leaves the font loaded earlier as it was.
int cFontMod::Load(const char* fileName)
{
    guard(cFontMod::Load);
    m_FileName = fileName ? fileName : "";
    cFile* file = g_pFileManager && fileName ? g_pFileManager->Open(fileName, FILE_MODE_READ) : nullptr;
    if (!file)
        return 0;
    std::vector<uint8_t> bytes(size_t(file->GetSize() > 0 ? file->GetSize() : 0));
    const int64_t read = bytes.empty() ? 0 : file->Read(bytes.data(), int64_t(bytes.size()));
    g_pFileManager->Close(&file);
    // Cut to what was really read, so that the length checks below hold for a short read too.
    bytes.resize(size_t(read > 0 ? read : 0));
    if (bytes.size() < sizeof(kSignature) || std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0) {
        ::Printf(CH_MOD_MENU, "Font '%s' refused: it does not begin with SFNT\n", m_FileName.c_str());
        return -1;
    }
    // The shader name must end inside the file, and the seven header values follow it whole.
    const auto* nameEnd = static_cast<const uint8_t*>(std::memchr(bytes.data() + 4, 0, bytes.size() - 4));
    // The offset of the first header value. A name of three letters fills bytes 4 to 6 and its
    // zero byte 7, so the header starts at 8. The offset never exceeds the size, so the
    // subtraction below cannot wrap round.
    const size_t header = nameEnd ? size_t(nameEnd - bytes.data()) + 1 : bytes.size();
    if (!nameEnd || bytes.size() - header < size_t(kHeaderValues) * 4) {
        ::Printf(CH_MOD_MENU, "Font '%s': header cut short at %zu bytes\n", m_FileName.c_str(), bytes.size());
        return 0;
    }
    const uint8_t* values = bytes.data() + header;
    if (const char* why = FontHeaderFault(U32At(values), U32At(values + 4), U32At(values + 8), U32At(values + 12),
                                          U32At(values + 16), int32_t(U32At(values + 20)), int32_t(U32At(values + 24)))) {
        ::Printf(CH_MOD_MENU, "Font '%s' refused: %s\n", m_FileName.c_str(), why);
        return 0;
    }
    // Points into bytes, which must stay unchanged until the shader is loaded. The zero found
    // above ends the string.
    const char* shaderName = reinterpret_cast<const char*>(bytes.data() + 4);
    if (const std::string why = ShaderNameFault(shaderName); !why.empty()) {
        ::Printf(CH_MOD_MENU, "Font '%s' refused: its shader name holds %s\n", m_FileName.c_str(), why.c_str());
        return 0;
    }
    ReleaseShaders();
    if (g_pShaderManager) {
        g_pShaderManager->BeginShadersLoad();
        m_nFontShader = g_pShaderManager->LoadShader(shaderName);
        m_nIconShader = g_pShaderManager->LoadShader("MenuSh");
        g_pShaderManager->EndShadersLoad();
    }
    // Only the font's shader is required. Without the icon shader the font still loads, and
    // DrawIcon draws nothing.
    if (m_nFontShader == -1) {
        ::Printf(CH_MOD_MENU, "Font '%s' refused: its shader '%s' does not load\n", m_FileName.c_str(), shaderName);
        return 0;
    }
    m_fCellWidth = float(U32At(values));
    m_fCellHeight = float(U32At(values + 4));
    m_fSpaceWidth = float(U32At(values + 8));
    m_fSpacingX = float(U32At(values + 12));
    m_fSpacingY = float(U32At(values + 16));
    m_nTexWidth = int(U32At(values + 20));
    m_nTexHeight = int(U32At(values + 24));
    size_t at = header + size_t(kHeaderValues) * 4;
    cFontRecordTally tally;
    // With the header at 8 the records start at 36, then 43 and so on. The loop stops when fewer
    // than seven bytes are left.
    for (; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const uint8_t* record = bytes.data() + at;
        if (!IsPrintable(record[0])) {
            tally.Skipped(record[0], at);
            continue;
        }
        tally.Taken();
        const uint16_t u = U16At(record + 1), v = U16At(record + 3);
        if (const std::string why = FontRecordFault(u, v, record[5], U32At(values), U32At(values + 4), m_nTexWidth,
                                                    m_nTexHeight);
            !why.empty()) {
            ::Printf(CH_MOD_MENU, "Font '%s': character %u refused: %s\n", m_FileName.c_str(), unsigned(record[0]),
                     why.c_str());
            // A refused record leaves its table entry untouched, and loading goes on with the next
            // one.
            continue;
        }
        // The code was checked as printable, which keeps the index inside the table. If a code
        // comes twice, the later record wins.
        tFontModChar& entry = m_aChars[record[0] - kFirstCode];
        entry.m_wU = u;
        entry.m_wV = v;
        entry.m_byLeft = record[5];
        entry.m_byAdvance = record[6];
    }
    // The file ends with a whole record: a last one cut short is left out, and said so.
    if (at < bytes.size())
        ::Printf(CH_MOD_MENU, "Font '%s': its last record refused: it is cut short, %zu of %d bytes\n",
                 m_FileName.c_str(), bytes.size() - at, kRecordSize);
    else
        tally.Report(CH_MOD_MENU, m_FileName.c_str(), "record code");
    return 1;
    unguard;
}

void cFontMod::Char(float x, float y, char c) const
{
    const unsigned char code = static_cast<unsigned char>(c);
    if (!IsPrintable(code) || m_nFontShader == -1 || !g_pRender)
        return;
    const tFontModChar& entry = m_aChars[code - kFirstCode];
    // An advance of 0 marks a character the font does not have.
    if (!entry.m_byAdvance)
        return;
    // The cell starts left of the pen by the character's offset: pen 100, offset 3 and scale 2
    // give 94.
    const float left = x - float(entry.m_byLeft) * m_fScaleX;
    const float rect[4] = { left, y, left + m_fCellWidth * m_fScaleX, y + m_fCellHeight * m_fScaleY };
    const float tw = TexelSpan(m_nTexWidth), th = TexelSpan(m_nTexHeight);
    const float uv[4] = { float(entry.m_wU) / tw, float(entry.m_wV) / th, (float(entry.m_wU) + m_fCellWidth) / tw,
                          (float(entry.m_wV) + m_fCellHeight) / th };
    g_pRender->DrawSprite(rect, uv, m_nFontShader, m_dwColor);
}

void cFontMod::DrawIcon(int icon, float x, float y) const
{
    if (icon < 0 || icon >= kIcons || m_nIconShader == -1 || !g_pRender)
        return;
    // The side comes from the cell height and the vertical scale alone, so the icon is square in
    // pixels. It is drawn in white, whatever the text colour.
    const float side = m_fCellHeight * m_fScaleY;
    const float rect[4] = { x, y, x + side, y + side };
    g_pRender->DrawSprite(rect, m_aIcons[icon], m_nIconShader, 0xFFFFFFFF);
}

// With icons on, "###12 ok" draws icon 12 and then "ok": three hashes start the collecting, the
// digits are stored instead of drawn, and the space ends the number. Hashes are counted but not
// drawn. With icons off, '#' is treated like any other character.
void cFontMod::PrintText(float x, float y, const char* text, bool icons) const
{
    if (!text)
        return;
    float penX = x, penY = y;
    int hashes = 0;
    char digits[kIconDigits];
    int digitCount = 0;
    const float space = (m_fSpacingX + m_fSpaceWidth) * m_fScaleX;
    for (const char* at = text; *at; ++at) {
        const unsigned char code = static_cast<unsigned char>(*at);
        if (code == ' ') {
            if (icons && hashes == 3) {
                digits[digitCount] = 0;
                DrawIcon(std::atoi(digits), penX, penY);
                hashes = 0;
                // The pen passes the icon by its side, the same product DrawIcon uses, and then by
                // the closing space as well.
                penX += m_fCellHeight * m_fScaleY;
            }
            penX += space;
        } else if (code == '\n') {
            penX = x;
            penY += (m_fSpacingY + m_fCellHeight) * m_fScaleY;
        } else if (code == '\r') {
            penX = x;
        } else if (code == '\t') {
            penX += 4.0f * space;
        } else if (icons && code == '#') {
            ++hashes;
            digitCount = 0;
        } else if (!IsPrintable(code)) {
            // Codes the font cannot hold take no width either.
            continue;
        } else if (icons && hashes == 3) {
            // Digits past the 59th are dropped, which leaves room for the closing zero.
            if (digitCount < kIconDigits - 1)
                digits[digitCount++] = char(code);
        } else {
            Char(penX, penY, char(code));
            penX += (float(m_aChars[code - kFirstCode].m_byAdvance) + m_fSpacingX) * m_fScaleX;
        }
    }
}

void cFontMod::Print(float x, float y, const char* text) const
{
    PrintText(x, y, text, true);
}

void cFontMod::Printf(float x, float y, const char* format, ...) const
{
    char text[kFormatSize];
    va_list args;
    va_start(args, format);
    const char* formatted = FormatText(text, format, args);
    va_end(args);
    Print(x, y, formatted);
}

void cFontMod::Print3D(tVect3 position, const char* text)
{
    if (!text || !g_pRender)
        return;
    const cRenderCamera& camera = g_pRender->GetCamera();
    tVect3 view;
    VecMulMat43(&position, camera.m_mView, &view);
    // A point nearer than the near plane, or behind the camera, is not projected and its text is
    // not drawn.
    if (view.z < camera.m_fZNear)
        return;
    float px, py, qx, qy;
    g_pRender->CameraToScreen(view, &px, &py);
    // The text's size follows from projecting a second point, d away in view space. With m_f3DSize
    // 50, d is 0.5; if the two points land at x 300 and 302, the horizontal scale doubles for this
    // call.
    const float d = m_f3DSize * 0.01f;
    g_pRender->CameraToScreen(tVect3(view.x + d, view.y - d, view.z), &qx, &qy);
    // The scale must be put back, or each call would multiply the one before.
    const float scaleX = m_fScaleX, scaleY = m_fScaleY;
    m_fScaleX *= qx - px;
    m_fScaleY *= qy - py;
    PrintText(px, py, text, false);
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
}

void cFontMod::Printf3D(tVect3 position, const char* format, ...)
{
    guard(cFontMod::Printf3D);
    try {
        char text[kFormatSize];
        va_list args;
        va_start(args, format);
        const char* formatted = FormatText(text, format, args);
        va_end(args);
        Print3D(position, formatted);
    } catch (...) {
        ::Printf(CH_NONE, "format = '%s'\n", format ? format : "NULL");
        throw;
    }
    unguard;
}

// The advance alone, scaled, without the spacing between characters. Tabs and line feeds count as
// 0.
float cFontMod::GetCharWidthA(char c) const
{
    const unsigned char code = static_cast<unsigned char>(c);
    if (code < ' ' || code > kLastCode)
        return 0.0f;
    if (code == ' ')
        return m_fSpaceWidth * m_fScaleX;
    return float(m_aChars[code - kFirstCode].m_byAdvance) * m_fScaleX;
}

// Adds the spacing after every character, the last one too. Advances 8 and 6 with spacing 1 and
// scale 2 give (9 + 7) * 2 = 32. Tabs and line feeds add nothing, and hashes count as ordinary
// characters.
float cFontMod::GetTextWidth(const char* text) const
{
    float width = 0.0f;
    for (const char* at = text; at && *at; ++at) {
        const unsigned char code = static_cast<unsigned char>(*at);
        if (code == ' ')
            width += (m_fSpaceWidth + m_fSpacingX) * m_fScaleX;
        else if (IsPrintable(code))
            width += (float(m_aChars[code - kFirstCode].m_byAdvance) + m_fSpacingX) * m_fScaleX;
    }
    return width;
}

// Gives 1 and the text's length when it fits, else 0 and the place to break. With "ab cd", every
// character 10 wide and a limit of 35, the fourth character overflows and the index is 2, the last
// space. Without a space it is the overflowing character itself. A null text fits, with index 0.
int cFontMod::Check(const char* text, float maxWidth, int* index) const
{
    int spot = 0, lastSpace = -1;
    float width = 0.0f;
    int i = 0;
    for (; text && text[i]; ++i) {
        if (text[i] == ' ')
            lastSpace = i;
        width += GetCharWidthA(text[i]);
        if (width > maxWidth) {
            spot = lastSpace >= 0 ? lastSpace : i;
            if (index)
                *index = spot;
            return 0;
        }
    }
    if (index)
        *index = i;
    return 1;
}

// Takes i, the first character that did not fit, and gives the last index the line may use. For
// "one two" with i at 5, the search goes back to the space at 3.
int cFontMod::WrapLineEnd(const char* text, int start, int i, int length)
{
    if (i == start)
        return start; // at least one character a line
    if (text[i] == ' ' || text[i - 1] == '\t' || text[i - 1] == '\n' || i - 1 >= length - 1)
        return i;
    // Stops short of start, so that a break character at the very beginning does not make a line
    // of its own.
    for (int k = i - 1; k > start; --k)
        if (IsBreak(text[k]))
            return k;
    // A word longer than the line is cut where the room ended.
    return i - 1;
}

// Returns where the next line starts. For "ab\ncd" the copy stops at the line feed and the answer
// is 3, so "cd" is measured afresh as its own line.
int cFontMod::CopyWrappedLine(const char* text, int start, int e, int length, char* out, int capacity)
{
    // The line ends at a line feed, which is dropped; a line past its room goes on
    // in the next one, but for the space it breaks at, which no line starts with.
    int n = 0, at = start;
    while (at <= e && at < length && text[at] != '\n' && n < capacity - 1)
        out[n++] = text[at++];
    // The loop kept one place free for this zero.
    out[n] = 0;
    if (at <= e && at < length && (text[at] == '\n' || (at == e && text[at] == ' ')))
        return at + 1;
    if (at <= e && at < length)
        return at;
    return e + 1;
}

void cFontMod::PrintSplitLines(const float* rect, int align, const char* text, int wrap)
{
    guard(cFontMod::PrintSplitLines);
    if (!text || !rect)
        return;
    const int length = int(std::strlen(text));
    const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    // The line height is cut to whole pixels, 15.5 to 15, so every line is the same whole step
    // below the one before.
    const float h = float(int(m_fCellHeight * m_fScaleY));
    char lines[kMaxLines][kMaxLineLength + 1];
    // Unwrapped, a line is printed whole from where it lies in the text: a row of the table
    // would drop what follows its 59th character.
    int spans[kMaxLines][2];
    char whole[kFormatSize];
    int count = 0;
    if (!wrap) {
        // A text that ends in a line feed gives one more, empty line here, which counts in the
        // vertical placing. The wrapped branch gives no such line.
        for (int start = 0; count < kMaxLines;) {
            const char* feed = std::strchr(text + start, '\n');
            const int end = feed ? int(feed - text) : length;
            spans[count][0] = start;
            spans[count++][1] = end - start;
            if (!feed)
                break;
            start = end + 1;
        }
    } else {
        const float room = x1 - x0;
        const float hashWidth = GetCharWidthA('#');
        int start = 0;
        while (start < length && count < kMaxLines) {
            int i = start, hashes = 0;
            float w = 0.0f;
            // Widths are cut to whole pixels and the test is strict: with a room of 30, a width of
            // 9.7 and a spacing of 1, each character takes 10, so two fit and the third does not.
            float cw = float(int(GetCharWidthA(text[i])));
            if (text[i] == '#')
                ++hashes;
            // A line holds what fits its room and its row of the table: a longer one breaks
            // at a word as a narrower room would, not in the middle of one.
            while (cw + m_fSpacingX + w < room && i < length && i - start < kMaxLineLength) {
                w = cw + m_fSpacingX + w;
                ++i;
                if (i < length) {
                    cw = float(int(GetCharWidthA(text[i])));
                    if (text[i] == '#')
                        ++hashes;
                }
                // Three hashes before a space stand for an icon and are not drawn, so their widths
                // are given back to the line.
                if (text[i] == ' ' && hashes == 3) {
                    w -= 3.0f * hashWidth;
                    hashes = 0;
                }
            }
            // Even with no room at all the line takes one character, so start moves on in each
            // pass and the loop ends.
            const int e = WrapLineEnd(text, start, i, length);
            start = CopyWrappedLine(text, start, e, length, lines[count++], kMaxLineLength + 1);
        }
    }
    const int last = count - 1;
    if (last < 0)
        return;
    // The low two bits choose the horizontal place and the next two the vertical one. Values other
    // than the named edges centre the text.
    const int horizontal = align & 3, vertical = align & 12;
    // The top of the first line. Centred, three lines of 15 in a height of 100 start (100 - 45) /
    // 2 = 27.5 below the top.
    float y;
    if (vertical == TEXT_ALIGN_TOP)
        y = y0;
    else if (vertical == TEXT_ALIGN_BOTTOM)
        y = y1 - float(last) * h;
    else
        y = y0 + ((y1 - y0) - float(last + 1) * h) * 0.5f;
    for (int j = 0; j <= last; ++j, y += h) {
        char* line = lines[j];
        if (!wrap) {
            // The span is not ended by a zero, so it is copied to be printed; a line longer than
            // the buffer is cut.
            const int n = std::min(spans[j][1], kFormatSize - 1);
            std::memcpy(whole, text + spans[j][0], size_t(n));
            whole[n] = 0;
            line = whole;
        }
        float x;
        if (horizontal == TEXT_ALIGN_LEFT) {
            x = x0;
        } else if (horizontal == TEXT_ALIGN_RIGHT) {
            // A wrapped line may keep the space it broke at, which would push the text off the
            // right edge. Only the copy is changed, not the caller's text.
            for (int n = int(std::strlen(line)); n > 0 && line[n - 1] == ' '; --n)
                line[n - 1] = 0;
            x = x1 - GetTextWidth(line);
            // A line too wide for the rectangle may reach past its left side, but not past the
            // screen's.
            if (x < 0.0f)
                x = 0.0f;
        } else {
            float width = GetTextWidth(line);
            // The measured width includes the three hashes, which PrintText does not draw; left
            // in, they would shift the line to the left.
            if (HoldsIcon(line))
                width -= 3.0f * GetCharWidthA('#');
            x = x0 + ((x1 - x0) - width) * 0.5f;
        }
        Print(x, y, line);
    }
    unguard;
}
