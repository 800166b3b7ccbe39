// The device's water pipeline on a recording device: what it makes, what it reports,
// which variant it picks, its reflection target and what a reset does to it.

#include "engine/renderdx/water/PertRRDX.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/renderdx/post/DofDX.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "platform/gfx/GfxProgram.h"
#include "support/DeviceConfig.h"
#include "support/FakeGfx.h"
#include "support/LogCapture.h"
#include "support/ShaderWorld.h"

namespace {

namespace pg = platform::gfx;

// The calls of the log that start with one of the prefixes, in order.
std::vector<std::string> CallsStarting(const std::vector<std::string>& calls, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> out;
    // The outer loop runs over the calls, so the result keeps the log's order whatever the order
    // of the prefixes. A call that starts with two of the prefixes would be pushed twice, so
    // callers pass prefixes that do not overlap.
    for (const std::string& call : calls)
        for (const std::string& prefix : prefixes)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
    return out;
}

// Script states as a water shader holds them: reflection and refraction on unless told.
struct cWaterScript
{
    // Fills the states from the pipeline's defaults and then overwrites state 0 (reflection) and
    // state 1 (refraction). No functions are allocated here, so a test that runs the wave has to
    // allocate them itself.
    explicit cWaterScript(uint32_t reflect = 1, uint32_t refract = 1)
    {
        m_Params.AllocStates(cPipelinePertRR::kStates);
        for (int i = 0; i < cPipelinePertRR::kStates; ++i)
            m_Params.SetState(i, uint32_t(cPipelinePertRR::kDefaultStates[i]));
        m_Params.SetState(0, reflect);
        m_Params.SetState(1, refract);
    }
    cRenderPipelineScriptParam m_Params;
};

// Opens a renderer on a fake device and owns the water made over it. A test calls Open with the
// capabilities it wants and then Make, because the constructor of the water already creates
// programs and textures through the current renderer.
class PertRRDX : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pPreviousRender = g_pRender;
        m_pPreviousInterface = g_pRenderInterface;
        g_pRenderInterface = &m_Interface;
        // The tests use -1 for "no screen copy", and 7 is merely an index other than that. The
        // fixture adds no texture for it.
        m_Interface.m_nTargetTexture = 7;
        m_Interface.m_Config.m_bPostProcess = 1;
        // Tests write these two global variables, so their values are kept here and put back in
        // TearDown.
        m_Reflect = rWaterReflect;
        m_Refract = rWaterRefract;
    }
    void TearDown() override
    {
        // The water goes first because its destructor deletes its programs through the renderer,
        // which therefore must still be open. The saved globals come back after that.
        m_pWater.reset();
        // Null when the test never called Open, or when it closed and deleted its renderer itself.
        if (m_pRender) {
            m_pRender->Close();
            delete m_pRender;
        }
        g_pRender = m_pPreviousRender;
        g_pRenderInterface = m_pPreviousInterface;
        rWaterReflect = m_Reflect;
        rWaterRefract = m_Refract;
    }
    // A device renderer whose device has these capabilities.
    void Open(uint32_t vertexVersion, uint32_t pixelVersion, bool projected, int height = 480)
    {
        // The capabilities are written before Init, so that the device opened there is described
        // by them.
        pg::tGfxCaps& caps = m_System.Fake().m_Adapters[0].m_Caps;
        caps.VertexShaderVersion = vertexVersion;
        caps.PixelShaderVersion = pixelVersion;
        // Below 1 on purpose: the first test expects the water to hold 1.0 from it.
        caps.MaxPixelShaderValue = 0.5f;
        // Both branches write the bit, since a test may call Open several times on the same
        // adapter record and an earlier case's setting would otherwise stay.
        if (projected)
            caps.TextureCaps |= pg::D3DPTEXTURECAPS_PROJECTED;
        else
            caps.TextureCaps &= ~uint32_t(pg::D3DPTEXTURECAPS_PROJECTED);
        m_pRender = new cRenderDX;
        g_pRender = m_pRender;
        const tRenderConfig config = test::DeviceConfig(640, height);
        ASSERT_EQ(m_pRender->Init(nullptr, &config), 1);
        // Forgets what Init itself called, so that Creations lists just what the water makes.
        Device().ClearCalls();
    }
    void Make() { m_pWater.reset(new cPertRRDX); }
    // Looks the device up at each call, so after a second Open it gives the newer device and its
    // log.
    pg::RecordingDevice& Device() { return *m_System.Fake().m_pLastDevice; }
    std::vector<std::string> Creations()
    {
        return CallsStarting(m_System.Fake().m_pLastDevice->GetCalls(),
                             { "CreateVertexShader", "CreatePixelShader", "CreateTexture", "CreateDepthStencilSurface" });
    }

    // Deletes through a cPertRRDX pointer also when the object is a cVariantLog.
    struct tDeleter
    {
        void operator()(cPertRRDX* water) const { delete water; }
    };

    // Declared first and so destroyed last: the fake system outlives the log, the interface and
    // the water pointer below it.
    test::gfx::cSystemScope m_System;
    test::cLogCapture m_Log;
    cRenderInterface m_Interface;
    cRender* m_pPreviousRender = nullptr;
    cRenderInterface* m_pPreviousInterface = nullptr;
    // A raw pointer that tests with several cases delete and null at the end of each round, which
    // TearDown relies on to avoid a second delete.
    cRenderDX* m_pRender = nullptr;
    std::unique_ptr<cPertRRDX, tDeleter> m_pWater;
    int32_t m_Reflect = 1, m_Refract = 1;
};

