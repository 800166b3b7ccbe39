// The geometry stream data: its stored block, the names it refuses, building from data items, drawing through a pipeline.

#include "engine/shader/rsd/RSDGeometry.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/MemFile.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "support/DataItemBuild.h"
#include "support/LogCapture.h"
#include "support/ShaderWorld.h"

namespace {

// The block holds the text with its terminator and is handed to the geometry; the tests do not
// free it.
char* Copy(const std::string& text)
{
    char* block = static_cast<char*>(cDebugSystem::SafeMalloc(text.size() + 1));
    memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

// Expects six floats in bounds for each name. The extra element in both allocations keeps the
// requested size above zero when a list is empty.
void SetBones(cRSDGeometry* geometry, const std::vector<std::string>& names, const std::vector<float>& bounds)
{
    geometry->m_nBones = int32_t(names.size());
    geometry->m_ppBoneNames = static_cast<char**>(cDebugSystem::SafeMalloc(sizeof(char*) * (names.size() + 1)));
    for (size_t i = 0; i < names.size(); i++)
        geometry->m_ppBoneNames[i] = Copy(names[i]);
    geometry->m_pBoneBounds = static_cast<float*>(cDebugSystem::SafeMalloc(sizeof(float) * (bounds.size() + 1)));
    memcpy(geometry->m_pBoneBounds, bounds.data(), sizeof(float) * bounds.size());
}

// Puts Save's own return value in reported, so a test can hold it against the number of bytes
// really written.
std::vector<uint8_t> Saved(cRSDGeometry* geometry, int* reported)
{
    cByteStream out;
    *reported = geometry->Save(&out);
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

bool LoadBytes(cRSDGeometry* geometry, const std::vector<uint8_t>& bytes)
{
    cMemFile file;
    file.Open(reinterpret_cast<const char*>(bytes.data()), int64_t(bytes.size()));
    return geometry->Load(&file);
}

// Writes the least significant byte first: 15 becomes 0F 00 00 00.
void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

TEST(RSDGeometry, SavesItsBlockAndLoadsItBack)
{
    {
        cRSDGeometry none;
        none.m_nFormat = 15;
        int reported = 0;
        const std::vector<uint8_t> bytes = Saved(&none, &reported);
        // Without bones the block is just the format and the bone count, 4 + 4 bytes.
        EXPECT_EQ(reported, 8);
        ASSERT_EQ(bytes.size(), 8u);
        cRSDGeometry back;
        ASSERT_TRUE(LoadBytes(&back, bytes));
        EXPECT_EQ(back.m_nFormat, 15u);
        EXPECT_EQ(back.m_nBones, 0);
        EXPECT_EQ(back.m_ppBoneNames, nullptr);
        EXPECT_EQ(back.m_pBoneBounds, nullptr);
    }
    // Odd floats: a negative zero, a denormal, a NaN with payload must come back bit for bit.
    std::vector<float> bounds = { -1.5f, 0.0f, 2.25f, 3.0f, 4.0f, 5.0f, -0.0f, 1e-40f, 7.0f, 8.0f, 9.5f, 10.0f };
    // The bits are copied in with memcpy so that no float conversion can touch the payload.
    uint32_t nanBits = 0x7FC01234;
    memcpy(&bounds[11], &nanBits, 4);
    // With its terminator this name takes 255 bytes, the largest length a single byte can hold.
    const std::string longName(254, 'x');
    cRSDGeometry two;
    two.m_nFormat = 15;
    SetBones(&two, { "a", longName }, bounds);
    int reported = 0;
    const std::vector<uint8_t> bytes = Saved(&two, &reported);
    // 8 bytes for format and count, 1 + 2 for "a", 1 + 255 for the long name, 2 * 24 for the
    // boxes: 8 + 3 + 256 + 48 = 315.
    EXPECT_EQ(reported, 315);
    ASSERT_EQ(bytes.size(), 315u);
    // The length byte counts the terminator, so "a" is stored as 2, 'a', 0 at offsets 8 to 10 and
    // the next length sits at 11.
    EXPECT_EQ(bytes[8], 0x02);
    EXPECT_EQ(bytes[11], 0xFF);
    cRSDGeometry back;
    ASSERT_TRUE(LoadBytes(&back, bytes));
    ASSERT_EQ(back.m_nBones, 2);
    EXPECT_STREQ(back.GetBoneName(0), "a");
    EXPECT_EQ(std::string(back.GetBoneName(1)), longName);
    // Compared as bytes, because as floats a NaN is unequal to itself and -0.0 equals 0.0.
    EXPECT_EQ(memcmp(back.m_pBoneBounds, bounds.data(), 12 * sizeof(float)), 0);
}

TEST(RSDGeometry, RefusesABlockSaveCannotHaveWritten)
{
    // Puts a valid format and the given bone count in front of the bytes under test.
    const auto block = [](uint32_t bones, std::vector<uint8_t> rest) {
        std::vector<uint8_t> bytes;
        Put32(bytes, 15);
        Put32(bytes, bones);
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return bytes;
    };
    std::vector<uint8_t> oneBox(24, 0);
    std::vector<uint8_t> good = { 2, 'a', 0 };
    good.insert(good.end(), oneBox.begin(), oneBox.end());
    std::vector<uint8_t> zeroLength = { 0 };
    zeroLength.insert(zeroLength.end(), oneBox.begin(), oneBox.end());
    std::vector<uint8_t> unterminated = { 2, 'a', 'b' };
    unterminated.insert(unterminated.end(), oneBox.begin(), oneBox.end());
    // The cut rows stop at different places: { 2, 'a', 0, 0, 0 } has a whole name but 2 of the
    // box's 24 bytes, { 9, 'a' } promises nine name bytes and has one, and the last row ends after
    // one byte of the four-byte count.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        { "one bone", block(1, good), true },
        { "a name of length 0", block(1, zeroLength), false },
        { "a name whose last byte is not 0", block(1, unterminated), false },
        { "a box cut short", block(1, { 2, 'a', 0, 0, 0 }), false },
        { "a name cut short", block(1, { 9, 'a' }), false },
        { "a negative bone count", block(0xFFFFFFFF, good), false },
        { "65 bones, past the visible-bone bits", block(65, good), false },
        { "no bone count", { 15, 0, 0, 0, 1 }, false },
    };
    for (const auto& c : cases) {
        cRSDGeometry geometry;
        EXPECT_EQ(LoadBytes(&geometry, c.bytes), c.loads) << c.what;
        if (!c.loads) {
            // A refused load must leave the geometry empty, so that no bone count remains without
            // names behind it.
            EXPECT_EQ(geometry.m_nBones, 0) << c.what;
            EXPECT_EQ(geometry.m_ppBoneNames, nullptr) << c.what;
        }
    }
}

TEST(RSDGeometry, KeepsEachBoneOnceInOrderOfFirstUse)
{
    cList<const char*> bones(16, 16);
    const char* names[] = { "hip", "Hip", "hip", "arm" };
    // Upper and lower case differ, so "Hip" gets its own place and the second "hip" adds nothing:
    // hip is 0, Hip 1, arm 2.
    for (const char* name : names)
        cRSDGeometry::Add2BoneList(name, &bones);
    ASSERT_EQ(bones.GetCount(), 3);
    // For const char* EXPECT_EQ compares addresses: the list holds the caller's pointer, so the
    // names have to outlive it.
    EXPECT_EQ(*bones.GetAt(0), names[0]);
    EXPECT_EQ(cRSDGeometry::GetBoneIndex("arm", &bones), 2);
    EXPECT_EQ(cRSDGeometry::GetBoneIndex("leg", &bones), -1);
}

namespace {

// A pipeline that notes what a draw handed it.
class cNotingPipeline : public cRenderPipeline
{
public:
    const char* GetClassName() const override { return "NotingPipe"; }
    // The test holds no pointer to the instance that is drawn with, so what arrives is kept in
    // static members. The draw data is read from g_pRender while the draw is still running.
    void Process(cRSD* geometry, const float* shaderParams, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                 const float* world) override
    {
        s_pGeometry = geometry;
        s_Data = g_pRender->GetPipelineDrawData();
        s_fWorld15 = world[15];
        ++s_nCalls;
    }
    static void* InstanceFunction() { return new cNotingPipeline; }

    static cRSD* s_pGeometry;
    static tPipelineDrawData s_Data;
    static float s_fWorld15;
    static int s_nCalls;
};
cRSD* cNotingPipeline::s_pGeometry = nullptr;
tPipelineDrawData cNotingPipeline::s_Data;
float cNotingPipeline::s_fWorld15 = 0.0f;
int cNotingPipeline::s_nCalls = 0;

// The name has to match the one the test's script passes to BeginPipeline.
const cRenderPipelineReplicator kNotingPipe = { "NotingPipe", &cNotingPipeline::InstanceFunction, nullptr };
// Registers the pipeline during static initialization, before any test runs. The comma expression
// turns the call into an initializer, and kNotingPipe stands above it so that it is ready by then.
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kNotingPipe), true);

} // namespace

