// The light shaft and the steam: the server half aims, publishes and bounds them;
// the client half rebuilds once from what was published, moves and fades the
// particles and draws them in one batch, which a server copy never does.

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjVolumetricLight.h"
#include "common/objects/ObjVolumetricSteam.h"
#include "engine/object/ObjManager.h"
#include "engine/shader/ShaderManager.h"
#include "support/ConfigStrings.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/RecordingRender.h"

namespace {

// A manager is either server or client and never both, which lets one test hold the two halves of
// an effect side by side.
class cSideManager : public cObjManager
{
public:
    explicit cSideManager(int server) : m_nServer(server) {}
    int IsServer() override { return m_nServer; }
    int IsClient() override { return !m_nServer; }
    int m_nServer;
};

// Notes the direct mesh draws and the flushes.
class cMeshRender : public test::cRecordingRender
{
public:
    cMeshRender() : cRecordingRender(64, 64) {}
    using cRecordingRender::DrawMesh;
    struct tMesh
    {
        int vertices, prims, shader, vertexType, primType;
        std::vector<cObjVolumetricLight::tVertex> data;  // of a shaft
    };
    void DrawMesh(const void* vertices, int vertexCount, int primCount, const float*, int shader, int vertexType,
                  int primType) override
    {
        // The cast is made for every mesh, but the pointer is read only for the vertex type the
        // shafts use. Steam draws with another vertex type, so only its counts are noted. The
        // vertices are copied, so they can be checked after the caller's buffer has changed.
        const auto* v = static_cast<const cObjVolumetricLight::tVertex*>(vertices);
        m_Meshes.push_back({ vertexCount, primCount, shader, vertexType, primType, {} });
        if (vertexType == RENDER_VERTEX_PRELITBSP)
            m_Meshes.back().data.assign(v, v + vertexCount);
    }
    void Flush() override
    {
        ++m_nFlushes;
        cRecordingRender::Flush();
    }
    std::vector<tMesh> m_Meshes;
    int m_nFlushes = 0;
};

// Loads only "Shaft", "Steam" and "DefaultFXShader", noting what it is asked.
class cNamedShaders : public cShaderManager
{
public:
    // Installs itself as the global manager for as long as it lives, so a test only has to declare
    // one before the first client update.
    cNamedShaders() : m_pPrevious(g_pShaderManager) { g_pShaderManager = this; }
    ~cNamedShaders() override { g_pShaderManager = m_pPrevious; }
    int LoadShader(const char* name) override
    {
        // The name is noted before it is judged, so refused requests appear in the list too and
        // also use up a number. The first request gets 101 if it is accepted, the third 103,
        // whatever happened to the second.
        m_Loaded.push_back(name);
        const std::string n = name;
        return n == "Shaft" || n == "Steam" || n == "DefaultFXShader" ? 100 + int(m_Loaded.size()) : -1;
    }
    void DeleteShader(int index) override { m_Deleted.push_back(index); }
    std::vector<std::string> m_Loaded;
    std::vector<int> m_Deleted;
    cShaderManager* m_pPrevious;
};

class VolumetricFx : public ::testing::Test
{
protected:
    // The recording renderer replaces the global one for the length of a test, and the destructor
    // puts the old one back before m_Render itself is destroyed.
    VolumetricFx() : m_pPrevRender(g_pRender) { g_pRender = &m_Render; }
    ~VolumetricFx() override { g_pRender = m_pPrevRender; }
    // A light (or steam) of the manager with the keys given.
    template <typename T = cObjVolumetricLight>
    T* Add(cObjManager& manager, const std::vector<std::pair<const char*, const char*>>& keys)
    {
        // The entity is made by the factory of its own type, so the same helper serves lights and
        // steam without a level name.
        auto* entity = static_cast<T*>(T::s_Replicator.m_pfnCreate());
        manager.AddEntity(entity);
        for (const auto& [key, value] : keys)
            entity->HandleKey(key, value);
        return entity;
    }
    // The client's copy of a spawned server entity: its state record, position, angles and box.
    template <typename T>
    T* ClientCopy(const T& server)
    {
        auto* copy = static_cast<T*>(T::s_Replicator.m_pfnCreate());
        m_Client.AddEntity(copy);
        copy->m_AABB = server.m_AABB;
        // The slot was given by the client's manager in AddEntity. Copying the whole record would
        // overwrite it with the server's, so it is saved and put back.
        const int16_t slot = copy->m_State.m_nSlot;
        copy->m_State = server.m_State;
        copy->m_State.m_nSlot = slot;
        // Nothing else is carried over. Particle count, opacity and shader name have to come out
        // of the state record and the config strings, which is what the tests check.
        copy->m_vPos = server.m_vPos;
        copy->m_vAngles = server.m_vAngles;
        return copy;
    }