const uint32_t kVS11 = pg::D3DVS_VERSION(1, 1), kPS11 = pg::D3DPS_VERSION(1, 1);

// The pipeline with each variant logging its name in place of drawing.
struct cVariantLog : cPertRRDX
{
    void ProcessRefractionNoReflection(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                       const float*) override
    {
        Printf(CH_RENDER, "ProcessRefractionNoReflection\n");
    }
    void ProcessRefractionReflection(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                     const float*) override
    {
        Printf(CH_RENDER, "ProcessRefractionReflection\n");
    }
    void ProcessNoRefractionReflection(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                       const float*) override
    {
        Printf(CH_RENDER, "ProcessNoRefractionReflection\n");
    }
    void ProcessNoRefractionNoReflection(cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                                         const float*) override
    {
        Printf(CH_RENDER, "ProcessNoRefractionNoReflection\n");
    }
    // The fixed path is one method for both cases, so its reflect argument goes into the line:
    // "ProcessFixed 1" with reflection, "ProcessFixed 0" without.
    void ProcessFixed(int reflect, cRSD*, const float*, cRenderPipelineScriptParam*, cRenderPipelineParam*,
                      const float*) override
    {
        Printf(CH_RENDER, "ProcessFixed %d\n", reflect);
    }
};

// Shaders that load without their scripts.
struct cScriptlessShaders : cShaderManager
{
    // Returns 1 without touching the shader or the path, so no script has to exist for a shader to
    // load.
    int LoadShaderScriptInterface(cShader*, const char*) override { return 1; }
};

} // namespace

TEST_F(PertRRDX, MakesItsProgramsInOrderAndTargetsOfAPowerOfTwoBelowTheHeight)
{
    Open(kVS11, kPS11, true);
    Make();
    // Vertex and pixel programs share one numbering, 1 to 8 in order of creation, and the textures
    // and the surface share another. The deletions checked further down refer to these numbers.
    const std::vector<std::string> expected = {
        "CreatePixelShader(PertRR.RefractionPS) -> 1",
        "CreateVertexShader(PertRR.RefractionVS, 32) -> 2",
        "CreateVertexShader(PertRR.RefractionClipVS, 36) -> 3",
        "CreateVertexShader(PertRR.EnvReflectionVS, 32) -> 4",
        "CreatePixelShader(PertRR.ReflectionAlphaPS) -> 5",
        "CreatePixelShader(PertRR.ReflectionPS) -> 6",
        "CreateVertexShader(PertRR.ReflectionVS, 32) -> 7",
        "CreateVertexShader(PertRR.ReflectionClipVS, 36) -> 8",
        "CreateTexture(256, 256, 1, 1, 21, 0) -> texture1",
        "CreateTexture(256, 256, 1, 1, 21, 0) -> texture2",
        "CreateDepthStencilSurface(256, 256, 80, 0) -> surface3",
    };
    // Compares the whole list, so an extra creation or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(Creations(), expected);
    cPertRRDX& water = *m_pWater;
    // 256 fits into the height of 480 and the next power, 512, does not.
    EXPECT_EQ(water.m_nTargetSize, 256);
    EXPECT_EQ(water.m_bShaders, 1);
    EXPECT_EQ(water.m_bProjectedTextures, 1);
    EXPECT_EQ(water.m_fMaxPixelShaderValue, 1.0f) << "held to at least 1";
    EXPECT_EQ(water.m_bReflectionSupported, 1);
    EXPECT_EQ(water.m_bRefractionSupported, 1);
    EXPECT_EQ(water.m_bRefractionCopyPending, 0);
    // Five vertex and three pixel programs, the eight of the list above. The renderer's counters
    // have to be back at 0 once the water is gone.
    EXPECT_EQ(m_pRender->m_nVertexShaderCount, 5);
    EXPECT_EQ(m_pRender->m_nPixelShaderCount, 3);
    EXPECT_EQ(g_pRender->GetPipelineParam()->GetInt(12), 1) << "the deferred refraction is asked for";
    // The instance pointer is set by construction and cleared by destruction, as the check after
    // the reset shows.
    EXPECT_EQ(cPipelinePertRR::GetInstance(), &water);
    ASSERT_EQ(water.m_nStreamClasses, 1);
    EXPECT_STREQ(water.m_ppStreamClasses[0], "RSDPertRRPC");

    // The target joins two separately made objects: a surface for the colour and the depth
    // surface, which must both have the size of the texture.
    const cRenderTarget& target = water.m_ReflectionTarget;
    EXPECT_EQ(Device().NameOf(static_cast<pg::Object*>(target.m_pDepthSurface)), "surface3");
    EXPECT_NE(target.m_pSurface, nullptr);
    EXPECT_EQ(target.m_fViewRight, 256.0f);
    EXPECT_EQ(target.m_fViewBottom, 256.0f);
    EXPECT_EQ(target.m_nWidth, 256);
    EXPECT_EQ(target.m_nKind, RENDER_TARGET_TEXTURE);

    // Destroyed here and not in TearDown, so that the deletions can still be read from the open
    // device's log.
    m_pWater.reset();
    EXPECT_EQ(cPipelinePertRR::GetInstance(), nullptr);
    // The deletions do not follow the creation order exactly: pixel program 5 goes before vertex
    // program 4.
    EXPECT_EQ(CallsStarting(Device().GetCalls(), { "Delete" }),
              (std::vector<std::string>{ "DeletePixelShader(1)", "DeleteVertexShader(2)", "DeleteVertexShader(3)",
                                         "DeletePixelShader(5)", "DeleteVertexShader(4)", "DeletePixelShader(6)",
                                         "DeleteVertexShader(7)", "DeleteVertexShader(8)" }));
    EXPECT_EQ(m_pRender->m_nVertexShaderCount, 0);
    EXPECT_EQ(m_pRender->m_nPixelShaderCount, 0);
}

