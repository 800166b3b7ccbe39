#pragma once
// A font of the test's own on disk, served through a file manager and a shader
// manager that hand it out as the game's would, and the glyphs a renderer drew
// read back into texts.
// - The grid font has every character from 33 to 127 in cells of the given size,
//   sixteen a row, each advancing its cell width; the space advances
//   half a cell.
// - The shaders answer kGlyphShader for the names they hold ("Glyphs" at first), -1 for
//   any other, and note each release.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/render/Font.h"
#include "engine/shader/ShaderManager.h"
#include "support/Files.h"
#include "support/RecordingRender.h"
#include "tools/writers/FontWriter.h"

namespace test {

constexpr int kGlyphShader = 9;

class cGlyphShaders : public cShaderManager
{
public:
    int LoadShader(const char* name) override
    {
        m_Loads.push_back(std::string(name) + " " + std::to_string(GetBatchDepth()));
        for (const std::string& known : m_Names)
            if (known == name)
                return kGlyphShader;
        return -1;
    }
    void DeleteShader(int index) override { m_Released.push_back(index); }

    std::vector<std::string> m_Names = { "Glyphs" };
    std::vector<std::string> m_Loads;
    std::vector<int> m_Released;
};

inline tools::tFontFile GridFont(uint32_t cellWidth, uint32_t cellHeight)
{
    tools::tFontFile font;
    font.shader = "Glyphs";
    font.cellWidth = cellWidth;
    font.cellHeight = cellHeight;
    font.spaceWidth = cellWidth / 2;
    font.spacing = 1;
    font.lineSpacing = 2;
    font.textureWidth = int32_t(16 * cellWidth);
    font.textureHeight = int32_t(6 * cellHeight);
    for (int code = 33; code <= 127; ++code)
        font.glyphs.push_back({ uint8_t(code), uint16_t((code - 32) % 16 * cellWidth),
                                uint16_t((code - 32) / 16 * cellHeight), 0, uint8_t(cellWidth) });
    return font;
}

// A game directory holding font files, with a file manager and shader manager on it
// for the scope.
class cFontHome
{
public:
    cFontHome() : m_pPreviousFiles(g_pFileManager), m_pPreviousShaders(g_pShaderManager)
    {
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Dir.Path().string() + "/").c_str(), 0);
        g_pShaderManager = &m_Shaders;
    }
    ~cFontHome()
    {
        delete g_pFileManager;
        g_pFileManager = m_pPreviousFiles;
        g_pShaderManager = m_pPreviousShaders;
    }
    cFontHome(const cFontHome&) = delete;
    cFontHome& operator=(const cFontHome&) = delete;

    void Put(const std::string& name, const std::string& bytes) { WriteFile(m_Dir / name, bytes); }
    void Put(const std::string& name, const tools::tFontFile& font) { Put(name, tools::Font(font)); }

    cGlyphShaders m_Shaders;

private:
    cTempDir m_Dir;
    cFileManager* m_pPreviousFiles;
    cShaderManager* m_pPreviousShaders;
};

// A run of glyphs drawn one after the other on one line in one colour, read back from the
// quads of the font's shader by their texture rectangles: the pen of its first character and
// its text, where a gap of a space's advance reads as a space.
struct tGlyphRun
{
    float x, y;
    uint32_t colour;
    std::string text;
};

inline std::vector<tGlyphRun> GlyphRuns(const std::vector<tDrawn2D>& quads, const cFont& font)
{
    std::vector<tGlyphRun> runs;
    const float space = (font.m_fSpaceWidth + font.m_fSpacingX) * font.m_fScaleX;
    const float u = float(font.GetTextureWidth() - 1), v = float(font.GetTextureHeight() - 1);
    float next = 0.0f;
    for (const tDrawn2D& quad : quads) {
        if (quad.m_nShader != font.GetShader())
            continue;
        int code = cFont::kFirstChar;
        for (int c = cFont::kFirstChar; c <= cFont::kLastChar; ++c) {
            const cFont::tChar& entry = font.GetChar(c);
            if (entry.m_byWidth && std::fabs(float(entry.m_wX) / u - quad.m_aMapping[0]) < 1e-4f
                && std::fabs(float(entry.m_wY) / v - quad.m_aMapping[1]) < 1e-4f)
                code = c;
        }
        const cFont::tChar& entry = font.GetChar(code);
        const float x = quad.m_aRect[0] + float(entry.m_byLeft) * font.m_fScaleX, y = quad.m_aRect[1];
        const float advance = (float(entry.m_byWidth) + font.m_fSpacingX) * font.m_fScaleX;
        bool joined = false;
        if (!runs.empty() && std::fabs(runs.back().y - y) < 1e-3f && runs.back().colour == quad.m_dwColour) {
            std::string gap;
            for (float at = next; at <= x + 1e-3f && !joined && gap.size() < 64; at += space, gap += ' ')
                if (std::fabs(at - x) < 1e-3f) {
                    runs.back().text += gap + char(code);
                    joined = true;
                }
        }
        if (!joined)
            runs.push_back({ x, y, quad.m_dwColour, std::string(1, char(code)) });
        next = x + advance;
    }
    return runs;
}

} // namespace test
