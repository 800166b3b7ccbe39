// The map's light entities: finding their static light, the corona scale, keys,
// the state record both halves read, and the saved section.

#include "common/objects/ObjLight.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "support/ConfigStrings.h"
#include "support/ObjectFakes.h"

namespace {

// The manager of a client: it runs no server.
class cClientManager : public cObjManager
{
public:
    // Entities added to this manager take themselves to be on a pure client, so CustomDataChanged
    // rebuilds a light from its state record. Under a plain cObjManager the same call leaves the
    // light as it was.
    int IsServer() override { return 0; }
    int IsClient() override { return 1; }
};

// Puts a private light engine behind the global pointer for the length of a test, so that Spawn
// and Load search only the static lights the test has added.
class ObjLight : public ::testing::Test
{
protected:
    ObjLight() : m_pPrevLights(g_pLightEngine) { g_pLightEngine = &m_Lights; }
    // The old pointer goes back before the members are destroyed, so the global does not point at
    // a dead m_Lights.
    ~ObjLight() override { g_pLightEngine = m_pPrevLights; }
    template <typename T>
    void AddStatic(const tVect3& at)
    {
        // The list takes ownership, and the order of the calls fixes the indices: the first light
        // added is index 0.
        auto light = std::make_unique<T>();
        light->m_vPos = at;
        m_Lights.m_StaticLightList.push_back(std::move(light));
    }

    test::cFakeModelManager m_Models;
    cLightEngine m_Lights;
    cLightEngine* m_pPrevLights;
};

} // namespace

TEST_F(ObjLight, SpawnFindsTheFirstStaticLightWithinAHundredthOnEveryAxis)
{
    const tVect3 at(10, 20, 30);
    AddStatic<cPointRadialLight>(tVect3(10.02f, 20, 30));                 // too far on x
    AddStatic<cPointRadialLight>(tVect3(10.005f, 20.005f, 30.005f));
    AddStatic<cPointRadialLight>(tVect3(10, 20, 30));                     // later: loses
    cObjLightPointRadial light;
    light.m_vPos = at;
    // The position is assigned directly and not through a setter, so the entity and its state
    // record each need their own copy.
    light.m_State.m_vOrigin = at;
    light.Spawn();
    // Index 0 is 0.02 off on x and fails. Index 1 is 0.005 off on every axis and passes. Index 2
    // matches exactly, but the search stops at the first hit and does not look for the nearest.
    EXPECT_EQ(light.GetStaticLightIndex(), 1);
    // The index is also written to the first custom integer, from which a client takes it.
    EXPECT_EQ(light.m_State.m_anCustom[0], 1);
    EXPECT_TRUE(light.m_wLinkFlags & cObjEntity::LINK_FIXED);
    // The bound: the radius about the origin, kept relative.
    EXPECT_EQ(light.m_AABB.min.x, 9.0f);
    // With the default radius of 1 the world box starts at 10 - 1 = 9 on x, while the relative
    // corner stays at plus 1.
    EXPECT_EQ(light.m_avRelBound[1].y, 1.0f);

    cObjLightPointRadial alone;
    // Only x agrees with the static light at index 0; y and z are 20 and 30 off. One matching axis
    // is not enough, and -1 stands for no light.
    alone.m_vPos = tVect3(10.02f, 0, 0);
    alone.Spawn();
    EXPECT_EQ(alone.GetStaticLightIndex(), -1);
}

TEST_F(ObjLight, TheRadiusScaleFollowsTheCoronasType)
{
    // The corona radius is 0.5 in all rows. Type 1 divides it by the light's radius, 0.5 / 2 =
    // 0.25; type 2 gives 0.5 as it is; type 3 gives 1. The last row is type 1 with a radius of 0,
    // which must give 1 and not a division by zero.
    const struct
    {
        int type;
        float radius;
        float scale;
    } cases[] = { { 1, 2.0f, 0.25f }, { 2, 2.0f, 0.5f }, { 3, 2.0f, 1.0f }, { 1, 0.0f, 1.0f } };
    for (const auto& c : cases) {
        cObjLightPointRadial light;
        light.m_nCoronasType = c.type;
        light.m_fRadius = c.radius;
        light.m_fCoronasRadius = 0.5f;
        EXPECT_FLOAT_EQ(light.GetRadiusScale(), c.scale) << c.type << " " << c.radius;
    }
}