TEST_F(PertRRDX, TheTargetSizeFollowsTheHeight)
{
    // The largest power of two that is not above the height. An exact power is taken as it is, so
    // 1024 gives 1024, while 1023 falls back to 512.
    const struct { int height; int size; } cases[] = { { 480, 256 }, { 768, 512 }, { 1024, 1024 }, { 1023, 512 } };
    for (const auto& c : cases) {
        Open(kVS11, kPS11, true, c.height);
        Make();
        EXPECT_EQ(m_pWater->m_nTargetSize, c.size) << c.height;
        // Every round ends as TearDown would: water, then renderer. The pointer is nulled so that
        // TearDown does not delete it again.
        m_pWater.reset();
        m_pRender->Close();
        delete m_pRender;
        m_pRender = nullptr;
    }
}

TEST_F(PertRRDX, WhatTheCapabilitiesAndTheScreenCopyAllow)
{
    // Shows which capability each thing depends on. Without a screen copy everything is still
    // created and just the refraction flag is 0. Without pixel shaders there are no programs, but
    // one texture and one depth surface remain for a reflection. Without projected coordinates the
    // eight programs are made, yet there are no textures and both flags are 0.
    const struct
    {
        const char* what;
        uint32_t vs, ps;
        bool projected;
        int targetTexture;
        int programs, textures, depths;
        int32_t reflection, refraction;
    } cases[] = {
        { "shaders and projection", kVS11, kPS11, true, 7, 8, 2, 1, 1, 1 },
        { "no screen-copy texture", kVS11, kPS11, true, -1, 8, 2, 1, 1, 0 },
        { "pixel shaders 0.0", kVS11, pg::D3DPS_VERSION(0, 0), true, 7, 0, 1, 1, 1, 0 },
        { "no projected coordinates", kVS11, kPS11, false, 7, 8, 0, 0, 0, 0 },
        { "nothing", 0, 0, false, 7, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // Set before Make, because the refraction flag is worked out while the water is
        // constructed.
        m_Interface.m_nTargetTexture = c.targetTexture;
        Open(c.vs, c.ps, c.projected);
        Make();
        const std::vector<std::string> made = Creations();
        int programs = 0, textures = 0, depths = 0;
        for (const std::string& call : made) {
            // Adds 1 for a match and 0 otherwise. "Shader(" is found in the vertex and the pixel
            // creation calls alike, and in neither the texture nor the surface ones.
            programs += call.find("Shader(") != std::string::npos;
            textures += call.rfind("CreateTexture", 0) == 0;
            depths += call.rfind("CreateDepthStencilSurface", 0) == 0;
        }
        EXPECT_EQ(programs, c.programs) << c.what;
        EXPECT_EQ(textures, c.textures) << c.what;
        EXPECT_EQ(depths, c.depths) << c.what;
        EXPECT_EQ(m_pWater->m_bReflectionSupported, c.reflection) << c.what;
        EXPECT_EQ(m_pWater->m_bRefractionSupported, c.refraction) << c.what;
        m_pWater.reset();
        m_pRender->Close();
        delete m_pRender;
        m_pRender = nullptr;
    }
}

TEST_F(PertRRDX, AFailedProgramOrTextureIsLoggedAndConstructionGoesOn)
{
    Open(kVS11, kPS11, true);
    // Each call arms one failure for the next creation of that kind. By the creation order these
    // are the refraction vertex program and the refraction texture; the creations after them
    // succeed.
    Device().FailNext("CreateVertexShader", pg::D3DERR_INVALIDCALL);
    Device().FailNext("CreateTexture", pg::D3DERR_OUTOFVIDEOMEMORY);
    Make();
    EXPECT_EQ(m_Log.Count("Pipeline: 'PertRR' failed to create vertex shaider\n"), 1) << m_Log.Get();
    // The values are those of a normal creation, so the message shows the arguments of the call
    // that failed.
    EXPECT_EQ(m_Log.Count("CreateTexture Failed ! Width 256 Height 256 Levels: 1 Usage: 1 Format: 21 Pool: 0\n"), 1);
    cPertRRDX& water = *m_pWater;
    EXPECT_EQ(water.m_hRefractionVS, cPertRRDX::kNoProgram);
    EXPECT_NE(water.m_hRefractionClipVS, cPertRRDX::kNoProgram) << "the programs after it are still made";
    EXPECT_NE(water.m_hReflectionClipVS, cPertRRDX::kNoProgram);
    EXPECT_EQ(water.m_pRefractionTexture, nullptr);
    EXPECT_NE(water.m_pReflectionTexture, nullptr);
    // Refraction is given up because its texture is missing, while reflection has its own texture
    // and stays supported.
    EXPECT_EQ(water.m_bRefractionSupported, 0);
    EXPECT_EQ(water.m_bReflectionSupported, 1);
    // One less than the usual five: a program that failed is not counted.
    EXPECT_EQ(m_pRender->m_nVertexShaderCount, 4);
    // Destroyed before the log is read, so that a deletion of the failed program would show up in
    // it.
    m_pWater.reset();
    EXPECT_EQ(Device().CountCalls("DeleteVertexShader(4294967295)"), 0) << "an absent program is not deleted";
}

TEST_F(PertRRDX, WithoutADeviceNothingIsMadeAndNothingDrawn)
{
    // A local renderer without a device. It has to outlive the water, hence the reset and the
    // cleared global at the end of the test, before it goes out of scope.
    cRenderNULL null;
    g_pRender = &null;
    Make();
    cPertRRDX& water = *m_pWater;
    EXPECT_EQ(water.m_bShaders, 0);
    EXPECT_EQ(water.m_bProjectedTextures, 0);
    EXPECT_EQ(water.m_bReflectionSupported, 0);
    EXPECT_EQ(water.m_bRefractionSupported, 0);
    EXPECT_EQ(water.m_hRefractionPS, cPertRRDX::kNoProgram);
    EXPECT_EQ(water.m_pReflectionTexture, nullptr);
    cWaterScript script;
    // With no shaders and no support flags, Process has to return without reading the null stream.
    water.Process(nullptr, nullptr, &script.m_Params, nullptr, nullptr);
    EXPECT_FALSE(m_Log.Has("Process")) << m_Log.Get();
    // 0 tells the caller that no reflection target was set.
    EXPECT_EQ(water.SetRenderTarget(), 0);
    m_pWater.reset();
    g_pRender = nullptr;
}

TEST_F(PertRRDX, ProcessPicksTheVariantFromFlagsVariablesAndScriptStates)
{
    // Reflection needs its support flag and the lowest bit of both rWaterReflect and state 0.
    // Refraction needs the same of rWaterRefract and state 1, and post-processing on as well. For
    // states 3 and 2: 3 & 1 is 1 and 2 & 1 is 0, so the water reflects without refracting. Without
    // pixel shaders the fixed path is taken and just the reflection part of the choice matters.
    const struct
    {
        const char* what;
        uint32_t ps;
        int targetTexture, postProcess, reflectVar, refractVar;
        uint32_t reflectState, refractState;
        const char* variant;
    } cases[] = {
        { "everything on", kPS11, 7, 1, 1, 1, 1, 1, "ProcessRefractionReflection\n" },
        { "reflection off in the shader", kPS11, 7, 1, 1, 1, 0, 1, "ProcessRefractionNoReflection\n" },
        { "refraction off in the shader", kPS11, 7, 1, 1, 1, 1, 0, "ProcessNoRefractionReflection\n" },
        { "post-processing off at draw time", kPS11, 7, 0, 1, 1, 1, 1, "ProcessNoRefractionReflection\n" },
        { "no screen-copy texture", kPS11, -1, 1, 1, 1, 1, 1, "ProcessNoRefractionReflection\n" },
        { "rWaterReflect 2 counts by its lowest bit", kPS11, 7, 1, 2, 1, 1, 1, "ProcessRefractionNoReflection\n" },
        { "rWaterRefract 0", kPS11, 7, 1, 1, 0, 1, 1, "ProcessNoRefractionReflection\n" },
        { "state 3 counts by its lowest bit", kPS11, 7, 1, 1, 1, 3, 2, "ProcessNoRefractionReflection\n" },
        { "both off", kPS11, 7, 1, 0, 0, 1, 1, "ProcessNoRefractionNoReflection\n" },
        { "pixel shaders 0.0", pg::D3DPS_VERSION(0, 0), 7, 1, 1, 1, 1, 1, "ProcessFixed 1\n" },
        { "pixel shaders 0.0, reflection off", pg::D3DPS_VERSION(0, 0), 7, 1, 1, 1, 0, 1, "ProcessFixed 0\n" },
        { "pixel shaders 0.0, rWaterReflect 2", pg::D3DPS_VERSION(0, 0), 7, 1, 2, 1, 1, 1, "ProcessFixed 0\n" },
    };
    for (const auto& c : cases) {
        // The texture index is set before construction, which fixes the support flags.
        // Post-processing and the two variables are set after it, which shows that Process reads
        // them at each draw.
        m_Interface.m_nTargetTexture = c.targetTexture;
        Open(kVS11, c.ps, true);
        m_pWater.reset(new cVariantLog);
        m_Interface.m_Config.m_bPostProcess = c.postProcess;
        rWaterReflect = c.reflectVar;
        rWaterRefract = c.refractVar;
        cWaterScript script(c.reflectState, c.refractState);
        // Drops the lines of the renderer's and the water's construction, so the whole log can be
        // compared with the one expected line.
        m_Log.Clear();
        m_pWater->Process(nullptr, nullptr, &script.m_Params, nullptr, nullptr);
        EXPECT_EQ(m_Log.Get(), c.variant) << c.what;
        m_pWater.reset();
        m_pRender->Close();
        delete m_pRender;
        m_pRender = nullptr;
        // Back on for the next round, whose water is again constructed with post-processing
        // enabled.
        m_Interface.m_Config.m_bPostProcess = 1;
    }
}

// The level draws its water twice for the screen copy; on the earlier draw only a variant
// with refraction runs (it marks the water), and the others draw once, on the later one.
TEST_F(PertRRDX, OnTheMarkingDrawOnlyARefractingVariantRuns)
{
    // One refracting variant, which runs in every combination, and two that must skip the marking
    // draw: the programmable one without refraction, and the fixed path even though rWaterRefract
    // is 1.
    const struct
    {
        const char* what;
        uint32_t ps;
        int32_t refractVar;
        const char* variant;
    } cases[] = {
        { "refraction", kPS11, 1, "ProcessRefractionReflection\n" },
        { "no refraction", kPS11, 0, "ProcessNoRefractionReflection\n" },
        { "the fixed path", pg::D3DPS_VERSION(0, 0), 1, "ProcessFixed 1\n" },
    };
    for (const auto& c : cases) {
        m_Interface.m_nTargetTexture = 7;
        Open(kVS11, c.ps, true);
        m_pWater.reset(new cVariantLog);
        rWaterReflect = 1;
        rWaterRefract = c.refractVar;
        // Both script states are on, so the variant depends on rWaterRefract and the pixel shader
        // version alone.
        cWaterScript script(1, 1);
        // Goes through all four combinations. Just interface mode 1 together with request 1 is the
        // marking draw; either one alone draws normally.
        for (const int mode : { 0, 1 })
            for (const int request : { 1, 0 }) {
                m_pRender->m_nInterfaceMode = mode;
                // Set before each draw, since constructing the water leaves this parameter at 1.
                m_pRender->GetPipelineParam()->SetInt(12, request);
                m_Log.Clear();
                m_pWater->Process(nullptr, nullptr, &script.m_Params, nullptr, nullptr);
                // For "no refraction" this is true at mode 1 with request 1, where an empty log is
                // expected; at mode 1 with request 0 the variant's line has to be there.
                const bool marking = mode == 1 && request == 1 && c.refractVar == 0;
                const bool fixedMarking = mode == 1 && request == 1 && c.ps == pg::D3DPS_VERSION(0, 0);
                EXPECT_EQ(m_Log.Get(), marking || fixedMarking ? "" : c.variant)
                    << c.what << ", interface mode " << mode << ", request " << request;
            }
        m_pWater.reset();
        m_pRender->Close();
        delete m_pRender;
        m_pRender = nullptr;
    }
    rWaterRefract = 1;
}

TEST_F(PertRRDX, TheReflectionTargetIsMadeCurrentAndTheSavedOneRestored)
{
    Open(kVS11, kPS11, true);
    Make();
    cPertRRDX& water = *m_pWater;
    // A copy by value, because SetRenderTarget replaces the renderer's default target.
    const cRenderTarget before = m_pRender->GetDefaultTarget();
    // Fog is switched on with a distinctive colour so that it can be recognised in the Clear call:
    // the reflection is cleared to the fog colour.
    m_pRender->m_bFogEnabled = 1;
    m_pRender->m_dwFogColour = 0x00336699;

    // With the variable at 0 the call refuses, although the target itself exists.
    rWaterReflect = 0;
    EXPECT_EQ(water.SetRenderTarget(), 0);
    rWaterReflect = 2;  // the whole value counts here
    Device().ClearCalls();
    // An assertion that ends the test, since the restore below needs the target this call saves in
    // m_SavedTarget.
    ASSERT_EQ(water.SetRenderTarget(), 1);
    EXPECT_EQ(m_pRender->GetDefaultTarget().m_pSurface, water.m_ReflectionTarget.m_pSurface);
    EXPECT_EQ(water.m_SavedTarget.m_pSurface, before.m_pSurface);
    // The colour surface's name is asked from the device, because it belongs to a texture level
    // and is not in the creation list. The depth surface is surface3 of that list.
    const std::string target = "SetRenderTarget(" + Device().NameOf(static_cast<pg::Object*>(water.m_ReflectionTarget.m_pSurface))
                               + ", surface3)";
    EXPECT_EQ(CallsStarting(Device().GetCalls(), { "SetRenderTarget", "SetViewport", "Clear" }),
              (std::vector<std::string>{ target, "SetViewport(0, 0, 256, 256, 0, 1)", "Clear(0, 3, 0x00336699, 1, 0)" }));

    Device().ClearCalls();
    // Valid after a SetRenderTarget that returned 1: it brings back the saved target.
    water.RestoreRenderTarget();
    EXPECT_EQ(m_pRender->GetDefaultTarget().m_pSurface, before.m_pSurface);
    // The viewport returns to the full 640 x 480 of the back buffer, and this clear uses colour 0,
    // not the fog colour.
    const std::vector<std::string> restored = CallsStarting(Device().GetCalls(), { "SetViewport", "Clear" });
    EXPECT_EQ(restored, (std::vector<std::string>{ "SetViewport(0, 0, 640, 480, 0, 1)", "Clear(0, 2, 0x00000000, 1, 0)" }));
}

TEST_F(PertRRDX, AResetReleasesEverythingAndMakesItAgainForTheNewTarget)
{
    Open(kVS11, kPS11, true);
    Make();
    cPertRRDX& water = *m_pWater;
    // The pipeline tells how large its saved block is, and the caller owns the memory. The order
    // is Precache, DestroyPlatformData, Restore: the flags are saved first and read back from the
    // block at the end.
    std::vector<uint8_t> block(size_t(water.GetPrecacheSize()));
    water.Precache(block.data());
    water.DestroyPlatformData();
    // Handles go back to kNoProgram and pointers to null, so that nothing refers to objects of the
    // device that is given up.
    EXPECT_EQ(water.m_hRefractionPS, cPertRRDX::kNoProgram);
    EXPECT_EQ(water.m_hReflectionClipVS, cPertRRDX::kNoProgram);
    EXPECT_EQ(water.m_pRefractionTexture, nullptr);
    EXPECT_EQ(water.m_pReflectionTexture, nullptr);
    EXPECT_EQ(water.m_pReflectionDepth, nullptr);
    EXPECT_EQ(water.m_ReflectionTarget.m_pSurface, nullptr);
    EXPECT_EQ(water.SetRenderTarget(), 0) << "no device object of the old device is used";
    EXPECT_EQ(m_pRender->m_nVertexShaderCount, 0);

    // The target may differ now (a new window size): the textures follow its height. The
    // support flags are the saved ones, whatever the screen copy is.
    m_Interface.m_nTargetTexture = -1;
    // A height of 100 lies between 64 and 128, so the new target size is 64.
    m_pRender->SetViewPort(0.0f, 0.0f, 640.0f, 100.0f, 0);
    Device().ClearCalls();
    water.Restore(block.data());
    EXPECT_EQ(water.m_nTargetSize, 64);
    // Eight programs, two textures and one depth surface: the full set again.
    EXPECT_EQ(Creations().size(), 11u);
    // The device goes on counting after surface3, so the first new texture is texture4.
    EXPECT_EQ(CallsStarting(Device().GetCalls(), { "CreateTexture" }).front(), "CreateTexture(64, 64, 1, 1, 21, 0) -> texture4");
    EXPECT_EQ(water.m_bReflectionSupported, 1);
    EXPECT_EQ(water.m_bRefractionSupported, 1);
    EXPECT_NE(water.m_ReflectionTarget.m_pSurface, nullptr);
    EXPECT_EQ(m_pRender->m_nVertexShaderCount, 5);

    // A flag saved as 0 stays 0.
    const int32_t words[3] = { 128, 1, 0 };
    // Released once more before the second Restore, which creates everything afresh.
    water.DestroyPlatformData();
    water.Restore(words);
    EXPECT_EQ(water.m_nTargetSize, 64);
    EXPECT_EQ(water.m_bRefractionSupported, 0);
    EXPECT_EQ(water.m_ReflectionTarget.m_nWidth, 64);
}

TEST_F(PertRRDX, TheClassIsRegisteredAsPertRR)
{
    // Scripts name a pipeline by this string, so the record must be found under it and its
    // function must make this class.
    const cRenderPipelineReplicator* record = FindPipelineReplicator("PertRR");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->InstanceFunction, &cPertRRDX::InstanceFunction);
    // The instance is made over the null renderer, so the test needs no device. It is deleted
    // through its own DeleteFunction while that renderer is still current.
    cRenderNULL null;
    g_pRender = &null;
    auto* water = static_cast<cPertRRDX*>(record->InstanceFunction());
    EXPECT_STREQ(water->GetClassName(), "PertRR");
    water->DeleteFunction();
    g_pRender = nullptr;
}

