// The water passes on a recording device: the deferred refraction and its one
// copy, the tint's range, the fog vector, the near-plane split, the fixed path
// and what a shader of two textures draws.

#include "engine/renderdx/water/PertRRDX.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/water/WaterPassFixture.h"
#include "platform/gfx/GfxProgram.h"
#include "support/FakeGfx.h"
#include "support/LogCapture.h"

namespace {

namespace pg = platform::gfx;
using test::water::Quad;

bool Starts(const std::string& line, const std::string& prefix)
{
    // rfind with start position 0 can only match at index 0, so this tests the prefix without
    // scanning the rest of the line.
    return line.rfind(prefix, 0) == 0;
}

// Lines from the first that starts with the prefix on; all of them when none does.
std::vector<std::string> From(const std::vector<std::string>& calls, const std::string& prefix)
{
    for (size_t i = 0; i < calls.size(); ++i)
        if (Starts(calls[i], prefix))
            return std::vector<std::string>(calls.begin() + long(i), calls.end());
    // No match gives an empty list, so a test can detect a missing call with empty(), and
    // CountStarting on it gives 0.
    return {};
}

// The prefix decides what is counted: "DrawIndexedPrimitive(" with its parenthesis leaves out
// "DrawIndexedPrimitiveUP(", while "SetVertexShaderConstant" without one matches whatever
// arguments follow.
int CountStarting(const std::vector<std::string>& calls, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : calls)
        n += Starts(line, prefix);
    return n;
}

// Fixture with a recording device, a two-quad water world and a script of parameters. The members
// are built in declaration order and destroyed in reverse, so the fake system exists before the
// world and outlives it.
class PertRRDXPasses : public testing::Test
{
protected:
    void SetUp() override
    {
        // The adapter's capabilities are filled in before the world opens, so what reads them on
        // opening finds shader version 1.1 and projected textures.
        pg::tGfxCaps& caps = m_System.Fake().m_Adapters[0].m_Caps;
        caps.VertexShaderVersion = pg::D3DVS_VERSION(1, 1);
        caps.PixelShaderVersion = pg::D3DPS_VERSION(1, 1);
        caps.MaxPixelShaderValue = 1.0f;
        caps.TextureCaps |= pg::D3DPTEXTURECAPS_PROJECTED;
        ASSERT_TRUE(m_World.Open(64, 64));
        m_World.Make();
        // Two quads on bones 0 and 1, both in front of the camera.
        // Bone 1's quad slants from depth 0 to 2 of its space, so that a near plane through it cuts it.
        test::water::tStreamMesh slanted = Quad(1, -1, -1, 1, 1);
        // Vertices 2 and 3 move to depth 2 while 0 and 1 stay at 0. With the bone at depth 5 the
        // quad spans 5 to 7.
        slanted.m_Vertices[2].m_afPos[2] = slanted.m_Vertices[3].m_afPos[2] = 2.0f;
        ASSERT_TRUE(m_World.Load(2, { Quad(0, -1, -1, 1, 1), slanted }));
        m_World.SetBoneTranslation(0, 0, 0, 5);
        m_World.SetBoneTranslation(1, 0, 0, 5);
        // A bit mask by bone: 3 shows bones 0 and 1, 1 shows bone 0 alone.
        m_World.SetVisible(3);
        // Drops what opening and loading recorded, so the tests count only their own calls.
        Device().ClearCalls();
    }
    pg::RecordingDevice& Device() { return *m_System.Fake().m_pLastDevice; }
    cPertRRDX& Water() { return *m_World.m_pWater; }
    void Draw(void (cPertRRDX::*variant)(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                         const float*))
    {
        (Water().*variant)(m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param, nullptr);
    }

    test::gfx::cSystemScope m_System;
    test::cLogCapture m_Log;
    test::water::cWaterWorld m_World;
    test::water::cWaterScript m_Script;
};

