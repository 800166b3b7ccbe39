#pragma once
// Text drawn through FreeType from Debian's fonts-dejavu-core, for the generator's
// pictures and bitmap fonts: a face at one pixel size, its glyphs' coverage.

#include <cstdint>
#include <string>
#include <vector>

namespace mkcontent {

constexpr const char* kSansFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct tGlyphBitmap
{
    int m_nLeft = 0;      // from the pen to the first column
    int m_nTop = 0;       // from the baseline up to the first row
    int m_nWidth = 0;
    int m_nRows = 0;
    float m_fAdvance = 0.0f;
    std::vector<uint8_t> m_Coverage;   // rows top first
};

class cGlyphFace
{
public:
    // Pixels is the em height; Ok() tells whether the face opened.
    cGlyphFace(const char* path, float pixels);
    ~cGlyphFace();
    cGlyphFace(const cGlyphFace&) = delete;
    cGlyphFace& operator=(const cGlyphFace&) = delete;

    bool Ok() const { return m_pFace != nullptr; }
    // Rendered anti-aliased, the pen moved right by subpixel (0 to 1).
    tGlyphBitmap Render(char32_t code, float subpixel = 0.0f) const;
    float Ascender() const;
    float TextWidth(const std::string& text) const;

private:
    void* m_pLibrary = nullptr;
    void* m_pFace = nullptr;
};

} // namespace mkcontent