    test::cLogCapture m_Log;
    test::cFakeModelManager m_Models;
    test::cConfigStrings m_Strings;
    cMeshRender m_Render;
    cRender* m_pPrevRender;
    // The two managers stand for the two ends of a connection; ClientCopy puts its entities into
    // the second.
    cSideManager m_Server{ 1 };
    cSideManager m_Client{ 0 };
};

} // namespace

TEST_F(VolumetricFx, TheServerPublishesTheShapeAndAConfigStringPerLight)
{
    cObjVolumetricLight* a = Add(m_Server, { { "shader name", "Shaft" }, { "particle opacity", "1" } });
    cObjVolumetricLight* b = Add(m_Server, { { "shader name", "Shaft" }, { "particle opacity", "1.5" },
                                             { "projector type", "2" }, { "num particles", "40" } });
    a->Spawn();
    b->Spawn();
    // The pool of config strings starts at index 21, and each light takes a new one even when the
    // name is already there.
    EXPECT_EQ(a->m_State.m_anCustom[0], 21);
    EXPECT_EQ(b->m_State.m_anCustom[0], 22) << "equal names are not shared";
    EXPECT_EQ(test::cConfigStrings::Table()[22], "Shaft");
    EXPECT_EQ(a->m_State.m_abyCustom[1], 255);
    // The opacity is stored in one byte: 1.5 x 255 = 382.5, cut to 382, and 382 - 256 = 126.
    EXPECT_EQ(b->m_State.m_abyCustom[1], 126) << "1.5 x 255 wraps";
    EXPECT_EQ(b->m_State.m_abyCustom[0], 2);
    EXPECT_EQ(b->m_State.m_anCustom[1], 40);
    // A light without a target keeps a depth of 20, and the same number is published for the
    // client.
    EXPECT_EQ(a->m_fDepth, 20.0f) << "no target";
    EXPECT_EQ(a->m_State.m_afCustom[2], 20.0f);
    EXPECT_EQ(a->m_State.m_afCustom[0], 1.0f);
    EXPECT_EQ(a->m_State.m_afCustom[4], 2.0f);
    // The box of the two end squares along +z.
    EXPECT_NEAR(a->m_AABB.max.z, 20.0f, 1e-4f);
    EXPECT_NEAR(a->m_AABB.max.x, 2.8f, 1e-4f) << "half the end radius and the size";

    // A client copy reads them back: opacity 1.0 and 126 / 255.
    cObjVolumetricLight* ca = ClientCopy(*a);
    cObjVolumetricLight* cb = ClientCopy(*b);
    // The first update makes the client read the published values; a time of 0 is enough for that.
    ca->Update(0.0f);
    cb->Update(0.0f);
    EXPECT_EQ(ca->m_fOpacity, 1.0f);
    // The wrapped byte is what arrives, so the client sees about 0.49 where the server was given
    // 1.5.
    EXPECT_NEAR(cb->m_fOpacity, 126.0f / 255.0f, 1e-6f);
    EXPECT_STREQ(cb->m_pszShaderName, "Shaft");
    EXPECT_EQ(cb->m_nParticles, 40);
    EXPECT_EQ(cb->m_nProjectorType, 2);
}

