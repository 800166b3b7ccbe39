/*
 * Drives a decal manager through its ring of decals, the chains that link each surface's decals,
 * the vertex buffers for models and the styles that scripts define. Permanent decals, whose life
 * is -1, enter at the head and timed ones below the tail, so ageing, which starts at the tail,
 * meets the timed ones first. Update lowers the lives, fades the vertex alpha and frees spent
 * decals once they are the oldest. The ring tests name slots by number: a fresh ring starts at
 * slot 0, and the slots wrap at MAX_DECALS.
 */
#include "engine/terrain/DecalManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "support/DecalLevel.h"
#include "support/LogCapture.h"
#include "support/ScriptHome.h"

namespace {


// Surface 0 is a square and surface 1 a triangle, so a test can tell whether a change to one
// surface's decals leaves the other's alone.
class DecalManager : public ::testing::Test
{
protected:
    DecalManager()
    {
        m_Level.AddSurface({ tVect3(-1, 0, -1), tVect3(-1, 0, 1), tVect3(1, 0, 1), tVect3(1, 0, -1) },
                           tVect3(0, 1, 0));
        m_Level.AddSurface({ tVect3(-1, 0, -1), tVect3(-1, 0, 1), tVect3(1, 0, 1) }, tVect3(0, 1, 0));
    }

    // A decal of the style on the surface, placed at x = tag so that it can be told apart.
    void Add(int style, int surface = 0, float tag = 0.0f)
    {
        // Three vertices of opaque white, owned by the manager once handed over.
        auto* verts = static_cast<tDecalVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalVertex) * 3));
        for (int i = 0; i < 3; ++i)
            verts[i] = tDecalVertex{ tVect3(float(i), 0, 0), 0xFFFFFFFF, 0, 0 };
        auto* indices = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * 3));
        indices[0] = 0, indices[1] = 1, indices[2] = 2;
        m_Decals.AddDecalData(0, surface, style, 3, verts, 3, indices, 3, tVect3(tag, 0, 0));
    }
    // Adds a style with the given life and returns its index, which is the last one because styles
    // are appended.
    int Style(float life)
    {
        tDecalStyle style;
        style.m_nShader = 3;
        style.m_fLife = life;
        m_Decals.AddStyle(style);
        return m_Decals.GetStyleCount() - 1;
    }
    // Follows the links from the surface's first decal until -1, giving the slots in the order in
    // which they were added.
    std::vector<int> Chain(int surface) const
    {
        std::vector<int> slots;
        for (int s = m_Decals.GetSurfaceFirstDecal(surface); s != -1; s = m_Decals.GetDecal(s).m_nNext)
            slots.push_back(s);
        return slots;
    }
    // The top byte of the colour is the alpha. Add starts it at 255, so later it reads as the
    // share of life left: 1 of 2 gives 127.
    uint32_t Alpha(int slot) const { return m_Decals.GetDecal(slot).m_pVerts[0].m_dwColour >> 24; }

    test::cDecalLevel m_Level;
    cDecalManager m_Decals{ &m_Level, nullptr };
};

} // namespace

TEST_F(DecalManager, PastNineHundredTheOldestPermanentDecalFadesOut)
{
    for (int i = 0; i < 900; ++i)
        Add(-1);
    EXPECT_EQ(m_Decals.GetDecal(0).m_fLife, -1.0f);
    // The limit of 900 lies below the ring's size, so the oldest decal gets a life of 2 to fade in
    // while its slot is still its own, instead of vanishing at once.
    Add(-1);
    EXPECT_EQ(m_Decals.m_nDecals, 901);
    EXPECT_EQ(m_Decals.GetDecal(0).m_fLife, 2.0f) << "the 901st retires the oldest";
    EXPECT_EQ(m_Decals.GetDecal(1).m_fLife, -1.0f);
    m_Decals.Update(1.0f);
    EXPECT_EQ(Alpha(0), 127u);
    EXPECT_EQ(Alpha(1), 255u) << "the ageing stops at the first permanent decal";
    m_Decals.Update(1.0f);
    EXPECT_EQ(m_Decals.m_nTail, 1) << "an expired decal at the tail goes";
    EXPECT_EQ(m_Decals.m_nDecals, 900);
}

TEST_F(DecalManager, AFullRingGivesItsOldestSlotToAPermanentDecal)
{
    // No Update runs in this test, so the decals retired past 900 keep their slots and the ring
    // really fills.
    for (int i = 0; i < cDecalManager::MAX_DECALS; ++i)
        Add(-1, 0, float(i));
    // Head and tail coincide both on an empty ring and on a full one, so the indices alone can't
    // tell the two apart.
    ASSERT_EQ(m_Decals.m_nHead, m_Decals.m_nTail);
    ASSERT_FALSE(m_Decals.IsEmpty());
    Add(-1, 1, 5000.0f);
    EXPECT_EQ(m_Decals.m_nDecals, cDecalManager::MAX_DECALS);
    EXPECT_EQ(m_Decals.GetDecal(0).m_vPoint.x, 5000.0f) << "the head slot";
    EXPECT_EQ(m_Decals.m_nTail, 1);
    EXPECT_EQ(m_Decals.m_nHead, 1);
    EXPECT_EQ(Chain(1), (std::vector<int>{ 0 }));
    EXPECT_EQ(Chain(0).front(), 1) << "the oldest left its surface";
    EXPECT_EQ(Chain(0).size(), size_t(cDecalManager::MAX_DECALS - 1));
}