TEST_F(PertRRDX, ProcessRunsTheWaveOfTheShadersFunctionsOnceAFrame)
{
    Open(kVS11, kPS11, true);
    Make();
    // Kept to be put back at the end. Without a shader manager the wave's time is 0, which makes
    // its result a fixed number.
    cShaderManager* shaders = g_pShaderManager;
    g_pShaderManager = nullptr;  // time 0
    cWaterScript script;
    script.m_Params.AllocFunctions(cPipelinePertRR::kFunctions);
    const float values[5] = { 1.0f, 1.0f, 1.0f, 0.1f, 0.05f };  // wavelength, a, b, amplitude, normal amplitude
    // Declared after the script and therefore destroyed before it, which is why the script's
    // pointers to them are cleared at the end of the test.
    cShaderFunction functions[5];
    for (int i = 0; i < 5; ++i) {
        functions[i].m_fValue = values[i];
        script.m_Params.m_ppFunctions[24 + i] = &functions[i];
    }
    // At rest the vertex has height 2, a normal straight up and a first texture coordinate of
    // 0.25, a quarter of the wavelength of 1, where the sine is at its extreme.
    tPertRRVertex rest = { { 1.0f, 2.0f, 3.0f }, { 0.0f, 1.0f, 0.0f }, { 0.25f, 0.0f } };
    tPertRRVertex moved = {};
    cRSDPertRRDX stream;
    stream.m_nVertices = 1;
    stream.m_pVertices = &rest;
    stream.m_pAnimVertices = &moved;
    // A frame number other than the renderer's, so that the first Process sees the animation as
    // out of date and runs it.
    stream.m_nAnimFrame = 99;

    m_pWater->Process(&stream, nullptr, &script.m_Params, nullptr, nullptr);
    EXPECT_EQ(stream.m_nAnimFrame, uint32_t(m_pRender->GetFrameCount()));
    // sin((0 - 0.25) 2 pi) = -1: a tenth down along the normal, the normal's x by -0.05.
    EXPECT_NEAR(moved.m_afPos[1], 1.9f, 1e-5f);
    EXPECT_NEAR(moved.m_afNor[0], -0.05f, 1e-5f);
    // A second run would use this amplitude and put the height at 2 - 0.5 = 1.5. The frame has not
    // changed, so the vertex has to stay at 1.9.
    functions[3].m_fValue = 0.5f;
    m_pWater->Process(&stream, nullptr, &script.m_Params, nullptr, nullptr);
    EXPECT_NEAR(moved.m_afPos[1], 1.9f, 1e-5f) << "once a frame";

    for (int i = 0; i < 5; ++i)
        script.m_Params.m_ppFunctions[24 + i] = nullptr;
    // The vertices are locals of the test, so the stream is emptied before its destructor runs.
    stream.m_pVertices = stream.m_pAnimVertices = nullptr;
    stream.m_nVertices = 0;
    g_pShaderManager = shaders;
}