TEST_F(VolumetricFx, TheLightAimsAtItsTargetFromItsOwnPosition)
{
    cObjVolumetricLight* light = Add(m_Server, { { "target", "lamp end" } });
    // The target is just another entity with a name. It is never spawned, because the light needs
    // only its position.
    cObjBaseEntity* end = static_cast<cObjBaseEntity*>(CreatecObjVolumetricLight());
    m_Server.AddEntity(end);
    end->HandleKey("target_name", "lamp end");
    light->m_vPos = tVect3(1, 2, 3);
    end->m_vPos = tVect3(11, 2, 3);
    // Spawn finds the target by name, so both positions and the name have to be set before it. The
    // difference is (10, 0, 0), which gives a depth of 10 and a turn of 90 degrees.
    light->Spawn();
    EXPECT_NEAR(light->m_fDepth, 10.0f, 1e-5f);
    EXPECT_NEAR(light->m_vAngles.x, 0.0f, 1e-4f);
    EXPECT_NEAR(light->m_vAngles.y, 90.0f, 1e-4f) << "along +x";
    // With both at one point the direction has no length to divide by. The second Spawn must set
    // depth and turn to 0 and not keep the 90 degrees from before.
    end->m_vPos = light->m_vPos;
    light->Spawn();
    EXPECT_EQ(light->m_fDepth, 0.0f);
    EXPECT_EQ(light->m_vAngles.y, 0.0f) << "a target on the light gives no turn";
}

TEST_F(VolumetricFx, ParticlesFadeInAndOutAlongTheirChord)
{
    const struct
    {
        // With a travel time of 10 the fade out starts at 6.6 and lasts 3.4, so at 9.0 about 0.29
        // is left. With a travel time of 2 it starts at 1.32, and 1.5 gives 1 - 0.18 = 0.82: the
        // short tail of 0.68 is not stretched to reach zero.
        float time, travel, fade;
    } cases[] = { { 0.5f, 2.0f, 0.5f }, { 0.7f, 2.0f, 1.0f }, { 1.5f, 2.0f, 0.82f },
                  { 0.0f, 10.0f, 0.0f }, { 5.0f, 10.0f, 1.0f }, { 9.0f, 10.0f, 1.0f - (9.0f - 6.6f) / 3.4f } };
    for (const auto& c : cases) {
        cObjVolumetricLight::tParticle particle{};
        particle.m_fTime = c.time;
        particle.m_fTravelTime = c.travel;
        EXPECT_NEAR(cObjVolumetricLight::Fade(particle), c.fade, 1e-5f) << c.time << " of " << c.travel;
    }
}

TEST_F(VolumetricFx, TheClientDrawsOneBatchAFrameAndTheServerNothing)
{
    cObjVolumetricLight* server = Add(m_Server, { { "shader name", "Shaft" }, { "num particles", "12" } });
    server->Spawn();
    // The server runs the same two calls as the client does below, and neither may build particles
    // or draw a mesh.
    server->Update(0.1f);
    server->Draw();
    EXPECT_TRUE(m_Render.m_Meshes.empty());
    EXPECT_EQ(server->m_pParticles, nullptr) << "the server never builds the particles";

    cObjVolumetricLight* client = ClientCopy(*server);
    for (int frame = 0; frame < 3; ++frame) {
        client->Update(0.1f);
        const cObjVolumetricLight::tParticle* built = client->m_pParticles;
        client->Draw();
        EXPECT_EQ(client->m_pParticles, built) << "built once";
    }
    // Three frames give three meshes and three flushes: all particles of a frame go into one draw
    // call, followed by one flush.
    ASSERT_EQ(m_Render.m_Meshes.size(), 3u);
    EXPECT_EQ(m_Render.m_nFlushes, 3);
    const cMeshRender::tMesh& mesh = m_Render.m_Meshes.back();
    // 12 particles of two triangles each make 12 x 6 = 72 vertices and 24 primitives.
    EXPECT_EQ(mesh.vertices, 72);
    EXPECT_EQ(mesh.prims, 24);
    EXPECT_EQ(mesh.vertexType, RENDER_VERTEX_PRELITBSP);
    EXPECT_EQ(mesh.primType, RENDER_PRIM_TRILIST);
    // Each particle a square of corners 1, 2, 3, 3, 2, 4 with the sprite's own coordinates.
    const float expectedUV[6][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(mesh.data[size_t(k)].m_afUV[0], expectedUV[k][0]) << k;
        EXPECT_EQ(mesh.data[size_t(k)].m_afUV[1], expectedUV[k][1]) << k;
        EXPECT_EQ(mesh.data[size_t(k)].m_vNormal.z, -1.0f);
    }
    // Times stay within each chord.
    for (int i = 0; i < client->m_nParticles; ++i) {
        // A particle's time must stay below its travel time, with 0 allowed and the end not. The
        // draw would otherwise place it beyond its chord.
        EXPECT_GE(client->m_pParticles[i].m_fTime, 0.0f);
        EXPECT_LT(client->m_pParticles[i].m_fTime, client->m_pParticles[i].m_fTravelTime);
    }
}