// Both refraction variants run through three calls: deferred, copying, reusing. The pending flag
// links the first two, and since the second clears it, the next variant starts from the same
// state.
TEST_F(PertRRDXPasses, ADeferredRefractionClearsAlphaAndTheNextCallCopiesTheScreenOnce)
{
    for (auto variant : { &cPertRRDX::ProcessRefractionReflection, &cPertRRDX::ProcessRefractionNoReflection }) {
        m_World.SetRefractionRequest(1);
        Device().ClearCalls();
        Draw(variant);
        // Only the alpha clearing: alpha-only writes around the visible meshes' draws.
        const std::vector<std::string>& first = Device().GetCalls();
        // 168 is D3DRS_COLORWRITEENABLE: 8 lets only alpha through and 15 restores all four
        // channels. Because the list runs to the end of the recording, back() also proves that the
        // restore is the very last call.
        const std::vector<std::string> writes = From(first, "SetRenderState(168, ");
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), "SetRenderState(168, 8)");
        EXPECT_EQ(writes.back(), "SetRenderState(168, 15)");
        EXPECT_EQ(CountStarting(writes, "DrawIndexedPrimitive(4, "), 2);
        // Without constants, a copy or a fan, the two draws above can only be the alpha clearing
        // and not a water pass.
        EXPECT_EQ(CountStarting(first, "SetVertexShaderConstant"), 0);
        EXPECT_EQ(CountStarting(first, "SetPixelShaderConstant"), 0);
        EXPECT_EQ(CountStarting(first, "CopyRects"), 0);
        EXPECT_EQ(CountStarting(first, "DrawPrimitiveUP"), 0);
        EXPECT_EQ(Water().m_bRefractionCopyPending, 1);

        // The next call copies the screen, then draws the copy into the refraction texture
        // before any pass.
        m_World.SetRefractionRequest(0);
        Device().ClearCalls();
        Draw(variant);
        const std::vector<std::string>& second = Device().GetCalls();
        EXPECT_EQ(CountStarting(second, "CopyRects("), 1);
        // A triangle fan of two triangles with 24-byte vertices, the full quad that carries the
        // copy.
        EXPECT_EQ(CountStarting(second, "DrawPrimitiveUP(6, 2, 24)"), 1);
        const std::vector<std::string> copy = From(second, "CopyRects(");
        const std::vector<std::string> fan = From(copy, "DrawPrimitiveUP(6, 2, 24)");
        // Both lists are tails of the same recording, so the longer one starts earlier.
        EXPECT_GT(copy.size(), fan.size()) << "the copy comes before the fan";
        // Guards the index below: with 50 calls and a tail of 30, it reads call 19, the one just
        // before the fan. Equal sizes would make the unsigned subtraction wrap.
        ASSERT_GT(second.size(), fan.size());
        const std::string& into = second[second.size() - fan.size() - 1];
        EXPECT_TRUE(Starts(into, "SetRenderTarget(") && into.find(", null)") != std::string::npos)
            << "the fan draws into the refraction surface alone: " << into;
        // If the tail holds as many indexed draws as the whole recording, none came before the
        // fan. The check for more than 0 keeps two empty counts from passing as equal.
        EXPECT_EQ(CountStarting(fan, "DrawIndexedPrimitive("), CountStarting(second, "DrawIndexedPrimitive("))
            << "every pass after the fan";
        EXPECT_GT(CountStarting(fan, "DrawIndexedPrimitive("), 0);
        EXPECT_EQ(Water().m_bRefractionCopyPending, 0);

        // A third call reuses the copy.
        Device().ClearCalls();
        Draw(variant);
        EXPECT_EQ(CountStarting(Device().GetCalls(), "CopyRects("), 0);
        EXPECT_EQ(CountStarting(Device().GetCalls(), "DrawPrimitiveUP"), 0);
    }
}

