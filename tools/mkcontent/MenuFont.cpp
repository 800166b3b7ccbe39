#include "tools/mkcontent/MenuFont.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/texture/Texture.h"
#include "game/base/core/FontMod.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"

namespace mkcontent {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 10;
constexpr int kCellsPerRow = 32;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphRows = 7;
constexpr int kAdvance = 6;
constexpr int kInkColumn = 1;
constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00FFFFFFu;

// Codes 33 to 127, each seven rows of five pixels, '#' inked.
const char* const kGlyphs[95] = {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",  // !
    ".#.#. .#.#. .#.#. ..... ..... ..... .....",  // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",  // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",  // $
    "##... ##..# ...#. ..#.. .#... #..## ...##",  // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",  // &
    "..#.. ..#.. .#... ..... ..... ..... .....",  // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",  // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. .....",  // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",  // +
    "..... ..... ..... ..... .##.. ..#.. .#...",  // ,
    "..... ..... ..... ##### ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##..",  // .
    "..... ....# ...#. ..#.. .#... #.... .....",  // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",  // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###.",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",  // 4
    "##### #.... ####. ....# ....# #...# .###.",  // 5
    "..##. .#... #.... ####. #...# #...# .###.",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",  // 7
    ".###. #...# #...# .###. #...# #...# .###.",  // 8
    ".###. #...# #...# .#### ....# ...#. .##..",  // 9
    "..... .##.. .##.. ..... .##.. .##.. .....",  // :
    "..... .##.. .##.. ..... .##.. ..#.. .#...",  // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",  // <
    "..... ..... ##### ..... ##### ..... .....",  // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",  // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",  // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###.",  // @
    ".###. #...# #...# #...# ##### #...# #...#",  // A
    "####. #...# #...# ####. #...# #...# ####.",  // B
    ".###. #...# #.... #.... #.... #...# .###.",  // C
    "###.. #..#. #...# #...# #...# #..#. ###..",  // D
    "##### #.... #.... ####. #.... #.... #####",  // E
    "##### #.... #.... ####. #.... #.... #....",  // F
    ".###. #...# #.... #.### #...# #...# .####",  // G
    "#...# #...# #...# ##### #...# #...# #...#",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",  // K
    "#.... #.... #.... #.... #.... #.... #####",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",  // N
    ".###. #...# #...# #...# #...# #...# .###.",  // O
    "####. #...# #...# ####. #.... #.... #....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",  // R
    ".#### #.... #.... .###. ....# ....# ####.",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // T
    "#...# #...# #...# #...# #...# #...# .###.",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",  // X
    "#...# #...# #...# .#.#. ..#.. ..#.. ..#..",  // Y
    "##### ....# ...#. ..#.. .#... #.... #####",  // Z
    ".###. .#... .#... .#... .#... .#... .###.",  // [
    "..... #.... .#... ..#.. ...#. ....# .....",  // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",  // ]
    "..#.. .#.#. #...# ..... ..... ..... .....",  // ^
    "..... ..... ..... ..... ..... ..... #####",  // _
    ".#... ..#.. ...#. ..... ..... ..... .....",  // `
    "..... ..... .###. ....# .#### #...# .####",  // a
    "#.... #.... #.##. ##..# #...# #...# ####.",  // b
    "..... ..... .###. #.... #.... #...# .###.",  // c
    "....# ....# .##.# #..## #...# #...# .####",  // d
    "..... ..... .###. #...# ##### #.... .###.",  // e
    "..##. .#..# .#... ###.. .#... .#... .#...",  // f
    "..... .#### #...# #...# .#### ....# .###.",  // g
    "#.... #.... #.##. ##..# #...# #...# #...#",  // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",  // i
    "...#. ..... ..##. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#.",  // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // l
    "..... ..... ##.#. #.#.# #.#.# #...# #...#",  // m
    "..... ..... #.##. ##..# #...# #...# #...#",  // n
    "..... ..... .###. #...# #...# #...# .###.",  // o
    "..... ..... ####. #...# ####. #.... #....",  // p
    "..... ..... .##.# #..## .#### ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #....",  // r
    "..... ..... .###. #.... .###. ....# ####.",  // s
    ".#... .#... ###.. .#... .#... .#..# ..##.",  // t
    "..... ..... #...# #...# #...# #..## .##.#",  // u
    "..... ..... #...# #...# #...# .#.#. ..#..",  // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#.",  // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...#",  // x
    "..... ..... #...# #...# .#### ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... #####",  // z
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",  // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // |
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",  // }
    "..... ..... .#... #.#.# ...#. ..... .....",  // ~
    "#.#.# .#.#. #.#.# .#.#. #.#.# .#.#. #.#.#",  // DEL
};

void ReadMenuFont(cVerify& verify, const std::string& path)
{
    cFontMod font;
    const int loaded = font.Load(GameSpelling(GameName(path)).c_str());
    if (loaded != 1) {
        verify.Fault(path, "cFontMod::Load answers " + std::to_string(loaded));
        return;
    }
    if (font.GetIconShader() == -1)
        verify.Fault(path, "the icon shader MenuSh does not load");
    const tools::tFontFile plan = MenuFontPlan();
    if (font.GetCellWidth() != float(plan.cellWidth) || font.GetCellHeight() != float(plan.cellHeight)
        || font.GetSpaceWidth() != float(plan.spaceWidth) || font.GetTextureWidth() != int(plan.textureWidth)
        || font.GetTextureHeight() != int(plan.textureHeight))
        verify.Fault(path, "loads another header than it was made with");
    for (const tools::tFontGlyph& glyph : plan.glyphs) {
        const tFontModChar& entry = font.GetCharEntry(glyph.code);
        if (entry.m_wU != glyph.x || entry.m_wV != glyph.y || entry.m_byLeft != glyph.left
            || entry.m_byAdvance != glyph.width)
            verify.Fault(path, "the glyph of code " + std::to_string(glyph.code) + " loads otherwise");
    }
}

void ReadMenuFontAtlas(cVerify& verify, const std::string& path)
{
    int width = 0, height = 0;
    uint32_t* pixels = cTexture::LoadTga(GameSpelling(GameName(path)).c_str(), &width, &height);
    if (!pixels) {
        verify.Fault(path, "cTexture::LoadTga does not load it");
        return;
    }
    const std::vector<uint32_t> made = MenuFontAtlas();
    if (width != kMenuFontAtlasWidth || height != kMenuFontAtlasHeight)
        verify.Fault(path, "loads as " + std::to_string(width) + "x" + std::to_string(height));
    else if (!std::equal(made.begin(), made.end(), pixels))
        verify.Fault(path, "loads other pixels than it was made from");
    cDebugSystem::SafeFree(pixels);
}

} // namespace