TEST_F(DecalManager, TimedDecalsEnterBelowTheTailAndTheWeakestGivesWay)
{
    const int brief = Style(1.0f), longer = Style(4.0f);
    Add(-1);
    Add(brief);
    // The tail steps back from 0 and wraps to the last slot; the permanent decal stays in slot 0,
    // now second in age.
    EXPECT_EQ(m_Decals.m_nTail, cDecalManager::MAX_DECALS - 1);
    Add(longer);
    EXPECT_EQ(m_Decals.m_nTail, cDecalManager::MAX_DECALS - 2);
    m_Decals.Update(0.5f);
    // Fading is relative to each decal's own full life: 3.5 of 4 gives 223, 0.5 of 1 gives 127,
    // after the same half second.
    EXPECT_EQ(Alpha(998), uint32_t(3.5f / 4.0f * 255.0f));
    EXPECT_EQ(Alpha(999), uint32_t(0.5f / 1.0f * 255.0f));
    // Expired behind a living decal: it waits, at life 0, until it is the oldest.
    m_Decals.Update(0.5f);
    EXPECT_EQ(m_Decals.GetDecal(999).m_fLife, 0.0f);
    EXPECT_EQ(m_Decals.m_nDecals, 3);
    // The longer decal at 998 runs out and goes, which makes the spent one at 999 the oldest, so
    // it goes in the same call and the tail wraps round to 0.
    m_Decals.Update(3.0f);
    EXPECT_EQ(m_Decals.m_nDecals, 1);
    EXPECT_EQ(m_Decals.m_nTail, 0);
    EXPECT_EQ(m_Decals.GetDecal(0).m_fLife, -1.0f);
}

TEST_F(DecalManager, SurfaceChainsKeepTheirOrderAcrossDeletions)
{
    for (int i = 0; i < 3; ++i)
        Add(-1);
    Add(-1, 1);
    EXPECT_EQ(Chain(0), (std::vector<int>{ 0, 1, 2 }));
    // First a link from the middle of the chain, then its front: the first must join 0 to 2, the
    // second must move the surface's first decal to 2.
    m_Decals.DelDecal(1);
    EXPECT_EQ(Chain(0), (std::vector<int>{ 0, 2 }));
    m_Decals.DelDecal(0);
    EXPECT_EQ(Chain(0), (std::vector<int>{ 2 }));
    EXPECT_EQ(m_Decals.GetDecal(0).m_nSurface, -1);
    // Relighting takes the surface's colour, opaque.
    m_Level.m_dwColour = 0x00112233;
    m_Decals.UpdateLightOnSrf(0);
    EXPECT_EQ(m_Decals.GetDecal(2).m_pVerts[1].m_dwColour, 0xFF112233u);
    EXPECT_EQ(m_Decals.GetDecal(3).m_pVerts[1].m_dwColour, 0xFFFFFFFFu) << "another surface";
    // With lighting off, the forced update puts back plain white instead of the surface's colour.
    m_Decals.m_bLighting = 0;
    m_Decals.ForceUpdateLight();
    EXPECT_EQ(m_Decals.GetDecal(2).m_pVerts[1].m_dwColour, 0xFFFFFFFFu);
    m_Decals.DelAllDecals();
    EXPECT_TRUE(m_Decals.IsEmpty());
    EXPECT_TRUE(Chain(0).empty());
    EXPECT_TRUE(Chain(1).empty());
    m_Decals.DelDecal(0);  // nothing on an empty ring
    EXPECT_EQ(m_Decals.m_nDecals, 0);
}

TEST_F(DecalManager, ModelBuffersRollOverAfterThirtyTwoTriangles)
{
    int owner = 0;
    EXPECT_EQ(m_Decals.FindFreeBuffer(&owner, 4), 0);
    tDecalBufferVertex tri[3] = {};
    // A buffer holds 96 vertices, 32 triangles. The 33rd shifts the rest down by one, so triangle
    // 1 comes to the front and triangle 32 starts at vertex 93. Each triangle carries its number
    // in x to show this.
    for (int t = 0; t < 33; ++t) {
        tri[0].m_afPos[0] = float(t);
        ASSERT_EQ(m_Decals.AddDecalInBuffer(0, 4, 3, tri), 0);
    }
    const tDecalBuffer& buffer = m_Decals.GetBuffer(0);
    EXPECT_EQ(buffer.m_nVerts, 96);
    EXPECT_EQ(buffer.m_pVerts[0].m_afPos[0], 1.0f) << "the first triangle was pushed out";
    EXPECT_EQ(buffer.m_pVerts[93].m_afPos[0], 32.0f);
    const struct
    {
        // A call takes exactly one triangle: 6 vertices are refused although they would make two
        // whole ones.
        int index, count;
    } refused[] = { { 10, 3 }, { -1, 3 }, { 0, 2 }, { 0, 6 } };
    for (const auto& c : refused)
        EXPECT_EQ(m_Decals.AddDecalInBuffer(c.index, 4, c.count, tri), -1) << c.index << " " << c.count;
    // The next claim takes an empty buffer, then the one written longest ago.
    EXPECT_EQ(m_Decals.FindFreeBuffer(&owner, 4), 1);
    // The buffers from 1 up are written at time 1, which leaves buffer 0, filled before the clock
    // moved, as the oldest. Claiming it again must also empty it.
    m_Decals.m_fTime = 1.0f;
    for (int i = 1; i < g_nDecalBuffers; ++i) {
        m_Decals.FindFreeBuffer(&owner, 4);
        m_Decals.AddDecalInBuffer(i, 4, 3, tri);
    }
    EXPECT_EQ(m_Decals.FindFreeBuffer(&owner, 5), 0);
    EXPECT_EQ(m_Decals.GetBuffer(0).m_nVerts, 0);
}