TEST_F(VolumetricFx, CountsAreHeldShapesThatDivideByZeroRefusedAndAFullPoolNamesNoShader)
{
    cObjVolumetricLight* light = Add(m_Server, { { "num particles", "-5" } });
    // A negative count becomes 0 when the key is read, before anything could allocate with it.
    EXPECT_EQ(light->m_nParticles, 0);
    light->HandleKey("num particles", "100000");
    // 32767 is the largest signed 16-bit number. The count is held to it when the key is read, so
    // the value published below equals the light's own.
    EXPECT_EQ(light->m_nParticles, 32767);
    EXPECT_TRUE(m_Log.Has("100000 particles held to 32767"));
    light->Spawn();
    EXPECT_EQ(light->m_State.m_anCustom[1], 32767);

    // Each row spoils one thing and leaves the rest at its defaults: equal radii, no speed, an
    // unknown projector type, no size.
    const std::vector<std::pair<const char*, const char*>> refused[] = {
        { { "projector radius start", "2" }, { "projector radius end", "2" } },
        { { "particle speed", "0" } },
        { { "projector type", "3" } },
        { { "particle size", "0" } },
    };
    for (const auto& keys : refused) {
        cObjVolumetricLight* bad = Add(m_Server, keys);
        bad->Spawn();
        // A refusal reaches the client as a count of 0. The copy needs no check of its own, since
        // with no particles it builds and draws nothing.
        EXPECT_EQ(bad->m_State.m_anCustom[1], 0) << keys[0].first;
        cObjVolumetricLight* copy = ClientCopy(*bad);
        copy->Update(0.1f);
        copy->Draw();
    }
    EXPECT_TRUE(m_Log.Has("refused"));
    EXPECT_TRUE(m_Render.m_Meshes.empty()) << "no particles, nothing drawn";

    // Fills all 128 places from 21 to 148, so that the next light finds none free.
    for (int i = 21; i <= 148; ++i)
        test::cConfigStrings::Table()[i] = "taken";
    cObjVolumetricLight* late = Add(m_Server, { { "shader name", "Shaft" } });
    late->Spawn();
    // The light still spawns and publishes -1 in place of an index. The client must recognise this
    // value and not look it up in the table.
    EXPECT_EQ(late->m_State.m_anCustom[0], -1);
    EXPECT_TRUE(m_Log.Has("no config string left"));
    cObjVolumetricLight* copy = ClientCopy(*late);
    copy->Update(0.1f);
    EXPECT_STREQ(copy->m_pszShaderName, "");
}