tools::tFontFile MenuFontPlan()
{
    tools::tFontFile plan;
    plan.shader = "FontMod";
    plan.cellWidth = kCellWidth;
    plan.cellHeight = kCellHeight;
    plan.spaceWidth = kAdvance;
    plan.spacing = 0;
    plan.lineSpacing = 2;
    plan.textureWidth = kMenuFontAtlasWidth;
    plan.textureHeight = kMenuFontAtlasHeight;
    // The glyph's ink starts a column into its cell, so that a scaled glyph, filtered,
    // takes nothing of its neighbour's first column; its left offset puts it back in place.
    for (int k = 0; k < 95; ++k)
        plan.glyphs.push_back({ uint8_t(33 + k), uint16_t(k % kCellsPerRow * kCellWidth),
                                uint16_t(k / kCellsPerRow * kCellHeight), kInkColumn, uint8_t(kAdvance) });
    return plan;
}

std::vector<uint32_t> MenuFontAtlas()
{
    std::vector<uint32_t> image(size_t(kMenuFontAtlasWidth) * kMenuFontAtlasHeight, kClear);
    for (int k = 0; k < 95; ++k) {
        const int x0 = k % kCellsPerRow * kCellWidth + kInkColumn, y0 = k / kCellsPerRow * kCellHeight + 1;
        // Rows of five characters and a separator each.
        for (int row = 0; row < kGlyphRows; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if (kGlyphs[k][row * (kGlyphWidth + 1) + column] == '#')
                    image[size_t(y0 + row) * kMenuFontAtlasWidth + size_t(x0 + column)] = kInk;
    }
    return image;
}

bool WriteMenuFont(cContentTree& tree)
{
    bool written = tree.Write(kMenuFontFile, tools::Font(MenuFontPlan(), true));
    cScratchDir scratch;
    const std::string file = (scratch.Path() / "atlas.tga").string();
    const std::vector<uint32_t> atlas = MenuFontAtlas();
    cTexture::SaveTga(file.c_str(), kMenuFontAtlasWidth, kMenuFontAtlasHeight, atlas.data());
    bool read = false;
    const std::string bytes = ReadBytes(file, &read);
    if (read && !bytes.empty())
        written = tree.Write(kMenuFontAtlas, bytes) && written;
    else
        written = tree.Fail(std::string(kMenuFontAtlas) + ": cTexture::SaveTga wrote no file");
    return written;
}

std::vector<tReader> MenuFontReaders()
{
    return { { kMenuFontAtlas, ReadMenuFontAtlas }, { kMenuFontFile, ReadMenuFont } };
}

} // namespace mkcontent
