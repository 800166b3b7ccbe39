// The built-in program record and the declarations the device takes.

#include "platform/gfx/GfxProgram.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

namespace pg = platform::gfx;

} // namespace

// Offsets are running sums of the element sizes and the stride is their total. Three floats take
// 12 bytes, so float3, float3, float2 start at 0, 12 and 24 and end at 32; with a float4 first
// they start at 0, 16 and 28 and end at 36.
TEST(GfxProgram, ADeclarationGivesItsRegistersOffsetsAndStride)
{
    const struct
    {
        const char* what;
        std::vector<uint32_t> tokens;
        bool taken;
        uint32_t stride;
        std::vector<uint32_t> offsets;
    } cases[] = {
        { "float3, float3, float2",
          { pg::D3DVSD_STREAM(0), pg::D3DVSD_REG(0, pg::D3DVSDT_FLOAT3), pg::D3DVSD_REG(1, pg::D3DVSDT_FLOAT3),
            pg::D3DVSD_REG(2, pg::D3DVSDT_FLOAT2), pg::D3DVSD_END() },
          true, 32, { 0, 12, 24 } },
        { "float4 first",
          { pg::D3DVSD_STREAM(0), pg::D3DVSD_REG(0, pg::D3DVSDT_FLOAT4), pg::D3DVSD_REG(1, pg::D3DVSDT_FLOAT3),
            pg::D3DVSD_REG(2, pg::D3DVSDT_FLOAT2), pg::D3DVSD_END() },
          true, 36, { 0, 16, 28 } },
        { "a second stream", { pg::D3DVSD_STREAM(1), pg::D3DVSD_REG(0, pg::D3DVSDT_FLOAT3), pg::D3DVSD_END() }, false, 0, {} },
        { "a register past 15", { pg::D3DVSD_STREAM(0), pg::D3DVSD_REG(16, pg::D3DVSDT_FLOAT3), pg::D3DVSD_END() }, false, 0, {} },
        { "a colour type", { pg::D3DVSD_STREAM(0), pg::D3DVSD_REG(0, 4), pg::D3DVSD_END() }, false, 0, {} },
        { "no end within 18 tokens", std::vector<uint32_t>(18, pg::D3DVSD_REG(0, pg::D3DVSDT_FLOAT1)), false, 0, {} },
    };
    for (const auto& c : cases) {
        pg::tGfxDeclElement elements[16];
        // No row expects 99, so an output the parser leaves unwritten fails a taken row.
        uint32_t count = 99, stride = 99;
        EXPECT_EQ(pg::ParseDeclaration(c.tokens.data(), elements, 16, &count, &stride), c.taken) << c.what;
        // A refused declaration is judged by its result alone; its outputs are not looked at.
        if (!c.taken)
            continue;
        EXPECT_EQ(stride, c.stride) << c.what;
        ASSERT_EQ(count, c.offsets.size()) << c.what;
        for (uint32_t i = 0; i < count; ++i) {
            // The taken rows declare registers 0, 1 and 2 in that order, so an element's index is
            // also its register.
            EXPECT_EQ(elements[i].m_dwRegister, i) << c.what;
            EXPECT_EQ(elements[i].m_dwOffset, c.offsets[i]) << c.what;
        }
    }
}

TEST(GfxProgram, OnlyATaggedRecordOfItsOwnSizeIsABuiltIn)
{
    const pg::tGfxBuiltinProgram program = { pg::kBuiltinProgramTag, "Test", "void VertexMain() {}" };
    // The answer is the caller's own record, not a copy, so the record must outlive its use.
    EXPECT_EQ(pg::BuiltinProgramOf(&program, sizeof(program)), &program);
    // The tag is right here; one byte less in the size is enough for a refusal.
    EXPECT_EQ(pg::BuiltinProgramOf(&program, sizeof(program) - 1), nullptr);
    EXPECT_EQ(pg::BuiltinProgramOf(nullptr, sizeof(program)), nullptr);
    const pg::tGfxBuiltinProgram untagged = { 0x12345678, "Test", "" };
    EXPECT_EQ(pg::BuiltinProgramOf(&untagged, sizeof(untagged)), nullptr);
    // The tag and size both match, but a record without a name is refused too.
    const pg::tGfxBuiltinProgram nameless = { pg::kBuiltinProgramTag, nullptr, "" };
    EXPECT_EQ(pg::BuiltinProgramOf(&nameless, sizeof(nameless)), nullptr);
}
