#pragma once
// The engine's bitmap font: a glyph texture drawn through a shader as the
// renderer's sprites, and a table that places each printable character (33 to
// 127) in the texture. It prints at a screen position or at a world position
// projected to the screen, measures text and finds where to break a line.
//
// A ".fnt" file, little-endian: "SFNT", the glyph shader's name (terminated,
// at most 255 characters), cell width, cell height, space width, spacing and
// line spacing (unsigned 32-bit), texture width and height (signed 32-bit),
// then character records to the end: a code byte, and for codes 33 to 127 its
// x, y (16-bit), left offset and width (8-bit). A later record for a code
// replaces an earlier one; a record cut short by the end, whose cell passes the
// texture's sides or whose left offset passes its cell, is not taken, with a line naming
// the file, the code and the value. Code bytes outside 33 to 127 are skipped and counted
// in one line, and a file without a record says so: the writer makes neither.

#include <cstdint>
#include <string>

#include "engine/core/math/Vector.h"

// The header numbers both font readers take: null when they can map and place
// glyphs, else what is wrong. Texture sides are 2 to 16384, cells 1 to the
// texture's side, space and spacings at most the texture's side.
const char* FontHeaderFault(uint32_t cellWidth, uint32_t cellHeight, uint32_t spaceWidth, uint32_t spacing,
                            uint32_t lineSpacing, int64_t textureWidth, int64_t textureHeight);

// Why both font readers leave a glyph record out, empty when they take it: a cell past the
// texture's sides would draw what the texture does not hold, a left offset past the cell
// would draw the glyph wholly before its pen.
std::string FontRecordFault(uint32_t x, uint32_t y, uint32_t left, uint32_t cellWidth, uint32_t cellHeight,
                            int64_t textureWidth, int64_t textureHeight);

// The lines both font readers end their records with: the codes outside 33 to 127 they
// skipped (the first one and its byte), or that no record followed the header.
class cFontRecordTally
{
public:
    void Taken() { ++m_nRecords; }
    void Skipped(unsigned code, size_t at);
    // what names one skipped unit; more take an "s".
    void Report(int channel, const char* file, const char* what) const;

private:
    int m_nRecords = 0;
    int m_nSkipped = 0;
    unsigned m_nFirstCode = 0;
    size_t m_nFirstAt = 0;
};

// How a font reaches the shader manager, which lives above the renderer: the
// shader area registers these when its manager is made. Load answers -1 when
// there is no shader of the name (or no manager); Release does nothing without one.
struct tFontShaderHooks
{
    int (*m_pfnLoad)(const char* name);  // in one batch of shader loads
    void (*m_pfnRelease)(int index);
};

class cFont
{
public:
    static void SetShaderHooks(const tFontShaderHooks* hooks);

    static constexpr int kFirstChar = 33;
    static constexpr int kLastChar = 127;
    static constexpr int kTableSize = 100;
    static constexpr int kFormatSize = 1024;
    static constexpr int kMaxShaderName = 255;

    struct tChar
    {
        uint16_t m_wX = 0;
        uint16_t m_wY = 0;
        uint8_t m_byLeft = 0;   // how far the cell is drawn left of the pen
        uint8_t m_byWidth = 0;  // the advance; 0: the character is absent
    };

    cFont();
    virtual ~cFont();

    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;

    // Reads the font file through the file manager and loads its shader in one
    // batch of shader loads. False for a file that does not open, a wrong
    // signature, a cut header, numbers FontHeaderFault refuses (each of these
    // with a line naming the file) or a shader that does not load (named too); a failure
    // keeps only the shader it already holds.
    bool Load(const char* name);

    // One character with its pen at (x, y); nothing without a shader, for a space,
    // a code outside 33 to 127 or an absent character.
    void Char(float x, float y, char code) const;
    // The text from its top-left corner at (x, y); line feeds start a new line at x.
    void Print(float x, float y, const char* text) const;
    // Formatted into 1024 characters (a longer result is cut) and printed.
    void Printf(float x, float y, const char* format, ...) const __attribute__((format(printf, 4, 5)));
    // The text anchored at a world position through the renderer's camera; nothing
    // when the point lies nearer than the camera's near distance.
    void Print3D(tVect3 position, const char* text);
    void Printf3D(float x, float y, float z, const char* format, ...) __attribute__((format(printf, 5, 6)));

    // The advance of one character without the spacing, at the current scale.
    float GetCharWidthA(char code) const;
    // The width of the text as one line, at the current scale; 0 for a null text.
    float GetTextWidth(const char* text) const;
    // True when the whole text fits in maxWidth, count its length; else false with
    // count where to break it: the last space before the overflow, or the character
    // that overflowed.
    bool Check(const char* text, float maxWidth, int& count) const;

    int GetShader() const { return m_nShader; }
    const tChar& GetChar(int code) const { return m_aChars[code - kFirstChar]; }
    int GetTextureWidth() const { return m_nTextureWidth; }
    int GetTextureHeight() const { return m_nTextureHeight; }

    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    float m_fSpaceWidth = 0.0f;
    float m_fSpacingX = 0.0f;   // extra advance after every character
    float m_fSpacingY = 0.0f;   // extra distance between lines
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fSlant = 0.0f;      // measured widths grow by slant x y scale x cell height
    uint32_t m_dwColour = 0xFFFFFFFF;
    float m_f3DSize = 1.0f;

private:
    static bool Printable(int code) { return code >= kFirstChar && code <= kLastChar; }
    void PrintText(float x, float y, const char* text, float scaleX, float scaleY) const;
    void DrawChar(float x, float y, int code, float scaleX, float scaleY) const;

    int32_t m_nShader = -1;
    int32_t m_nTextureWidth = 0;
    int32_t m_nTextureHeight = 0;
    tChar m_aChars[kTableSize];
};
