/*
 * Writes the font header and then the glyph records in the order given, without a glyph count or
 * any sorting.
 */
#include "tools/writers/FontWriter.h"

#include "tools/writers/Bytes.h"

namespace tools {

std::string Font(const tFontFile& font, bool wholeRecords)
{
    std::string out = "SFNT";
    out += font.shader;
    out += '\0';
    for (const uint32_t value : { font.cellWidth, font.cellHeight, font.spaceWidth, font.spacing, font.lineSpacing,
                                  uint32_t(font.textureWidth), uint32_t(font.textureHeight) })
        PutLe32(out, value);
    for (const tFontGlyph& glyph : font.glyphs) {
        out += char(glyph.code);
        // With wholeRecords off, code 32 takes one byte and code 65 takes seven, so a reader must
        // look at the code to find the next record.
        if (!wholeRecords && (glyph.code < 33 || glyph.code > 127))
            continue;
        PutLe16(out, glyph.x);
        PutLe16(out, glyph.y);
        out += char(glyph.left);
        out += char(glyph.width);
    }
    return out;
}

} // namespace tools