TEST_F(PertRRDXPasses, ADeferredRequestDrawsVariantsWithoutRefractionInFull)
{
    // The request is set, yet a variant that reads no refraction has nothing to wait for: it draws
    // its layers at once and leaves no copy pending.
    m_World.SetRefractionRequest(1);
    Draw(&cPertRRDX::ProcessNoRefractionReflection);
    // Two meshes, base and reflection layers.
    EXPECT_EQ(CountStarting(Device().GetCalls(), "DrawIndexedPrimitive("), 4);
    EXPECT_EQ(Water().m_bRefractionCopyPending, 0);
}

TEST_F(PertRRDXPasses, TheTintOpacityKeepsBothWeightsInThePixelRange)
{
    // The expected values are w held between 1 - max and 1, so that neither w nor 1 - w exceeds
    // max. With max 8, w = -10 becomes -7, whose counterpart 1 + 7 is exactly 8; with max 1 the
    // range shrinks to 0 to 1.
    const struct
    {
        float max, w, expected;
    } cases[] = {
        { 1, -0.33f, 0 }, { 1, 0, 0 }, { 1, 0.5f, 0.5f }, { 1, 2, 1 }, { 8, -0.33f, -0.33f }, { 8, -10, -7 },
    };
    const tPertRRConstants constants = {};
    for (const auto& c : cases) {
        // Overwrites the limit of 1.0 that the fixture's capabilities gave, so wider pixel ranges
        // can be tried on the same device.
        Water().m_fMaxPixelShaderValue = c.max;
        m_Script.SetFunction(23, c.w);
        Device().ClearCalls();
        Water().SetReflectiveStates(constants, m_Script.Params());
        Water().SetEnvStates(constants, m_Script.Params());
        char line[96];
        // The comparison is by text, so the number has to print just as the device records it; %g
        // gives "0" and "-0.33". The count of 2 is one upload from each of the two layers.
        snprintf(line, sizeof(line), "SetPixelShaderConstant(0, [1 1 1 %g], 1)", double(c.expected));
        EXPECT_EQ(Device().CountCalls(line), 2) << "m " << c.max << ", w " << c.w;
    }
}

TEST_F(PertRRDXPasses, TheFogVectorStaysFiniteWhenStartMeetsEnd)
{
    // The vector holds scale and offset of a linear fade. From 10 to 30 it is -1/20 and 30/20,
    // giving 1 at depth 10 and 0 at 30. When both are 10 the span counts as 1, so scale -1 and
    // offset 11 fade out from 10 to 11 instead of dividing by zero.
    const struct
    {
        float start, end;
        const char* line;
    } cases[] = {
        { 10, 30, "SetVertexShaderConstant(13, [-0.05 1.5 0 1], 1)" },
        { 10, 10, "SetVertexShaderConstant(13, [-1 11 0 1], 1)" },
    };
    for (const auto& c : cases) {
        m_World.m_Render.EnableFog(0xFF808080, c.start, c.end);
        Device().ClearCalls();
        Draw(&cPertRRDX::ProcessNoRefractionReflection);
        // At least one, since more than one pass may upload the same vector.
        EXPECT_GE(Device().CountCalls(c.line), 1) << c.start << " to " << c.end;
    }
}

