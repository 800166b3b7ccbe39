// Font files: the engine's font reads the file through the file manager, then
// measures, breaks and prints a text of every code as the console and the HUD do.
// With TOLVAR_FUZZ_SEEDS set, a well-formed font is written there first.

#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/render/Font.h"

namespace {

// Shader loads always succeed: the glyphs' table is what is read here.
int LoadShader(const char*)
{
    return 1;
}
void ReleaseShader(int) {}
const tFontShaderHooks kHooks = { LoadShader, ReleaseShader };

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// 8 x 10 cells on a 128 x 64 texture, every printable code.
std::string Seed()
{
    std::string out = "SFNT";
    out += std::string("Glyphs", 7);
    for (uint32_t v : { 8u, 10u, 4u, 1u, 2u, 128u, 64u })
        Put32(out, v);
    for (int code = 33; code <= 127; ++code) {
        out.push_back(char(code));
        const uint16_t x = uint16_t((code - 33) % 16 * 8), y = uint16_t((code - 33) / 16 * 10);
        out += { char(x & 0xFF), char(x >> 8), char(y & 0xFF), char(y >> 8), char(1), char(7) };
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::WriteScratch("font.fnt", nullptr, 0);
    fuzz::HomeOnScratch();
    cFont::SetShaderHooks(&kHooks);
    if (const char* seeds = std::getenv("TOLVAR_FUZZ_SEEDS")) {
        const std::string seed = Seed();
        std::ofstream(std::string(seeds) + "/font", std::ios::binary).write(seed.data(), std::streamsize(seed.size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratch("font.fnt", data, size);
    fuzz::Load([&] {
        cFont font;
        if (!font.Load("font.fnt"))
            return;
        std::string text;
        for (int code = 1; code < 256; ++code)
            text.push_back(char(code));
        float sum = font.GetTextWidth(text.c_str()) + font.GetCharWidthA('W');
        int count = 0;
        sum += font.Check(text.c_str(), 100.0f, count) ? 1.0f : float(count);
        font.Print(0.0f, 0.0f, text.c_str());
        fuzz::Keep(sum);
    });
    return 0;
}