TEST(PertRRDXWithoutDevice, AWaterShaderStillCompilesOnTheNullBackEnd)
{
    // Brings its own shader system up and has no device, so the water is made here by a script and
    // not by the test.
    test::cShaderWorld world;
    ASSERT_TRUE(world.Run("function Water() BeginShader() BeginPipeline('PertRR') "
                          "BeginStage() VoidTexture(8, 8) EndStage() BeginStage() VoidTexture(8, 8) EndStage() "
                          "EndPipeline() EndShader() end\n"));
    cShaderManager& shaders = world.Shaders();
    const cShader* water = shaders.GetShader(shaders.LoadShader("Water"));
    ASSERT_NE(water, nullptr);
    ASSERT_NE(water->m_pPipeline, nullptr) << world.m_Log.Get();
    // The cast proves that the name in the script led to the device's class, which has to exist
    // without a device and simply report no support.
    auto* pipeline = dynamic_cast<cPertRRDX*>(water->m_pPipeline);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->m_bReflectionSupported, 0);
    EXPECT_EQ(pipeline->m_bRefractionSupported, 0);
    EXPECT_EQ(pipeline->m_bShaders, 0);
    EXPECT_EQ(cPipelinePertRR::GetInstance(), pipeline);
}

// The render interface and its managers over a renderer on the fake device, 640 x 480,
// with the post-processing target.
class PertRRDXReset : public testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the managers first; the shader manager is then replaced by the one that needs no
        // scripts, before the renderer opens.
        InitRenderInterface();
        delete g_pShaderManager;
        g_pShaderManager = new cScriptlessShaders;
        g_pRender = m_pRender;
        const tRenderConfig config = test::DeviceConfig(640, 480);
        ASSERT_EQ(m_pRender->Init(nullptr, &config), 1);
        // Switched on before the resources are allocated. The check that follows makes sure the
        // target texture was really made, since the refraction flag depends on it.
        g_pRenderInterface->m_Config.m_bPostProcess = 1;
        g_pRenderInterface->AllocateRenderResources(1);
        ASSERT_NE(g_pRenderInterface->m_nTargetTexture, -1);
    }
    void TearDown() override
    {
        // The resources are released while the renderer is still open, because they hold objects
        // of its device.
        g_pRenderInterface->DeleteRenderResources();
        m_pRender->Close();
        // Pipelines a failed case left are freed by the interface's end: they must not reach a deleted renderer.
        g_pRender = m_pPrevious;
        delete m_pRender;
        DoneRenderInterface();
    }

    test::gfx::cSystemScope m_System;
    test::cLogCapture m_Log;
    // Read while the fixture is constructed, before SetUp puts the test's renderer in its place.
    cRender* const m_pPrevious = g_pRender;
    cRenderDX* const m_pRender = new cRenderDX;
};