TEST(RSDGeometry, DrawHandsTheBonesToThePipelineTyped)
{
    test::cShaderWorld world;
    ASSERT_TRUE(world.Run("function Pipe() BeginShader() BeginPipeline('NotingPipe') EndPipeline() EndShader() end\n"
                          "function Plain() BeginShader() BeginPass() EndPass() EndShader() end\n"));
    const int pipe = world.Shaders().LoadShader("Pipe");
    const int plain = world.Shaders().LoadShader("Plain");
    ASSERT_GE(pipe, 0);
    ASSERT_GE(plain, 0);
    // All zero, so that nothing taken from a bone matrix can pass for the 1 expected in the world
    // matrix below.
    const float bone[16] = {};
    const float* matrices[1] = { bone };
    const float* invBind[1] = { bone };
    const uint32_t visible[2] = { 1, 0 };
    cRSDGeometry geometry;
    cNotingPipeline::s_nCalls = 0;
    // A shader with passes but no pipeline must not reach Process.
    geometry.Draw(plain, matrices, invBind, visible);
    EXPECT_EQ(cNotingPipeline::s_nCalls, 0);
    geometry.Draw(pipe, matrices, invBind, visible);
    ASSERT_EQ(cNotingPipeline::s_nCalls, 1);
    EXPECT_EQ(cNotingPipeline::s_pGeometry, &geometry);
    // These compare addresses: the arrays arrive as they were passed in, not as copies. Since
    // matrices and invBind are separate arrays, handing over one for the other would show.
    EXPECT_EQ(cNotingPipeline::s_Data.m_ppBoneMatrices, matrices);
    EXPECT_EQ(cNotingPipeline::s_Data.m_ppBoneInvBind, invBind);
    EXPECT_EQ(cNotingPipeline::s_Data.m_pBoneVisible, visible);
    EXPECT_EQ(cNotingPipeline::s_fWorld15, 1.0f);
}