TEST_F(PertRRDXPasses, OnlyABoxReachingNearerThanTheNearPlaneIsClipped)
{
    cCamera camera;
    camera.SetZ(1.0f, 100.0f, 0.0f, 0.0f);
    m_World.m_Render.SetCamera(&camera);
    // The slanted quad's nearest edge lies exactly at the bone's depth, so depth is also the box's
    // nearest distance. At 1.0 it touches the near plane and still draws from the buffers; at
    // 0.999 it is clipped and drawn from memory.
    const struct
    {
        float depth;
        int fromBuffers, fromMemory;
    } cases[] = {
        { 1.0f, 2, 0 },     // the corner at the near distance
        { 0.999f, 0, 2 },   // one corner nearer
        { 5.0f, 2, 0 },
    };
    for (const auto& c : cases) {
        // Only bone 1 moves; mesh 0 stays at depth 5 as the unclipped one.
        m_World.SetBoneTranslation(1, 0, 0, c.depth);
        Device().ClearCalls();
        Draw(&cPertRRDX::ProcessNoRefractionReflection);
        // Base layer of both meshes, then the reflection layer of mesh 0 and mesh 1.
        const std::vector<std::string> reflection = From(From(Device().GetCalls(), "SetPixelShader(6)"), "SetVertexShader(");
        // Mesh 0 contributes the constant 1. Halving turns the table's 2 or 0 into mesh 1's single
        // draw, which shows up either here or in the UP count below.
        EXPECT_EQ(CountStarting(reflection, "DrawIndexedPrimitive("), 1 + c.fromBuffers / 2) << c.depth;
        EXPECT_EQ(CountStarting(reflection, "DrawIndexedPrimitiveUP("), c.fromMemory / 2) << c.depth;
    }
}

TEST_F(PertRRDXPasses, AMeshOfAHiddenBoneIsNeverDrawn)
{
    m_World.SetVisible(1);
    for (auto variant : { &cPertRRDX::ProcessRefractionReflection, &cPertRRDX::ProcessRefractionNoReflection,
                          &cPertRRDX::ProcessNoRefractionReflection, &cPertRRDX::ProcessNoRefractionNoReflection }) {
        m_World.SetRefractionRequest(0);
        Device().ClearCalls();
        Draw(variant);
        // The arguments are type, first vertex, vertex count, first index and triangle count. Mesh
        // 1 starts at vertex 4 and index 6, behind mesh 0's four vertices and six indices, so the
        // ranges tell the meshes apart.
        EXPECT_EQ(CountStarting(Device().GetCalls(), "DrawIndexedPrimitive(4, 4, 4, 6, 2)"), 0);
        EXPECT_EQ(CountStarting(Device().GetCalls(), "DrawIndexedPrimitive(4, 0, 4, 0, 2)"), 2);
    }
}

TEST_F(PertRRDXPasses, TheReflectiveLayerTakesDepthBlendAndFogFromTheScript)
{
    // Render states by number: 7 depth enable, 23 depth compare (8 is always), 14 depth write, 27
    // blending, 19 source blend, 34 fog colour. Writing without testing needs depth enabled with
    // an always-passing compare, since disabling depth would stop the writes too. 4286611584 is
    // 0xFF808080, the scene's fog colour set below.
    const struct
    {
        const char* what;
        uint32_t source, dest, write, test, fog;
        std::vector<std::string> present, absent;
    } cases[] = {
        { "no depth at all", 4, 5, 0, 0, 255, { "SetRenderState(7, 0)" }, { "SetRenderState(23, ", "SetRenderState(14, " } },
        { "written, always passing", 4, 5, 1, 0, 255, { "SetRenderState(23, 8)", "SetRenderState(14, 1)" }, {} },
        { "one over zero", 1, 0, 0, 1, 255, { "SetRenderState(27, 0)" }, { "SetRenderState(19, " } },
        { "zero over one still blends", 0, 1, 0, 1, 255, { "SetRenderState(27, 1)", "SetRenderState(19, 1)" }, {} },
        { "the scene's fog colour", 4, 5, 0, 1, 255, { "SetRenderState(34, 4286611584)" }, {} },
        { "a fog colour of its own", 4, 5, 0, 1, 0, { "SetRenderState(34, 0)" }, {} },
    };
    m_World.m_Render.EnableFog(0xFF808080, 10, 30);
    const tPertRRConstants constants = {};
    for (const auto& c : cases) {
        m_Script.SetState(6, c.source);
        m_Script.SetState(7, c.dest);
        m_Script.SetState(9, c.write);
        m_Script.SetState(10, c.test);
        m_Script.SetState(8, c.fog);
        // Forgets the states of the previous case, so that a value the two share is still sent and
        // counted.
        ResetManagedStates();
        Device().ClearCalls();
        Water().SetReflectiveStates(constants, m_Script.Params());
        for (const std::string& line : c.present)
            EXPECT_EQ(CountStarting(Device().GetCalls(), line), 1) << c.what << ": " << line;
        for (const std::string& line : c.absent)
            EXPECT_EQ(CountStarting(Device().GetCalls(), line), 0) << c.what << ": " << line;
    }
    // The environment layer blends whatever the pair.
    m_Script.SetState(6, 1);
    // One over zero switched blending off for the reflective layer above; here the same pair must
    // leave it on.
    m_Script.SetState(7, 0);
    ResetManagedStates();
    Device().ClearCalls();
    Water().SetEnvStates(constants, m_Script.Params());
    EXPECT_EQ(Device().CountCalls("SetRenderState(27, 1)"), 1);
}