TEST_F(PertRRDXReset, TheRenderersResetMakesTheWaterAgainOnTheNewDevice)
{
    cRenderDX* const render = m_pRender;
    // Made through the manager and not with new, so that the renderer's suspend and restore reach
    // it.
    cRenderPipeline* pipeline = g_pRenderPipelineManager->InstancePipeline("PertRR");
    auto* water = dynamic_cast<cPertRRDX*>(pipeline);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->m_bRefractionSupported, 1);
    // The new device may take the freed one's address: count the devices made instead.
    const size_t devices = m_System.Fake().m_DeviceRequests.size();

    // Suspending already releases the water's objects. Restoring then opens a device and creates
    // them on it.
    ASSERT_EQ(render->RenderSuspend(), 1);
    EXPECT_EQ(water->m_pReflectionTexture, nullptr);
    EXPECT_EQ(water->m_hReflectionVS, cPertRRDX::kNoProgram);
    render->RenderRestore();
    ASSERT_EQ(m_System.Fake().m_DeviceRequests.size(), devices + 1);
    pg::RecordingDevice& after = *m_System.Fake().m_pLastDevice;
    // "?" is the name the recording device gives to an object it does not know, so any other name
    // shows that the texture belongs to the new device.
    EXPECT_NE(after.NameOf(water->m_pReflectionTexture), "?") << "made on the new device";
    EXPECT_NE(after.NameOf(water->m_pRefractionTexture), "?");
    EXPECT_NE(after.NameOf(water->m_pReflectionDepth), "?");
    // The target keeps its own pointer to the depth surface, which has to be renewed together with
    // the surface.
    EXPECT_EQ(water->m_ReflectionTarget.m_pDepthSurface, water->m_pReflectionDepth);
    EXPECT_NE(water->m_hReflectionClipVS, cPertRRDX::kNoProgram);
    EXPECT_EQ(water->m_nTargetSize, 256);
    EXPECT_EQ(water->m_bReflectionSupported, 1);
    EXPECT_EQ(water->m_bRefractionSupported, 1);
    EXPECT_EQ(water->SetRenderTarget(), 1);
    // Puts the normal target back before the pipeline, and with it the reflection surface, is
    // deleted.
    water->RestoreRenderTarget();

    g_pRenderPipelineManager->DeletePipeline(&pipeline);
}

