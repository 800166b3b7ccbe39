#pragma once
// The bitmap font of menus, HUD and debug overlays: one glyph shader holds every
// glyph in cells of one size; a table gives each code 33 to 127 its texel
// position, a left offset and an advance (0: not drawn). Positions are screen
// pixels. Printing knows line feed, carriage return, tab and inline icons:
// "###n " draws icon n (0 to 9) of the icon shader "MenuSh" a cell high.
// Font file ".fnt", little-endian: "SFNT", the glyph shader's name with its NUL,
// seven u32 (cell width, cell height, space width, spacing, line spacing, texture
// width, texture height), then 7-byte records {u8 code, u16 u, u16 v, u8 left
// offset, u8 advance} to the end of the file.
// Spacing (m_fSpacingX), line spacing (m_fSpacingY), the scales and the colour are
// public: callers set them for a call and restore them afterwards.

// Text alignment in a rectangle: 1 left, 2 right, 3 centre horizontally; 4 top,
// 8 bottom, 12 centre vertically; ORed, a missing part meaning centre.
enum eTextAlign : int
{
    TEXT_ALIGN_LEFT = 1,
    TEXT_ALIGN_RIGHT = 2,
    TEXT_ALIGN_CENTER_X = 3,
    TEXT_ALIGN_TOP = 4,
    TEXT_ALIGN_TOP_LEFT = 5,
    TEXT_ALIGN_TOP_RIGHT = 6,
    TEXT_ALIGN_TOP_CENTER_X = 7,
    TEXT_ALIGN_BOTTOM = 8,
    TEXT_ALIGN_BOTTOM_LEFT = 9,
    TEXT_ALIGN_BOTTOM_RIGHT = 10,
    TEXT_ALIGN_BOTTOM_CENTER_X = 11,
    TEXT_ALIGN_CENTER_Y = 12,
    TEXT_ALIGN_CENTER_Y_LEFT = 13,
    TEXT_ALIGN_CENTER_Y_RIGHT = 14,
    TEXT_ALIGN_CENTER_Y_CENTER_X = 15,
};

#include <cstdint>
#include <string>

#include "engine/core/math/Vector.h"

struct tFontModChar
{
    uint16_t m_wU = 0;
    uint16_t m_wV = 0;
    uint8_t m_byLeft = 0;
    uint8_t m_byAdvance = 0;
};

class cFontMod
{
public:
    static constexpr int kFirstCode = 33;
    static constexpr int kLastCode = 127;
    static constexpr int kIcons = 10;
    static constexpr int kFormatSize = 1280;
    static constexpr int kMaxLines = 50;
    static constexpr int kMaxLineLength = 59;

    cFontMod();
    // Releases both shaders.
    virtual ~cFontMod();
    cFontMod(const cFontMod&) = delete;
    cFontMod& operator=(const cFontMod&) = delete;

    // 1 loaded; 0 the file does not open, its header is cut short, the glyph shader's name
    // is garbled or the shader does not load; -1 the signature is wrong. Codes the file does
    // not list keep their entries; records are checked as cFont's are (FontRecordFault).
    int Load(const char* fileName);
    // The name last given to Load.
    const char* GetFileName() const { return m_FileName.c_str(); }

    // One glyph, its cell's top edge at y.
    virtual void Char(float x, float y, char c) const;
    virtual void Print(float x, float y, const char* text) const;
    void Printf(float x, float y, const char* format, ...) const __attribute__((format(printf, 4, 5)));
    // Anchored at a world position: one texel spans 0.01 * the 3D size in world units there.
    void Print3D(tVect3 position, const char* text);
    void Printf3D(tVect3 position, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The scaled width of one character without spacing: 0 below 32 and for bytes 128 to 255.
    float GetCharWidthA(char c) const;
    // Advances and spacing of the whole text; the icon rules are not applied.
    float GetTextWidth(const char* text) const;
    // 1 when the text fits the width (index at its NUL); else 0 with index at the last
    // space seen, or at the character that overflowed.
    int Check(const char* text, float maxWidth, int* index) const;
    // Lays the text out as lines in the rectangle {x0, y0, x1, y1} by the alignment,
    // split at line feeds only (wrap 0) or wrapped to the width; at most 50 lines, a wrapped
    // one of 59 characters, an unwrapped one of kFormatSize - 1.
    virtual void PrintSplitLines(const float* rect, int align, const char* text, int wrap);
    // The last character of a wrapped line from start when the characters before i
    // fit: a space at i, or a tab or line feed just before it, ends the line at i;
    // else the last break after start, else i - 1; at least the first character.
    static int WrapLineEnd(const char* text, int start, int i, int length);
    // Copies the wrapped line start..e into out (capacity with its NUL) up to a line
    // feed, which is dropped; answers where the next line starts, so that nothing
    // after a feed or past the capacity is lost.
    static int CopyWrappedLine(const char* text, int start, int e, int length, char* out, int capacity);

    // Sets a code's advance (33 to 127) and the space width, as a font file would.
    void SetCharWidth(unsigned char c, float width);
    void SetSpaceWidth(float width) { m_fSpaceWidth = width; }
    void SetCellSize(float width, float height) { m_fCellWidth = width, m_fCellHeight = height; }
    const tFontModChar& GetCharEntry(int code) const { return m_aChars[code - kFirstCode]; }
    const float* GetIcon(int icon) const { return m_aIcons[icon]; }
    int GetFontShader() const { return m_nFontShader; }
    int GetIconShader() const { return m_nIconShader; }
    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellHeight() const { return m_fCellHeight; }
    float GetSpaceWidth() const { return m_fSpaceWidth; }
    int GetTextureWidth() const { return m_nTexWidth; }
    int GetTextureHeight() const { return m_nTexHeight; }

    float m_fSpacingX = 0.0f;   // extra advance after every character
    float m_fSpacingY = 0.0f;   // extra advance between lines, added to the cell height
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    uint32_t m_dwColor = 0xFFFFFFFF;
    float m_f3DSize = 1.0f;

private:
    // Prints from the pen; icons only when asked (3D printing has none).
    void PrintText(float x, float y, const char* text, bool icons) const;
    void DrawIcon(int icon, float x, float y) const;
    void ReleaseShaders();

    int m_nFontShader = -1;
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    float m_fSpaceWidth = 0.0f;
    int m_nTexWidth = 0;
    int m_nTexHeight = 0;
    tFontModChar m_aChars[100];
    float m_aIcons[kIcons][4];
    int m_nIconShader = -1;
    std::string m_FileName;
};

// The menu and HUD font, from the game module's InitManagers to its ReleaseManagers; null outside.
extern cFontMod* g_pFontMod;