// The fixed path's texture factors and depth, with the shader capabilities masked.
TEST_F(PertRRDXPasses, TheFixedPathPacksItsFactorsAndLeavesDepthAloneWhenAsked)
{
    // Sends Process down the fixed path although the device reports shaders.
    Water().m_bShaders = 0;
    ResetManagedStates();
    Device().ClearCalls();
    Water().Process(m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param, nullptr);
    // 60 is D3DRS_TEXTUREFACTOR, packed as alpha, red, green, blue. An alpha of one half gives
    // 127.5, cut to 0x7F.
    EXPECT_EQ(Device().CountCalls("SetRenderState(60, 4294967295)"), 1) << "base factor 0xFFFFFFFF";
    EXPECT_EQ(Device().CountCalls("SetRenderState(60, 2147483647)"), 1) << "second factor 0x7FFFFFFF";
    EXPECT_EQ(CountStarting(Device().GetCalls(), "SetVertexShaderConstant"), 0);

    m_Script.SetFunction(5, 0.5f);
    m_Script.SetFunction(16, 2.0f);   // held to 255, not spilled into alpha
    m_Script.SetFunction(17, -1.0f);  // held to 0
    // States 4 and 5 are the base layer's depth switches; with both at 0, depth is disabled and
    // its compare and write states are not sent.
    m_Script.SetState(4, 0);
    m_Script.SetState(5, 0);
    ResetManagedStates();
    Device().ClearCalls();
    Water().ProcessFixed(0, m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param, nullptr);
    EXPECT_EQ(Device().CountCalls("SetRenderState(60, 4286578687)"), 1) << "red 127: 0xFF7FFFFF";
    EXPECT_EQ(Device().CountCalls("SetRenderState(60, 2147418367)"), 1) << "0x7FFF00FF";
    const std::vector<std::string>& calls = Device().GetCalls();
    const std::vector<std::string> second = From(calls, "DrawIndexedPrimitive(");
    // Only the calls before the first draw belong to the base layer's set-up. The second layer may
    // set depth states of its own, so the checks for absent states look at this part alone.
    const std::vector<std::string> base(calls.begin(), calls.end() - long(second.size()));
    EXPECT_EQ(Device().CountCalls("SetRenderState(7, 0)"), 1);
    EXPECT_EQ(CountStarting(base, "SetRenderState(23, "), 0) << "no depth compare";
    EXPECT_EQ(CountStarting(base, "SetRenderState(14, "), 0) << "no depth writes";
}

