/*
 * Turns a font file into a glyph table, then draws and measures text with it. Load reads the file
 * into memory, checks the header, swaps the shader, then stores the metrics and the character
 * records. Print, Printf, Print3D and Printf3D all end in PrintText, which moves a pen over the
 * text and hands each printable character to DrawChar, which draws one sprite. The shader hooks
 * are shared by all fonts and have to be set before Load can succeed.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/ShaderName.h"
#include "engine/render/front/Render.h"

namespace {

constexpr int kHeaderSize = 28;  // the seven 32-bit numbers after the shader name
constexpr int kRecordSize = 6;   // after the code byte

// Little-endian reads from a whole file held in memory.
class cFontBytes
{
public:
    explicit cFontBytes(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    size_t Left() const { return m_Bytes.size() - m_nPos; }
    size_t Position() const { return m_nPos; }
    // The caller checks Left() against size first. The highest byte is folded in first, so the
    // bytes 34 12 (hex) taken with size 2 give 0x1234.
    uint32_t Take(int size)
    {
        uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | m_Bytes[m_nPos + size_t(i)];
        m_nPos += size_t(size);
        return value;
    }
    // The terminated text at the position, at most maximum characters; false without its terminator.
    bool TakeString(char* text, size_t maximum)
    {
        // The one extra byte lets a text of exactly maximum characters still find its terminator,
        // so the caller's buffer needs maximum + 1 bytes. The position stays put when none is
        // found.
        const size_t limit = std::min(Left(), maximum + 1);
        const void* end = memchr(m_Bytes.data() + m_nPos, 0, limit);
        if (!end)
            return false;
        const size_t length = size_t(static_cast<const uint8_t*>(end) - (m_Bytes.data() + m_nPos));
        memcpy(text, m_Bytes.data() + m_nPos, length + 1);
        m_nPos += length + 1;
        return true;
    }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_nPos = 0;
};

// Only the pointer is kept, so the table has to outlive every font that may still load or release
// a shader.
const tFontShaderHooks* s_pShaderHooks = nullptr;

// A formatted text, cut to the font's buffer; none for a null format.
struct tFormatted
{
    tFormatted(const char* format, va_list args) : m_bText(format != nullptr)
    {
        if (m_bText)
            vsnprintf(m_szText, sizeof(m_szText), format, args);
    }
    // The text lies inside this object and is valid only as long as it lives. A null format gives
    // null, which the print methods take as nothing to draw.
    const char* Text() const { return m_bText ? m_szText : nullptr; }
    bool m_bText;
    char m_szText[cFont::kFormatSize];
};

bool ReadWhole(const char* name, std::vector<uint8_t>* bytes)
{
    if (!g_pFileManager || !name)
        return false;
    cFile* file = g_pFileManager->Open(name);
    if (!file)
        return false;
    const int64_t size = file->GetSize();
    bool read = size >= 0;
    if (read) {
        bytes->resize(size_t(size));
        // An empty file counts as read, since there is nothing to ask for; Load then refuses it
        // for its missing signature. A short read is a failure.
        read = size == 0 || file->Read(bytes->data(), size) == size;
    }
    // Reached after a failed read too, so an opened file is closed on each path.
    g_pFileManager->Close(&file);
    return read;
}

} // namespace

const char* FontHeaderFault(uint32_t cellWidth, uint32_t cellHeight, uint32_t spaceWidth, uint32_t spacing,
                            uint32_t lineSpacing, int64_t textureWidth, int64_t textureHeight)
{
    constexpr int64_t kMaxSide = 16384;
    // The texture rectangles divide by the side less one.
    if (textureWidth < 2 || textureHeight < 2 || textureWidth > kMaxSide || textureHeight > kMaxSide)
        return "its texture sides are not 2 to 16384";
    // The unsigned cell sides are compared as 64-bit signed numbers, so 0xFFFFFFFF counts as
    // 4294967295 and not as -1. The texture sides are known to be positive by now.
    if (cellWidth < 1 || cellHeight < 1 || cellWidth > textureWidth || cellHeight > textureHeight)
        return "its cells are not 1 to the texture's sides";
    if (spaceWidth > textureWidth || spacing > textureWidth || lineSpacing > textureHeight)
        return "its space or spacings pass the texture's sides";
    return nullptr;
}

std::string FontRecordFault(uint32_t x, uint32_t y, uint32_t left, uint32_t cellWidth, uint32_t cellHeight,
                            int64_t textureWidth, int64_t textureHeight)
{
    char why[128];
    // The sums are made in 64 bits and cannot wrap. A cell may end exactly on the edge: in a
    // texture 256 wide, a 16 wide cell is taken at x 240 and refused at 241.
    if (int64_t(x) + cellWidth > textureWidth || int64_t(y) + cellHeight > textureHeight)
        snprintf(why, sizeof why, "its cell at (%u, %u) passes the texture's %d x %d", unsigned(x), unsigned(y),
                 int(textureWidth), int(textureHeight));
    else if (left > cellWidth)
        snprintf(why, sizeof why, "its left offset %u passes its cell width %u", unsigned(left), unsigned(cellWidth));
    else
        return {};
    return why;
}

void cFontRecordTally::Skipped(unsigned code, size_t at)
{
    // The count is tested before it grows, so only the first skipped code leaves its value and
    // place.
    if (m_nSkipped++ == 0) {
        m_nFirstCode = code;
        m_nFirstAt = at;
    }
}

void cFontRecordTally::Report(int channel, const char* file, const char* what) const
{
    if (m_nSkipped)
        ::Printf(channel, "Font '%s': %d %s%s outside 33 to 127 skipped, the first %u at byte %zu\n", file,
                 m_nSkipped, what, m_nSkipped == 1 ? "" : "s", m_nFirstCode, m_nFirstAt);
    // Records that were cut short or refused count as well, because Load calls Taken before it
    // checks them; this line means that not even one printable code was met.
    if (!m_nRecords && !m_nSkipped)
        ::Printf(channel, "Font '%s': no character record follows its header\n", file);
}

void cFont::SetShaderHooks(const tFontShaderHooks* hooks)
{
    s_pShaderHooks = hooks;
}

cFont::cFont() {}

cFont::~cFont()
{
    if (s_pShaderHooks && m_nShader != -1)
        s_pShaderHooks->m_pfnRelease(m_nShader);
}

bool cFont::Load(const char* name)
{
    guard(cFont::Load);
    // Answers false so that a refusal can be logged and returned in one statement.
    const auto refuse = [name](const char* why) {
        ::Printf(CH_SYSTEM, "Font '%s' refused: %s\n", name, why);
        return false;
    };
    std::vector<uint8_t> data;
    if (!ReadWhole(name, &data))
        return false;
    cFontBytes in(std::move(data));
    if (in.Left() < 4 || in.Take(4) != ('S' | 'F' << 8 | 'N' << 16 | uint32_t('T') << 24))
        return refuse("it does not begin with SFNT");
    char shader[kMaxShaderName + 1];
    // This one test covers the seven Take calls below, which do not check the length themselves.
    if (!in.TakeString(shader, kMaxShaderName) || in.Left() < size_t(kHeaderSize))
        return refuse("its header is cut short");
    const uint32_t cellWidth = in.Take(4);
    const uint32_t cellHeight = in.Take(4);
    const uint32_t spaceWidth = in.Take(4);
    const uint32_t spacing = in.Take(4);
    const uint32_t lineSpacing = in.Take(4);
    // Read as signed, so a value with its top bit set becomes negative and fails the header's
    // lower limit of 2.
    const int32_t textureWidth = int32_t(in.Take(4));
    const int32_t textureHeight = int32_t(in.Take(4));
    if (const char* why = FontHeaderFault(cellWidth, cellHeight, spaceWidth, spacing, lineSpacing, textureWidth,
                                          textureHeight))
        return refuse(why);
    if (const std::string why = ShaderNameFault(shader); !why.empty())
        return refuse(("its shader name holds " + why).c_str());
    if (!s_pShaderHooks)
        return false;
    const int loaded = s_pShaderHooks->m_pfnLoad(shader);
    if (m_nShader != -1)
        s_pShaderHooks->m_pfnRelease(m_nShader);
    m_nShader = loaded;
    if (m_nShader == -1)
        return refuse(("its shader '" + std::string(shader) + "' does not load").c_str());
    // The metrics and the table change only from here on, so a refusal above leaves the old ones
    // standing.
    m_fCellWidth = float(cellWidth);
    m_fCellHeight = float(cellHeight);
    m_fSpaceWidth = float(spaceWidth);
    m_fSpacingX = float(spacing);
    m_fSpacingY = float(lineSpacing);
    m_nTextureWidth = textureWidth;
    m_nTextureHeight = textureHeight;
    cFontRecordTally tally;
    while (in.Left() > 0) {
        // Taken before the code byte is consumed, so the report names the offset of that byte
        // itself.
        const size_t at = in.Position();
        const int code = int(in.Take(1));
        if (!Printable(code)) {
            tally.Skipped(unsigned(code), at);
            // Only the code byte is passed over; the very next byte is tried as a code again.
            continue;
        }
        tally.Taken();
        if (in.Left() < size_t(kRecordSize)) {
            ::Printf(CH_SYSTEM,
                     "Font '%s': character %d refused: its record is cut short, %zu of %d bytes after its code\n", name,
                     code, in.Left(), kRecordSize);
            // Fewer than six bytes remain, so no further record can follow. The load still
            // succeeds with the characters read so far.
            break;
        }
        const uint16_t x = uint16_t(in.Take(2));
        const uint16_t y = uint16_t(in.Take(2));
        const uint8_t left = uint8_t(in.Take(1));
        const uint8_t width = uint8_t(in.Take(1));
        if (const std::string why = FontRecordFault(x, y, left, cellWidth, cellHeight, textureWidth, textureHeight);
            !why.empty()) {
            ::Printf(CH_SYSTEM, "Font '%s': character %d refused: %s\n", name, code, why.c_str());
            // All six bytes of the record are already consumed, so the next byte is again a code.
            // The table entry of this character keeps what it held.
            continue;
        }
        // Codes 33 to 127 land on the indices 0 to 94, within the table's 100 entries.
        m_aChars[code - kFirstChar] = { x, y, left, width };
    }
    tally.Report(CH_SYSTEM, name, "code byte");
    return true;
    unguard;
}

void cFont::DrawChar(float x, float y, int code, float scaleX, float scaleY) const
{
    if (m_nShader == -1 || !g_pRender || !Printable(code))
        return;
    const tChar& entry = m_aChars[code - kFirstChar];
    if (!entry.m_byWidth)
        return;
    // Pixel positions are divided by the side less one: in a texture 256 wide, a cell at x 51 that
    // is 51 wide maps from 51 / 255 = 0.2 to 102 / 255 = 0.4.
    const float u = float(m_nTextureWidth - 1), v = float(m_nTextureHeight - 1);
    const float mapping[4] = { float(entry.m_wX) / u, float(entry.m_wY) / v, (float(entry.m_wX) + m_fCellWidth) / u,
                               (float(entry.m_wY) + m_fCellHeight) / v };
    // The whole cell is drawn, whatever the character's advance. With the pen at 100, a left
    // offset of 2, a cell width of 16 and scale 2, the sprite spans 96 to 128.
    const float left = x - float(entry.m_byLeft) * scaleX;
    const float rect[4] = { left, y, left + m_fCellWidth * scaleX, y + m_fCellHeight * scaleY };
    g_pRender->DrawSprite(rect, mapping, m_nShader, m_dwColour);
}

void cFont::Char(float x, float y, char code) const
{
    DrawChar(x, y, static_cast<unsigned char>(code), m_fScaleX, m_fScaleY);
}

// The scales are parameters because Print3D passes ones that depend on distance, where Print
// passes the font's own. Bytes that match no branch neither draw nor move the pen.
void cFont::PrintText(float x, float y, const char* text, float scaleX, float scaleY) const
{
    if (!text)
        return;
    float penX = x, penY = y;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c == ' ') {
            penX += (m_fSpaceWidth + m_fSpacingX) * scaleX;
        } else if (*c == '\n') {
            penY += (m_fSpacingY + m_fCellHeight) * scaleY;
            penX = x;
        } else if (*c == '\r') {
            // Goes back to the left edge without going down, so a carriage return and line feed
            // pair makes a single line break.
            penX = x;
        } else if (*c == '\t') {
            // A fixed advance of four spaces, not a jump to a tab stop: space width 4, spacing 1
            // and scale 2 give 40 pixels.
            penX += (m_fSpaceWidth + m_fSpacingX) * scaleX * 4.0f;
        } else if (Printable(*c)) {
            DrawChar(penX, penY, *c, scaleX, scaleY);
            // An absent character has width 0, so it still moves the pen by the spacing.
            penX += (float(m_aChars[*c - kFirstChar].m_byWidth) + m_fSpacingX) * scaleX;
        }
    }
}

void cFont::Print(float x, float y, const char* text) const
{
    PrintText(x, y, text, m_fScaleX, m_fScaleY);
}

void cFont::Printf(float x, float y, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    const tFormatted formatted(format, args);
    va_end(args);
    Print(x, y, formatted.Text());
}

void cFont::Print3D(tVect3 position, const char* text)
{
    if (!text || !g_pRender)
        return;
    const cRenderCamera& camera = g_pRender->GetCamera();
    tVect3 anchor;
    VecMulMat43(&position, camera.m_mView, &anchor);
    if (anchor.z < camera.m_fZNear)
        return;
    // A second point, d to the right and d down at the same depth, is projected to learn how many
    // pixels d covers there. If 0.01 units cover 2 pixels, a cell 16 high is drawn 32 pixels high
    // at scale 1, and smaller further away.
    const float d = m_f3DSize * 0.01f;
    float x = 0.0f, y = 0.0f, x1 = 0.0f, y1 = 0.0f;
    g_pRender->CameraToScreen(anchor, &x, &y);
    g_pRender->CameraToScreen(tVect3(anchor.x + d, anchor.y - d, anchor.z), &x1, &y1);
    // One unit of the metrics spans d world units at the anchor's distance.
    PrintText(x, y, text, (x1 - x) * m_fScaleX, (y1 - y) * m_fScaleY);
}

void cFont::Printf3D(float x, float y, float z, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const tFormatted formatted(format, args);
    va_end(args);
    Print3D(tVect3(x, y, z), formatted.Text());
}

float cFont::GetCharWidthA(char code) const
{
    const int c = static_cast<unsigned char>(code);
    if (c == ' ')
        return m_fSpaceWidth * m_fScaleX;
    return Printable(c) ? float(m_aChars[c - kFirstChar].m_byWidth) * m_fScaleX : 0.0f;
}

float cFont::GetTextWidth(const char* text) const
{
    if (!text)
        return 0.0f;
    // The slant is added once for the whole text, not per character.
    float width = m_fSlant * m_fScaleY * m_fCellHeight;
    // Line feeds and tabs add nothing here. The spacing follows the last character too: widths 8,
    // 4 and 8 with spacing 1, scale 1 and no slant make 9 + 5 + 9 = 23.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c == ' ' || Printable(*c))
            width += GetCharWidthA(char(*c)) + m_fSpacingX * m_fScaleX;
    return width;
}

bool cFont::Check(const char* text, float maxWidth, int& count) const
{
    count = 0;
    if (!text)
        return true;
    const float limit = maxWidth - m_fSlant * m_fScaleY * m_fCellHeight;
    int lastSpace = -1;
    float width = 0.0f;
    for (const char* c = text; *c; ++c) {
        // Noted before the width test, so a space that itself overflows becomes the break.
        if (*c == ' ')
            lastSpace = int(c - text);
        width += GetCharWidthA(*c);
        // A text exactly as wide as the limit still fits. With letters 8 wide, a space of 4 and a
        // limit of 25, "ab cd" reaches 28 at the c and breaks at index 2, the space.
        if (width > limit) {
            // Without a space, count stays at the index of the overflowing character, which is 0
            // when the first one is already too wide.
            if (lastSpace != -1)
                count = lastSpace;
            return false;
        }
        ++count;
    }
    return true;
}
