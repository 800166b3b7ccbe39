// The lake's effect scripts as the game runs them: the walkers' dock steps, the buoys' wash,
// and the sprites of every particle effect shaped by their textures.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>

#include "engine/anim/bones/BoneFx.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "support/Files.h"
#include "tools/modelbuilder/StaticBoxes.h"

namespace {

// The effect scripts of the sources, loaded by a manager of their own.
class LakeEffectsTest : public ::testing::Test
{
protected:
    LakeEffectsTest()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_FX, "FX");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(TOLVAR_SOURCE_DIR "/content/src/", 0);
        m_Fx.Init();
    }
    ~LakeEffectsTest() override
    {
        m_Fx.UnloadAllFX();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    cFXManager m_Fx;
};

// The largest puff among those born within the steps, the effect carried along z at the speed.
float LargestPuff(cFXPS& ps, float speed, int steps)
{
    constexpr float kStep = 0.05f;
    float largest = 0.0f;
    for (int i = 0; i < steps; ++i) {
        ps.pos.z += speed * kStep;
        ps.Update(kStep);
        for (int32_t k = 0; k < ps.count; ++k)
            if (ps.particles[k].age < kStep)
                largest = std::max(largest, ps.particles[k].size);
    }
    return largest;
}

} // namespace

// A walking walker kicks up puffs; a still one only specks: the stream never stops, so
// the first step after a rest kicks up dust at once.
TEST_F(LakeEffectsTest, TheDockStepsPuffWhileTheWalkerWalks)
{
    SetRandomSeed(7);
    ASSERT_TRUE(m_Fx.LoadFX("F1004"));
    cFXBase* fx = m_Fx.CreateFX("F1004");
    ASSERT_NE(fx, nullptr);
    auto* ps = dynamic_cast<cFXPS*>(fx);
    ASSERT_NE(ps, nullptr);
    ps->Init();
    const float walking = LargestPuff(*ps, 1.3f, 40);
    const float still = LargestPuff(*ps, 0.0f, 40);
    const float again = LargestPuff(*ps, 1.3f, 10);
    EXPECT_GT(walking, 0.1f);
    EXPECT_LT(still, walking * 0.2f);
    EXPECT_GT(again, 0.1f);
    m_Fx.DestroyFX(&fx);
}

// The buoy carries its wash on its bone "wash", and the drops bounce off its bone "hull":
// stepped a minute at rest, none is ever inside the buoy. Without the carrier the collider
// has no bones to meet and drops fly through it.
TEST_F(LakeEffectsTest, TheBuoysWashBouncesOffTheBuoy)
{
    cModelDef def;
    tools::BuildBuoyModel(def);
    auto* skeleton = static_cast<cBoneSkeleton*>(def.m_pSkeleton);
    auto* wash = dynamic_cast<cBoneFx*>(skeleton->GetBone(tools::kBuoyWashBone));
    ASSERT_NE(wash, nullptr);
    ASSERT_NE(skeleton->GetBone(tools::kBuoyHullBone), nullptr);
    EXPECT_STREQ(wash->m_pszFxName, tools::kBuoyWashFx);
    ASSERT_EQ(wash->m_aColliders.GetCount(), 1);
    EXPECT_STREQ(wash->m_aColliders[0], tools::kBuoyHullBone);
    ASSERT_TRUE(m_Fx.LoadFX(tools::kBuoyWashFx));
    const tAABB& hull = tools::kBuoyHull;
    int inside[2] = { 0, 0 };
    for (int carried = 0; carried < 2; ++carried) {
        SetRandomSeed(3);
        cFXBase* fx = m_Fx.CreateFX(tools::kBuoyWashFx);
        ASSERT_NE(fx, nullptr);
        auto* ps = dynamic_cast<cFXPS*>(fx);
        ASSERT_NE(ps, nullptr);
        // Placed as the bone places its effect.
        ps->carrier = carried ? wash : nullptr;
        wash->GetPos(&ps->pos);
        wash->GetRotAngles(&ps->rot);
        ps->Init();
        for (int step = 0; step < 3000; ++step) {
            ps->Update(0.02f);
            for (int32_t k = 0; k < ps->count; ++k) {
                const tVect3& p = ps->particles[k].pos;
                inside[carried] += p.x > hull.min.x && p.x < hull.max.x && p.y > hull.min.y && p.y < hull.max.y &&
                                   p.z > hull.min.z && p.z < hull.max.z;
            }
        }
        m_Fx.DestroyFX(&fx);
    }
    EXPECT_GT(inside[0], 0) << "uncarried, the drops pass through the buoy";
    EXPECT_EQ(inside[1], 0);
}