TEST_F(PertRRDXPasses, TheFixedPathLaysTheReflectionOverTheScreenOrTheEnvironmentByTheReflectionVector)
{
    Water().m_bShaders = 0;
    // Stage state 11 is the texture coordinate source: 131072 takes the camera-space position,
    // 196608 the camera-space reflection vector. State 24 is the transform flags: 259 is 256 + 3,
    // three coordinates with a projective divide, and 2 is two coordinates without one.
    const struct
    {
        int reflect;
        const char* index;
        const char* flags;
    } cases[] = {
        { 1, "SetTextureStageState(0, 11, 131072)", "SetTextureStageState(0, 24, 259)" },
        { 0, "SetTextureStageState(0, 11, 196608)", "SetTextureStageState(0, 24, 2)" },
    };
    for (const auto& c : cases) {
        ResetManagedStates();
        Device().ClearCalls();
        Water().ProcessFixed(c.reflect, m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param,
                             nullptr);
        EXPECT_EQ(Device().CountCalls(c.index), 1) << c.reflect;
        EXPECT_EQ(Device().CountCalls(c.flags), 1) << c.reflect;
        // Two meshes in two layers, whichever source the reflection has.
        EXPECT_EQ(CountStarting(Device().GetCalls(), "DrawIndexedPrimitive("), 4) << c.reflect;
    }
}

TEST_F(PertRRDXPasses, AShaderOfTwoTexturesDrawsThroughTheFixedPath)
{
    // Shaders stay enabled here, so the texture count alone must choose the path; the absence of
    // vertex shader constants shows which one was taken.
    test::water::cWaterScript twoTextures(2);
    m_World.SetRefractionRequest(0);
    for (auto variant : { &cPertRRDX::ProcessRefractionReflection, &cPertRRDX::ProcessRefractionNoReflection,
                          &cPertRRDX::ProcessNoRefractionReflection, &cPertRRDX::ProcessNoRefractionNoReflection }) {
        Device().ClearCalls();
        (Water().*variant)(m_World.m_pStream.get(), nullptr, twoTextures.Params(), &m_World.m_Param, nullptr);
        EXPECT_EQ(CountStarting(Device().GetCalls(), "SetVertexShaderConstant"), 0);
        EXPECT_EQ(CountStarting(Device().GetCalls(), "DrawIndexedPrimitive("), 4);
    }
}

} // namespace

// The level leaves out the bed under a water whose base layer covers it; the base's
// opacity is the alpha of its colour, function 4, whatever its blue (function 7).
TEST_F(PertRRDXPasses, TheWaterHidesItsBedWhenItsBaseLayerIsOpaque)
{
    // Opacity follows from the blend pair as well as from alpha: one over zero covers the bed even
    // at alpha 0.5, while refraction shows the bed even at alpha 1.
    const struct
    {
        const char* what;
        int refract;
        uint32_t source, dest;
        float alpha, blue;
        bool hides;
    } cases[] = {
        { "an opaque colour", 0, SHADER_SRCALPHA, SHADER_INVSRCALPHA, 1.0f, 0.5f, true },
        { "a translucent colour of full blue", 0, SHADER_SRCALPHA, SHADER_INVSRCALPHA, 0.5f, 1.0f, false },
        { "written without blending", 0, SHADER_ONE, SHADER_ZERO, 0.5f, 0.5f, true },
        { "refracted", 1, SHADER_SRCALPHA, SHADER_INVSRCALPHA, 1.0f, 1.0f, false },
    };
    // The setting is shared beyond this test, so its value is kept and put back after the loop.
    const int refract = rWaterRefract;
    for (const auto& c : cases) {
        rWaterRefract = c.refract;
        m_Script.SetState(2, c.source);
        m_Script.SetState(3, c.dest);
        m_Script.SetFunction(4, c.alpha);
        m_Script.SetFunction(7, c.blue);
        // Two frames shown, each drawing the water: the answer covers this frame and the last.
        m_World.SetRefractionRequest(0);
        // One frame would not do: the previous case's drawing would still count as the last frame
        // and could mix into this case's answer.
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_EQ(m_World.m_Render.BeginFrame(), 1);
            m_World.m_Render.EndFrame();
            ASSERT_EQ(m_World.m_Render.Flip(), 1);
            Water().Process(m_World.m_pStream.get(), nullptr, m_Script.Params(), &m_World.m_Param, nullptr);
        }
        EXPECT_EQ(Water().HidesWhatLiesBelow(), c.hides) << c.what;
    }
    rWaterRefract = refract;
}