TEST_F(ObjLight, KeysSetTheMembersAndColoursAreClamped)
{
    cObjLightPointRadial light;
    // No key has been handled yet, so these are the values a light has when the map says nothing
    // about it.
    EXPECT_EQ(light.m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(light.m_fRadius, 1.0f);
    EXPECT_EQ(light.m_nCoronasType, 1);
    EXPECT_FLOAT_EQ(light.m_fCoronasRadius, 0.14f);
    EXPECT_EQ(light.m_nVisual, 0);
    EXPECT_EQ(light.m_nSpawnFlags, 0);
    EXPECT_EQ(light.m_wRenderFlags & 0x0B20, 0x0B20);
    EXPECT_FALSE(light.m_State.m_wFlags & cObjEntity::STATE_LIT);
    EXPECT_EQ(light.m_State.m_bEntityType, 1);

    // COLOR is matched although it is in capitals: key names are compared without regard to case.
    // HandleKey returns 1 for a key it has taken and 0 for one it has not.
    const struct
    {
        const char* key;
        const char* value;
    } keys[] = { { "COLOR", "255 300 -5 10" }, { "radius", "2.5" },        { "visual", "4" },
                 { "spawn flags", "1" },        { "coronas type", "2" },   { "coronas radius", "0.3" },
                 { "turned on appearance", "5" }, { "musquitos", "1" },    { "options", "1" } };
    for (const auto& k : keys)
        EXPECT_EQ(light.HandleKey(k.key, k.value), 1) << k.key;
    // The four numbers fill the bytes from the highest down, each held to 0..255: 255 gives FF,
    // 300 is cut to FF, -5 is raised to 00 and 10 gives 0A.
    EXPECT_EQ(light.m_dwColor, 0xFFFF000Au);
    EXPECT_EQ(light.m_fRadius, 2.5f);
    EXPECT_EQ(light.m_nVisual, 4);
    EXPECT_EQ(light.m_nSpawnFlags, 1);
    EXPECT_EQ(light.m_nCoronasType, 2);
    EXPECT_FLOAT_EQ(light.m_fCoronasRadius, 0.3f);
    EXPECT_EQ(light.m_nOnAppearance, 5);
    EXPECT_EQ(light.m_nMusquitos, 1);
    EXPECT_EQ(light.m_nOptions, 1);
    EXPECT_EQ(light.HandleKey("object", "3"), 0) << "listed for the editor only";
    // Visual 4 shares the model of visual 2, while 5 and 10 have none, so a caller of VisualModel
    // has to accept null.
    EXPECT_STREQ(cObjLightPointRadial::VisualModel(4), cObjLightPointRadial::VisualModel(2));
    EXPECT_EQ(cObjLightPointRadial::VisualModel(5), nullptr);
    EXPECT_EQ(cObjLightPointRadial::VisualModel(10), nullptr);

    cObjLightAmbiental ambient;
    // The ambient light starts grey where the point light starts white. Its colour key clamps in
    // the same way: 999 ends as FF in the lowest byte.
    EXPECT_EQ(ambient.m_dwColor, 0xFF808080u);
    EXPECT_EQ(ambient.HandleKey("color", "255 1 2 999"), 1);
    EXPECT_EQ(ambient.m_dwColor, 0xFF0102FFu);
}

TEST_F(ObjLight, TheClientRebuildsTheLightFromTheStateRecord)
{
    // This light is never added to a manager. Only its state record is handed on, so whatever
    // turns up in the copies below has passed through WriteToState.
    cObjLightPointRadial server;
    server.m_fRadius = 2.0f;
    server.m_fCoronasRadius = 0.5f;
    server.m_nStaticLight = 3;
    server.m_nSpawnFlags = 1;
    server.m_dwColor = 0xFF804020;
    server.WriteToState();
    // The record carries the result of GetRadiusScale, 0.5 / 2 = 0.25, and not the corona radius
    // itself.
    EXPECT_EQ(server.m_State.m_afCustom[1], 0.25f);
    // The colour is split over two custom integers, low half first: 0xFF804020 becomes 0x4020 and
    // 0xFF80. The casts compare just the 16 bits, so the sign of a half such as 0xFF80 plays no
    // part.
    EXPECT_EQ(uint16_t(server.m_State.m_anCustom[2]), 0x4020);
    EXPECT_EQ(uint16_t(server.m_State.m_anCustom[3]), 0xFF80);

    // Plays the arrival of the server's record at a light of the given manager: add the light,
    // overwrite its whole record, then report the change.
    const auto arrive = [&](cObjManager& manager) {
        auto* light = static_cast<cObjLightPointRadial*>(CreatecObjLightPointRadial());
        manager.AddEntity(light);
        // The slot given by AddEntity lives inside the record that is about to be overwritten.
        // Without putting it back the light would carry the slot of the server's light, which has
        // none of its own here.
        const int16_t slot = light->m_State.m_nSlot;
        light->m_State = server.m_State;
        light->m_State.m_nSlot = slot;
        light->m_State.m_vOrigin = tVect3(1, 2, 3);
        light->CustomDataChanged();
        return light;
    };
    cObjManager local;
    EXPECT_EQ(arrive(local)->m_fRadius, 1.0f) << "the server's own side ignores the change";

    cClientManager client;
    const cObjLightPointRadial& copy = *arrive(client);
    EXPECT_EQ(copy.m_fRadius, 2.0f);
    EXPECT_EQ(copy.GetStaticLightIndex(), 3);
    EXPECT_EQ(copy.m_nSpawnFlags, 1);
    // On the client this member holds the received scale, 0.25, and no longer the 0.5 that the
    // server's light has in it.
    EXPECT_EQ(copy.m_fCoronasRadius, 0.25f);
    EXPECT_EQ(copy.m_dwColor, 0xFF804020u);
    // The box is built again from the new origin and radius: 3 + 2 = 5 on z in the world, and -2
    // for the lower relative corner.
    EXPECT_EQ(copy.m_AABB.max.z, 5.0f);
    EXPECT_EQ(copy.m_avRelBound[0].x, -2.0f);
}

TEST_F(ObjLight, TheSectionRoundTripsAndAnIndexTheLevelLacksCountsAsNone)
{
    AddStatic<cPointRadialLight>(g_vZero);
    AddStatic<cPointSpotLight>(g_vZero);
    const struct
    {
        // Index 1 exists but is a spot light, which a point light does not accept. Index 7 is past
        // the end of the list and -5 is below the -1 that means none. All three load as -1.
        int saved;
        int loaded;
    } cases[] = { { 0, 0 }, { -1, -1 }, { 1, -1 }, { 7, -1 }, { -5, -1 } };
    for (const auto& c : cases) {
        cByteStream stream;
        cObjLightPointRadial saved;
        saved.m_nStaticLight = c.saved;
        saved.m_dwColor = 0x80FF0000;
        saved.m_fRadius = 3.0f;
        saved.m_nVisual = 8;
        saved.m_nOffAppearance = 11;
        saved.m_avRelBound[1] = tVect3(4, 5, 6);
        ASSERT_EQ(saved.Save(&stream), 1);
        cObjLightPointRadial loaded;
        stream.Rewind();
        ASSERT_EQ(loaded.Load(&stream), 1);
        // Load has to consume exactly what Save wrote. A field added to only one of them would
        // shift everything that follows it.
        EXPECT_EQ(stream.GetPos(), stream.GetSize());
        EXPECT_EQ(loaded.GetStaticLightIndex(), c.loaded) << c.saved;
        EXPECT_EQ(loaded.m_dwColor, 0x80FF0000u);
        EXPECT_EQ(loaded.m_fRadius, 3.0f);
        EXPECT_EQ(loaded.m_nVisual, 8);
        EXPECT_EQ(loaded.m_nOffAppearance, 11);
        EXPECT_EQ(loaded.m_avRelBound[1].z, 6.0f);
    }
    // The base's sections and then 13 fields: 48 bytes and the 24-byte bound, with their headers.
    cByteStream base, point;
    cObjBaseEntity plain;
    ASSERT_EQ(plain.Save(&base), 1);
    cObjLightPointRadial light;
    ASSERT_EQ(light.Save(&point), 1);
    // Twelve fields of four bytes make 48, and the bound's two vectors 2 * 12 = 24, together 72.
    // The section headers come on top, hence at least.
    EXPECT_GE(point.GetSize(), base.GetSize() + 72);

    cByteStream ambientStream;
    cObjLightAmbiental ambient;
    ambient.m_dwColor = 0x11223344;
    ASSERT_EQ(ambient.Save(&ambientStream), 1);
    cObjLightAmbiental back;
    ambientStream.Rewind();
    ASSERT_EQ(back.Load(&ambientStream), 1);
    EXPECT_EQ(back.m_dwColor, 0x11223344u);
}

TEST_F(ObjLight, TheSpotFacesItsTargetWhenItSpawns)
{
    // Yaw turns from plus z towards plus x, so a target at (5, 0, 0) gives 90. Pitch is negative
    // upwards: one up and one ahead gives -45, straight up -90. A target at the light's own place
    // has no direction and gives 0 for both.
    const struct
    {
        tVect3 target;
        float pitch, yaw;
    } cases[] = { { tVect3(0, 0, 10), 0, 0 },   { tVect3(5, 0, 0), 0, 90 },  { tVect3(0, 1, 1), -45, 0 },
                  { tVect3(0, 0, 0), 0, 0 },    { tVect3(0, 3, 0), -90, 0 }, { tVect3(0, -3, 0), 90, 0 } };
    for (const auto& c : cases) {
        // The sevens show which components are written: pitch and yaw are replaced even when the
        // result is 0, and roll is left alone.
        tVect3 angles(7, 7, 7);
        cObjLightPointSpot::FacingAngles(g_vZero, c.target, &angles);
        EXPECT_NEAR(angles.x, c.pitch, 1e-4f) << c.target.x << c.target.y << c.target.z;
        EXPECT_NEAR(angles.y, c.yaw, 1e-4f) << c.target.x << c.target.y << c.target.z;
        EXPECT_EQ(angles.z, 7.0f) << "the roll stays";
    }
    cObjManager manager;
    auto* target = static_cast<cObjBaseEntity*>(cObjBaseEntity::s_Replicator.CreateObject());
    manager.AddEntity(target);
    target->SetTargetName("lamp post");
    const tVect3 there(4, 0, 0);
    target->SetPos(&there);
    auto* spot = static_cast<cObjLightPointSpot*>(CreatecObjLightPointSpot());
    manager.AddEntity(spot);
    // The name was given in small letters and is found in capitals, so the search ignores case.
    // The target is named and placed before Spawn, as that is when the angles are worked out.
    spot->SetTarget("LAMP POST");
    spot->Spawn();
    EXPECT_NEAR(spot->m_vAngles.y, 90.0f, 1e-4f);
    EXPECT_EQ(spot->m_State.m_bEntityType, 2);

    auto* lost = static_cast<cObjLightPointSpot*>(CreatecObjLightPointSpot());
    manager.AddEntity(lost);
    const tVect3 turned(0, 30, 0);
    lost->SetAngle(&turned);
    lost->SetTarget("nobody");
    lost->Spawn();
    // A target name that nobody bears leaves the angles as they were set.
    EXPECT_EQ(lost->m_vAngles.y, 30.0f);
}

TEST_F(ObjLight, TheSpotsConeReachesTheClientCutToEightBitsAndSavesWhole)
{
    cObjLightPointSpot spot;
    EXPECT_EQ(spot.HandleKey("cone faces", "300"), 1);
    EXPECT_EQ(spot.HandleKey("Cone End", "6.5"), 1);
    EXPECT_EQ(spot.HandleKey("hot spot", "11"), 1);
    EXPECT_EQ(spot.HandleKey("radius", "9"), 1) << "the point light's keys";
    spot.WriteToState();
    // Only the low eight bits fit into the custom byte: 300 - 256 = 44. The member keeps the full
    // 300, and so does the saved section.
    EXPECT_EQ(spot.m_State.m_abyCustom[0], 44);
    EXPECT_EQ(spot.m_State.m_afCustom[3], 6.5f);
    EXPECT_EQ(spot.m_State.m_afCustom[0], 9.0f);

    cByteStream stream;
    ASSERT_EQ(spot.Save(&stream), 1);
    cObjLightPointSpot loaded;
    stream.Rewind();
    ASSERT_EQ(loaded.Load(&stream), 1);
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_EQ(loaded.m_nConeFaces, 300);
    EXPECT_EQ(loaded.m_fConeEnd, 6.5f);
    EXPECT_EQ(loaded.m_fHotSpot, 11.0f);
    EXPECT_EQ(loaded.m_fRadius, 9.0f);

    cClientManager client;
    auto* copy = static_cast<cObjLightPointSpot*>(CreatecObjLightPointSpot());
    client.AddEntity(copy);
    const int16_t slot = copy->m_State.m_nSlot;
    copy->m_State = spot.m_State;
    copy->m_State.m_nSlot = slot;
    copy->CustomDataChanged();
    // The client's copy has only the record to go by, so it holds 44 faces where the loaded light
    // above holds 300.
    EXPECT_EQ(copy->m_nConeFaces, 44);
    EXPECT_EQ(copy->m_fConeEnd, 6.5f);
    EXPECT_EQ(copy->m_fRadius, 9.0f);
    // Without a model the bound is the radius box.
    EXPECT_EQ(copy->m_AABB.max.x, 9.0f);
}

TEST_F(ObjLight, ARestoredSpotIndexMustNameASpotLight)
{
    AddStatic<cPointRadialLight>(g_vZero);
    AddStatic<cPointSpotLight>(g_vZero);
    // Index 0 is the radial light and is dropped to -1; index 1 is the spot light and stays. For a
    // point light it is the other way round.
    for (int index : { 0, 1 }) {
        cByteStream stream;
        cObjLightPointSpot saved;
        saved.m_nStaticLight = index;
        ASSERT_EQ(saved.Save(&stream), 1);
        cObjLightPointSpot loaded;
        stream.Rewind();
        ASSERT_EQ(loaded.Load(&stream), 1);
        EXPECT_EQ(loaded.GetStaticLightIndex(), index == 1 ? 1 : -1) << index;
    }
}

namespace {

// The tests read here what the server's sun has published, and plant here what a client's sun is
// to receive.
std::map<int, std::string>& s_ConfigStrings = test::cConfigStrings::Table();

// The engine's config strings as a map, the level on the side chosen.
class ObjLightSun : public ObjLight
{
protected:
    ObjLightSun() : m_nSide(GetBspSide())
    {
        m_pPrevLevel = g_pLevel;
        g_pLevel = &m_Level;
    }
    // The level pointer and the side are both global and changed by the tests. The base fixture
    // puts the light engine back only after this, so m_Level is destroyed while the test's engine
    // is still in place.
    ~ObjLightSun() override
    {
        g_pLevel = m_pPrevLevel;
        SetBspSide(m_nSide);
    }
    void AddSun()
    {
        auto sun = std::make_unique<cDirectionalLight>();
        sun->m_vDir = tVect3(0, -1, 0);
        const float colour[4] = { 1.0f, 0.5f, 0.25f, 1.0f };
        std::copy(colour, colour + 4, sun->m_afColor);
        m_Lights.m_StaticLightList.push_back(std::move(sun));
        // The number of directional lights is kept beside the list and does not follow from
        // push_back, so it is set by hand.
        m_Lights.m_nDirLights = 1;
    }

    test::cConfigStrings m_Strings;
    int m_nSide;
    cBspTree m_Level;
    cBspTree* m_pPrevLevel = nullptr;
};

} // namespace

TEST_F(ObjLightSun, TheServerPublishesTheFirstStaticLightAsConfigStringFive)
{
    SetBspSide(1);
    cObjLightDirectional plain;
    plain.Spawn();
    EXPECT_EQ(s_ConfigStrings.count(5), 0u) << "no directional light: unset";
    EXPECT_EQ(plain.m_nSpawnFlags, 0);

    AddSun();
    cObjLightDirectional sun;
    sun.HandleKey("visual", "3");
    sun.HandleKey("color", "255 1 1 1");
    sun.Spawn();
    EXPECT_EQ(sun.GetStaticLightIndex(), 0) << "matched at the map position";
    // The string holds three angles, the visual, the colour and the spawn flags. Straight down is
    // a pitch of 90, and the colour 0xFFFF7F3F printed as a signed number is -32961.
    EXPECT_EQ(s_ConfigStrings[5], "90.000000 0.000000 0.000000 3 -32961 1");
    // The keyed colour gives way to that of the static light. The fractions are cut, not rounded:
    // 0.5 * 255 = 127.5 becomes 7F and 0.25 * 255 = 63.75 becomes 3F.
    EXPECT_EQ(sun.m_dwColor, 0xFFFF7F3Fu);
    // The sun is moved only after its static light has been matched, since from here it would no
    // longer lie within a hundredth of it.
    EXPECT_EQ(sun.m_vPos.y, -10000.0f);
    EXPECT_EQ(sun.m_wRenderFlags & 0x320, 0x320);
    EXPECT_EQ(m_Level.m_pDirLight, nullptr) << "the server's level draws no sun";

    // Plus x is a yaw of 90, as for the spot light. A direction of zero length gives zero angles.
    const struct
    {
        tVect3 dir;
        tVect3 angles;
    } cases[] = { { tVect3(1, 0, 0), tVect3(0, 90, 0) }, { tVect3(0, 0, 0), tVect3(0, 0, 0) } };
    for (const auto& c : cases) {
        const tVect3 a = cObjLightDirectional::DirectionAngles(c.dir);
        EXPECT_NEAR(a.x, c.angles.x, 1e-4f);
        EXPECT_NEAR(a.y, c.angles.y, 1e-4f);
        EXPECT_EQ(a.z, 0.0f);
    }
}

TEST_F(ObjLightSun, TheClientTakesTheSunFromTheStringAndTheLevelDrawsIt)
{
    SetBspSide(0);
    s_ConfigStrings[5] = "45.000000 30.000000 0.000000 7 -32961 1";
    {
        auto* sun = static_cast<cObjLightDirectional*>(CreatecObjLightDirectional());
        sun->Spawn();
        EXPECT_EQ(sun->m_nVisual, 7);
        EXPECT_EQ(sun->m_dwColor, 0xFFFF7F3Fu);
        EXPECT_EQ(sun->m_nSpawnFlags, 1);
        EXPECT_EQ(sun->m_vAngles.x, 45.0f);
        EXPECT_EQ(sun->m_vAngles.y, 30.0f);
        EXPECT_EQ(sun->m_vPos.y, -10000.0f);
        ASSERT_NE(sun->m_pModel, nullptr) << "the moon's model";
        EXPECT_EQ(m_Level.m_pDirLight, sun);
        // The sun is made by its factory and given up through Release, because what its
        // destruction does to the level is part of the test.
        sun->Release();
    }
    EXPECT_EQ(m_Level.m_pDirLight, nullptr) << "a destroyed sun leaves the level";

    // A malformed string fills what parses and leaves the rest.
    s_ConfigStrings[5] = "10 20";
    cObjLightDirectional partial;
    partial.m_nVisual = 0;
    partial.Spawn();
    // Two numbers fill pitch and yaw. The colour keeps its white from construction, and the visual
    // stays 0, for which no model is loaded.
    EXPECT_EQ(partial.m_vAngles.y, 20.0f);
    EXPECT_EQ(partial.m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(partial.m_pModel, nullptr);
    // The local light dies before m_Level does, so the level is left without a pointer to it.
    m_Level.m_pDirLight = nullptr;
}