namespace {

// A home directory with the script, a shader manager that makes any shader.
class DecalStyles : public ::testing::Test
{
protected:
    void Load(const std::string& script)
    {
        m_Home.Write("decals.lua", script);
        m_Decals.LoadDecalStyles("decals.lua");
    }

    test::cScriptHome m_Home;
    test::cAnyShaders& m_Shaders = m_Home.m_Shaders;
    test::cLogCapture m_Log;
    // Reading styles needs neither a level nor materials, so both are null here.
    cDecalManager m_Decals{ nullptr, nullptr };
};

} // namespace

TEST_F(DecalStyles, AScriptDefinesStylesInOrder)
{
    // SetDecalLife changes the style defined last. The 9 comes before any style and is lost; the
    // 3.5 follows 'mud' and leaves 'bullet' permanent.
    Load("SetDecalLife(9)\n"
         "DefineDecal('bullet', 'bullet_model', 0, 0, 0.5, 0.5, 0.1, 0.2, 1, 7)\n"
         "DefineDecal('mud', 'mud', 0.5, 0, 1, 0.5, 1, 1, 0.9, 0)\n"
         "SetDecalLife(3.5)\n");
    ASSERT_EQ(m_Decals.GetStyleCount(), 2);
    const tDecalStyle* bullet = m_Decals.GetStyle(0);
    EXPECT_EQ(bullet->m_nShader, m_Shaders.LoadShader("bullet"));
    EXPECT_EQ(bullet->m_nModelShader, m_Shaders.LoadShader("bullet_model"));
    EXPECT_EQ(bullet->m_fURight, 0.5f);
    EXPECT_FLOAT_EQ(bullet->m_fMaxSize, 0.2f);
    EXPECT_EQ(bullet->m_bRandomRotation, 1);
    EXPECT_EQ(bullet->m_nExtra, 7);
    EXPECT_EQ(bullet->m_fLife, -1.0f) << "a life before any style changes nothing";
    const tDecalStyle* mud = m_Decals.GetStyle(1);
    EXPECT_EQ(mud->m_fULeft, 0.5f);
    EXPECT_EQ(mud->m_bRandomRotation, 0) << "truncated";
    EXPECT_EQ(mud->m_fLife, 3.5f);
    EXPECT_EQ(m_Decals.GetStyle(2), nullptr);
}

TEST_F(DecalStyles, BadArgumentsRaiseAScriptErrorAndKeepTheStylesBefore)
{
    // DefineDecal takes exactly ten arguments: the cases give nine, eleven, text for a number and
    // a table for a name. SetDecalLife needs one number.
    const char* bad[] = {
        "DefineDecal('a', 'b', 0, 0, 1, 1, 1, 1, 0)\n",
        "DefineDecal('a', 'b', 0, 0, 1, 1, 1, 1, 0, 0, 0)\n",
        "DefineDecal('a', 'b', 0, 'x', 1, 1, 1, 1, 0, 0)\n",
        "DefineDecal({}, 'b', 0, 0, 1, 1, 1, 1, 0, 0)\n",
        "SetDecalLife('soon')\n",
        "SetDecalLife()\n",
    };
    int defined = 0;
    for (const char* line : bad) {
        EXPECT_ANY_THROW(Load(std::string("DefineDecal('ok', 'ok', 0, 0, 1, 1, 1, 1, 0, 0)\n") + line)) << line;
        // Loading adds to the styles already there, and the good line runs before the bad one
        // raises, so the count grows by one for each script.
        EXPECT_EQ(m_Decals.GetStyleCount(), ++defined) << line;
    }
}

TEST_F(DecalStyles, AMissingScriptIsLogged)
{
    // An empty name is passed over silently, while a name that can't be read is logged; neither
    // raises an error.
    m_Decals.LoadDecalStyles("");
    EXPECT_FALSE(m_Log.Has("DecalManager"));
    m_Decals.LoadDecalStyles("absent.lua");
    EXPECT_TRUE(m_Log.Has("DecalManager can't read decal styles\n"));
    EXPECT_EQ(m_Decals.GetStyleCount(), 0);
}