TEST_F(VolumetricFx, RotateToDirTurnsTheLocalZAxisOntoTheDirection)
{
    // The last direction points almost straight along -x, close to the case where a turn about the
    // axes becomes ambiguous.
    const tVect3 dirs[] = { tVect3(0, 0, 1), tVect3(0, 1, 0), tVect3(0.6f, 0, 0.8f), tVect3(1, 0, 0),
                            tVect3(-1, 0.01f, 0) };
    for (const tVect3& d : dirs) {
        tVect3 z(0, 0, 1);
        RotateToDir(&z, d);
        EXPECT_NEAR(z.x, d.x, 0.02f);
        // For directions within this range of the x axis the small y part is given up, so 0 is
        // expected there. The tolerance of 0.02 lets the 0.01 of the last row pass either way.
        EXPECT_NEAR(z.y, std::fabs(d.x) > 0.9f ? 0.0f : d.y, 0.02f);
        EXPECT_NEAR(z.z, d.z, 0.02f);
    }
    tVect3 v(1, 2, 3);
    // A direction of zero length can't be normalised, so the vector has to come back unchanged.
    RotateToDir(&v, tVect3(0, 0, 0));
    EXPECT_EQ(v.y, 2.0f) << "a camera on the particle leaves the corner as it is";
}

TEST_F(VolumetricFx, SteamFillsItsBoxRisesFadesAboveItAndIsRebornAtTheBottom)
{
    // The first place of the pool is taken by hand, so the steam has to go on to the next one just
    // as a second light would.
    test::cConfigStrings::Table()[21] = "Shaft";
    auto* server = Add<cObjVolumetricSteam>(m_Server, { { "shader name", "Steam" }, { "wind x", "1" } });
    // The box is set before Spawn, because Spawn widens it by the margin.
    server->m_AABB = tAABB(0, 0, 0, 9, 4, 9);
    server->Spawn();
    EXPECT_EQ(server->m_State.m_anCustom[0], 22) << "the pool the shafts use";
    EXPECT_EQ(server->m_State.m_afCustom[3], 1.0f);
    // The margin is the diagonal of a sprite 1 wide and 1 high, the square root of 1 + 1. It is
    // added once at the sides and twice in height.
    const float d = std::sqrt(2.0f);
    EXPECT_NEAR(server->m_AABB.min.x, -d, 1e-5f);
    EXPECT_NEAR(server->m_AABB.max.y, 4.0f + 2.0f * d, 1e-5f) << "twice the margin up and down";
    server->Update(0.1f);
    server->Draw();
    EXPECT_EQ(server->m_pParticles, nullptr);
    EXPECT_TRUE(m_Render.m_Meshes.empty());

    // A 9 x 9 box of density 1 with unit sprites: 10 x 10 / 1 + 1.
    auto* client = ClientCopy(*server);
    // The copy has taken over the widened box, so the original one is put back to make the
    // particle count easy to follow.
    client->m_AABB = tAABB(0, 0, 0, 9, 4, 9);
    client->Update(0.0f);
    EXPECT_EQ(client->m_nParticles, 101);
    EXPECT_STREQ(client->m_pszShaderName, "Steam");
    EXPECT_NEAR(client->m_fMargin, d, 1e-6f);
    const cObjVolumetricSteam::tParticle* built = client->m_pParticles;
    client->Update(0.1f);
    EXPECT_EQ(client->m_pParticles, built) << "built once";

    // The reference stays valid for the rest of the test only because the particles are not built
    // again.
    cObjVolumetricSteam::tParticle& p = client->m_pParticles[0];
    const float top = client->m_fHalfY + client->m_fMargin;
    // Without velocity the particle rests exactly at the limit. Rebirth needs a height above it,
    // so here it stays, though it has faded to nothing.
    p.m_vVelocity = tVect3(0, 0, 0);
    p.m_vOffset = tVect3(0, top, 0);
    client->UpdateParticles(0.1f);
    EXPECT_EQ(p.m_vOffset.y, top) << "at the limit it stays";
    EXPECT_EQ(client->Fade(p), 0.0f);
    // The fade runs evenly over the margin above the box: full at the box's top, nothing at the
    // limit, and a half midway.
    p.m_vOffset.y = client->m_fHalfY + client->m_fMargin / 2;
    EXPECT_NEAR(client->Fade(p), 0.5f, 1e-5f);
    // A thousandth above the limit is enough, even with a time of 0, since the position is checked
    // whether or not the particle moved.
    p.m_vOffset.y = top + 0.001f;
    p.m_vVelocity = tVect3(1, 0.1f, 0);
    client->UpdateParticles(0.0f);
    EXPECT_EQ(p.m_vOffset.y, -client->m_fHalfY - client->m_fMargin) << "reborn at the bottom";
    EXPECT_EQ(p.m_vVelocity.x, 1.0f) << "with its old velocity";
    // The wind carries it out past the side and back to the bottom.
    p.m_vOffset = tVect3(client->m_fHalfX + client->m_fMargin - 0.05f, 0, 0);
    // The velocity of 1 along x survived the rebirth. In 0.1 s it covers 0.1, which takes the
    // particle from 0.05 inside the side limit to 0.05 beyond it.
    client->UpdateParticles(0.1f);
    EXPECT_EQ(p.m_vOffset.y, -client->m_fHalfY - client->m_fMargin);

    client->Draw();
    ASSERT_EQ(m_Render.m_Meshes.size(), 1u);
    // Six vertices and two triangles for each of the 101 particles.
    EXPECT_EQ(m_Render.m_Meshes[0].vertices, 606);
    EXPECT_EQ(m_Render.m_Meshes[0].prims, 202);
    EXPECT_EQ(m_Render.m_Meshes[0].vertexType, RENDER_VERTEX_TMESH);
    EXPECT_EQ(m_Render.m_nFlushes, 1);

    // A sprite without size is refused and builds nothing.
    auto* flat = Add<cObjVolumetricSteam>(m_Server, { { "particle width", "0" }, { "particle height", "0" } });
    flat->Spawn();
    EXPECT_TRUE(m_Log.Has("refused"));
    auto* flatCopy = ClientCopy(*flat);
    // The refusal travels as it does for the light: the client ends up with a count of 0 and has
    // nothing to build.
    flatCopy->Update(0.1f);
    EXPECT_EQ(flatCopy->m_nParticles, 0);
}