// A reset at a new screen size, as a new window size brings it: the post-processing
// target, the depth of field that draws from it and the water come back made for it.
TEST_F(PertRRDXReset, ANewScreenSizeBringsTheTargetTheDepthOfFieldAndTheWaterForIt)
{
    // Both pipelines exist before the change of size, so the test follows the same two objects
    // through it.
    cRenderPipeline* dofPipeline = g_pRenderPipelineManager->InstancePipeline("RenderDOF");
    cRenderPipeline* waterPipeline = g_pRenderPipelineManager->InstancePipeline("PertRR");
    auto* dof = dynamic_cast<cDofDX*>(dofPipeline);
    auto* water = dynamic_cast<cPertRRDX*>(waterPipeline);
    ASSERT_NE(dof, nullptr);
    ASSERT_NE(water, nullptr);
    ASSERT_NE(dof->m_pFrameTexture, nullptr);
    EXPECT_EQ(water->m_nTargetSize, 256);

    // Cleared so that the later look for "DOF effect disabled" sees just the messages of the
    // reset.
    m_Log.Clear();
    {
        // The renderer closes and opens again between Suspend and Restore: the resources are gone
        // before the old device is, and return once the new one exists.
        cRenderSuspension suspension(g_pRenderInterface);
        suspension.Suspend(m_pRender);
        m_pRender->Close();
        const tRenderConfig config = test::DeviceConfig(1280, 720);
        ASSERT_EQ(m_pRender->Init(nullptr, &config), 1);
        suspension.Restore(m_pRender);
    }

    // Read again after the reset, as the new target need not have the old index.
    const int index = g_pRenderInterface->m_nTargetTexture;
    ASSERT_NE(index, -1);
    const cTexture* target = g_pTextureManager->GetTexture(index);
    EXPECT_EQ(target->m_nSourceWidth, 1280);
    EXPECT_EQ(target->m_nSourceHeight, 720);
    const auto* targetDX = dynamic_cast<const cTextureDX*>(target);
    ASSERT_NE(targetDX, nullptr);
    // Compares the pointers themselves. An equal size would not be enough, since the effect could
    // still hold the old texture.
    EXPECT_EQ(static_cast<pg::BaseTexture*>(dof->m_pFrameTexture), targetDX->GetDeviceTexture())
        << "the depth of field draws from the new target";
    EXPECT_NE(dof->m_pBlurTexture, nullptr);
    EXPECT_FALSE(m_Log.Has("DOF effect disabled")) << m_Log.Get();
    EXPECT_EQ(water->m_nTargetSize, 512) << "the largest power of two within 720";
    EXPECT_EQ(water->m_ReflectionTarget.m_nWidth, 512);
    EXPECT_EQ(water->m_bReflectionSupported, 1);
    EXPECT_EQ(water->m_bRefractionSupported, 1);

    // Both go back to the manager while the renderer is open, the later one first.
    g_pRenderPipelineManager->DeletePipeline(&waterPipeline);
    g_pRenderPipelineManager->DeletePipeline(&dofPipeline);
}