namespace {

// The texture a sprite shader of the shader script blends, through the functions it calls
// ("function Name() Other() end"); empty when the shader is not one such.
std::string SpriteTexture(const std::string& script, std::string shader)
{
    std::map<std::string, std::string> textures, calls;
    const std::regex blended(R"re(function (\w+)\(\) FxBlendShader\("([^"]+)"\) end)re");
    for (std::sregex_iterator m(script.begin(), script.end(), blended), end; m != end; ++m)
        textures[(*m)[1]] = (*m)[2];
    const std::regex forwarded(R"re(function (\w+)\(\) (\w+)\(\) end)re");
    for (std::sregex_iterator m(script.begin(), script.end(), forwarded), end; m != end; ++m)
        calls[(*m)[1]] = (*m)[2];
    for (int depth = 0; depth < 4 && !textures.count(shader) && calls.count(shader); ++depth)
        shader = calls[shader];
    return textures.count(shader) ? textures[shader] : std::string();
}

// The alpha bytes of a targa of the generated tree (32 bits, as the generator writes them).
std::vector<uint8_t> Alphas(const std::filesystem::path& path, int* side)
{
    const std::string bytes = test::ReadFile(path.string());
    std::vector<uint8_t> alphas;
    if (bytes.size() < 18)
        return alphas;
    *side = int(static_cast<unsigned char>(bytes[12]) | static_cast<unsigned char>(bytes[13]) << 8);
    for (size_t at = 18 + 3; at < bytes.size(); at += 4)
        alphas.push_back(static_cast<uint8_t>(bytes[at]));
    return alphas;
}

} // namespace

// A particle's sprite is a square of its texture: a splash, a puff or a drop on a plain
// texture shows as a pale square. Every effect the maps load draws its particles through
// a shader whose texture is clear at the corners and solid somewhere inside.
TEST_F(LakeEffectsTest, EveryParticleSpriteIsShapedByItsTexture)
{
    const char* tree = std::getenv("TOLVAR_CONTENT");
    ASSERT_NE(tree, nullptr) << "TOLVAR_CONTENT names no tree";
    const std::string script = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/scripts/base.script");
    const std::string list = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/fx/scripts/fx.ini");
    const std::regex defined(R"re(DefineFX\("(\w+)"\))re");
    int sprites = 0;
    for (std::sregex_iterator m(list.begin(), list.end(), defined), end; m != end; ++m) {
        const std::string name = (*m)[1];
        ASSERT_TRUE(m_Fx.LoadFX(name.c_str())) << name;
        cFXBase* fx = m_Fx.CreateFX(name.c_str());
        auto* ps = dynamic_cast<cFXPS*>(fx);
        const std::string shader = ps ? ps->shaderName : "";
        m_Fx.DestroyFX(&fx);
        if (shader.empty())
            continue;
        const std::string texture = SpriteTexture(script, shader);
        ASSERT_FALSE(texture.empty()) << name << ": the shader " << shader << " blends no texture";
        int side = 0;
        const std::vector<uint8_t> alpha = Alphas(std::filesystem::path(tree) / "Tolvar" / texture, &side);
        ASSERT_EQ(alpha.size(), size_t(side) * size_t(side)) << name << ": " << texture;
        const size_t last = size_t(side) - 1;
        const uint8_t corner = std::max({ alpha[0], alpha[last], alpha[last * size_t(side)], alpha.back() });
        EXPECT_LT(corner, 16) << name << ": " << texture << " is solid at its corners, a square";
        EXPECT_GT(*std::max_element(alpha.begin(), alpha.end()), 160) << name << ": " << texture << " shows nothing";
        ++sprites;
    }
    EXPECT_GE(sprites, 20);
}

// The boat's wake lays a ribbon behind it, its texture's u along the ribbon and v across:
// a plain texture draws it as a pale plank on the water. Its foam fades out at both edges
// across and is broken along its middle.
TEST_F(LakeEffectsTest, TheWakesRibbonIsFoamSoftAtItsEdges)
{
    const char* tree = std::getenv("TOLVAR_CONTENT");
    ASSERT_NE(tree, nullptr) << "TOLVAR_CONTENT names no tree";
    const std::string script = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/scripts/base.script");
    const std::string wake = test::ReadFile(TOLVAR_SOURCE_DIR "/content/src/fx/scripts/fx_wake.fx");
    std::smatch drawn;
    ASSERT_TRUE(std::regex_search(wake, drawn, std::regex(R"re(FXTRAILDraw\([^"]*"(\w+)"\))re")));
    const std::string texture = SpriteTexture(script, drawn[1]);
    ASSERT_FALSE(texture.empty()) << drawn[1] << " blends no texture";
    int side = 0;
    const std::vector<uint8_t> alpha = Alphas(std::filesystem::path(tree) / "Tolvar" / texture, &side);
    ASSERT_EQ(alpha.size(), size_t(side) * size_t(side)) << texture;
    const auto row = [&](int v) { return std::vector<uint8_t>(alpha.begin() + v * side, alpha.begin() + (v + 1) * side); };
    for (const int edge : { 0, side - 1 }) {
        const std::vector<uint8_t> r = row(edge);
        EXPECT_LT(*std::max_element(r.begin(), r.end()), 16) << texture << ": solid at its edge row " << edge;
    }
    const std::vector<uint8_t> middle = row(side / 2);
    const auto [least, most] = std::minmax_element(middle.begin(), middle.end());
    EXPECT_GT(*most, 120) << texture << ": no foam along its middle";
    EXPECT_GT(*most - *least, 60) << texture << ": its foam is not broken";
}
