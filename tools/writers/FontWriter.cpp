#include "tools/writers/FontWriter.h"

#include "tools/writers/Bytes.h"

namespace tools {

std::string FontFile(const tFontPlan& plan)
{
    std::string out = "SFNT";
    out += plan.shader;
    out += '\0';
    for (uint32_t value : { plan.cellWidth, plan.cellHeight, plan.spaceWidth, plan.spacing, plan.lineSpacing,
                            plan.textureWidth, plan.textureHeight })
        PutLe32(out, value);
    for (const tFontGlyph& glyph : plan.glyphs) {
        out += char(glyph.code);
        PutLe16(out, glyph.u);
        PutLe16(out, glyph.v);
        out += char(glyph.left);
        out += char(glyph.advance);
    }
    return out;
}

} // namespace tools