TEST_F(VolumetricFx, TheClientLoadsThePublishedShaderOnceOrTheDefaultAndReleasesIt)
{
    // Declared before the first client update, so that the shader requests of this test go to it.
    cNamedShaders shaders;
    cObjVolumetricLight* shaft = Add(m_Server, { { "shader name", "Shaft" } });
    cObjVolumetricLight* odd = Add(m_Server, { { "shader name", "Nope" } });
    auto* steam = Add<cObjVolumetricSteam>(m_Server, { { "shader name", "Steam" } });
    // Lights and steam are different types, so the list holds them by their common base and Spawn
    // is called through that.
    for (cObjScriptedEntity* entity : std::initializer_list<cObjScriptedEntity*>{ shaft, odd, steam })
        entity->Spawn();
    cObjVolumetricLight* a = ClientCopy(*shaft);
    cObjVolumetricLight* b = ClientCopy(*odd);
    auto* c = ClientCopy(*steam);
    // The second frame must add no request; the shader found in the first is kept.
    for (int frame = 0; frame < 2; ++frame) {
        a->Update(0.1f);
        b->Update(0.1f);
        c->Update(0.1f);
    }
    // The four requests all come from the client copies, as the servers' Spawn asks for none.
    // "Nope" is refused, and only then is the default asked for.
    EXPECT_EQ(shaders.m_Loaded, (std::vector<std::string>{ "Shaft", "Nope", "DefaultFXShader", "Steam" }));
    // The numbers follow the order of the requests. 102 went to "Nope" and was never handed out,
    // so the light with the default shader holds 103.
    EXPECT_EQ(a->m_nShader, 101);
    EXPECT_EQ(b->m_nShader, 103);
    EXPECT_EQ(c->m_nShader, 104);
    m_Client.RemoveEntity2(b, 1);
    // Removing the light releases the shader it really holds, the default one, and leaves the
    // shaders of the other two alone.
    EXPECT_EQ(shaders.m_Deleted, std::vector<int>{ 103 });
}
