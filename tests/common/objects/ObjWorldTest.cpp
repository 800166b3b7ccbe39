// The level's placed markers: the world properties and the fog and sky they
// publish, water volumes, spawn points and static models.

#include "common/objects/ObjWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "common/objects/ObjSpawnPoint.h"
#include "common/objects/ObjStaticEntity.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "engine/terrain/LightEngine.h"
#include "support/ObjectFakes.h"

namespace {

// The map is at file scope because the engine table takes a plain function pointer, and a lambda
// can only become one if it captures nothing.
std::map<int, std::string> s_ConfigStrings;

// The config strings an entity sets while this lives.
class cConfigStrings
{
public:
    // The whole table is copied before the body replaces one entry, so the destructor can put
    // everything back. Clearing the map keeps one case's strings from passing for the next one's.
    cConfigStrings() : m_Saved(g_EngineTable)
    {
        s_ConfigStrings.clear();
        g_EngineTable.EngSvSetConfigString = [](int index, const char* text) { s_ConfigStrings[index] = text; };
    }
    ~cConfigStrings() { g_EngineTable = m_Saved; }
    // A copy would restore the table a second time when it is destroyed, so copying is forbidden.
    cConfigStrings(const cConfigStrings&) = delete;
    cConfigStrings& operator=(const cConfigStrings&) = delete;

private:
    tEngineExports m_Saved;
};

template <typename T>
T* Create(cObjManager& manager, const char* levelName)
{
    // The checked cast turns a level name of the wrong class into null. That is reported as a
    // failure without ending the test, and null is not added to the manager; callers that go on to
    // use the entity can assert on the result.
    auto* entity = dynamic_cast<T*>(cObjManager::CreateEntity(levelName, 0));
    EXPECT_NE(entity, nullptr) << levelName;
    if (entity)
        manager.AddEntity(entity);
    return entity;
}

// Saves the entity and loads the save into a new entity of the same class.
template <typename T>
bool RoundTrip(T* source, T* target, cObjManager& from, cObjManager& to)
{
    cByteStream stream;
    // Saving and loading each need the reference list of their own manager, so it is cleared and
    // rebuilt in between. Relinking must come before the second clearing.
    SetReferenceEntityList(&from);
    BuildReferenceList();
    const int saved = source->Save(&stream);
    ClearReferenceList();
    SetReferenceEntityList(&to);
    BuildReferenceList();
    stream.Rewind();
    const int loaded = target->Load(&stream);
    RelinkEntityReferences();
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    // Success also requires the load to end exactly at the end of the stream, so a record read too
    // short or too long fails even if both calls return 1.
    return saved == 1 && loaded == 1 && stream.GetPos() == stream.GetSize();
}

} // namespace

TEST(WorldProperties, SpawnPublishesFogAndSkyAndNamesItselfWorld)
{
    struct tCase
    {
        std::vector<std::pair<const char*, const char*>> m_Keys;
        const char* m_pszFog;
        const char* m_pszSky;
    };
    // Option bit 4 turns the fog on and bit 1 the sky, so 5 sets both and 2 neither. The fog
    // string holds the switch, the colour as a signed number, then start and end with two
    // decimals: "255 0 0 255" packs to 0xFF0000FF, printed as -16776961, and 123.456 becomes
    // 123.46. The sky string lists ypos, yneg, zpos, xneg, zneg and xpos in that order, with
    // "(null)" for a name not given.
    const tCase cases[] = {
        { { { "options", "5" } }, "1 16711680 0.00 50.00", "1 (null) (null) (null) (null) (null) (null)" },
        { { { "options", "2" } }, "0 16711680 0.00 50.00", "0 (null) (null) (null) (null) (null) (null)" },
        { { { "options", "4" }, { "fog color", "255 0 0 255" }, { "FOG END", "123.456" }, { "fog start", "-2" } },
          "1 -16776961 -2.00 123.46", "0 (null) (null) (null) (null) (null) (null)" },
        { { { "options", "1" }, { "sky cube ypos", "up" }, { "sky cube yneg", "down" }, { "sky cube zpos", "n" },
            { "sky cube xneg", "w" }, { "sky cube zneg", "s" }, { "sky cube xpos", "e" },
            { "target_name", "lake" } },
          "0 16711680 0.00 50.00", "1 up down n w s e" },
    };
    for (const tCase& c : cases) {
        // Declared before the manager, so the table is restored only after the manager and its
        // entities are gone.
        cConfigStrings published;
        cObjManager manager;
        auto* world = Create<cObjWorld>(manager, "world_properties");
        ASSERT_NE(world, nullptr);
        for (const auto& [key, value] : c.m_Keys)
            EXPECT_EQ(world->HandleKey(key, value), 1) << key;
        // The keys must be in place before this call, since the strings are built from them here.
        world->Spawn();
        EXPECT_EQ(s_ConfigStrings[cObjWorld::CS_FOG], c.m_pszFog);
        EXPECT_EQ(s_ConfigStrings[cObjWorld::CS_SKY], c.m_pszSky);
        // This holds for the last case too, where the "target_name" key had set "lake".
        EXPECT_STREQ(world->GetTargetName(), "world");
    }
}

TEST(WorldProperties, TheSectionHoldsEveryFieldThroughASave)
{
    cObjManager from, to;
    auto* world = Create<cObjWorld>(from, "world_properties");
    // Nearly every field gets a value of its own, so two fields swapped between saving and loading
    // would be noticed.
    const std::pair<const char*, const char*> keys[] = {
        { "options", "127" },       { "sky cube ypos", "u" },       { "sky cube yneg", "d" },
        { "sky cube zpos", "n" },   { "sky cube xneg", "w" },       { "sky cube zneg", "s" },
        { "sky cube xpos", "e" },   { "track name", "lake.ogg" },   { "fog color", "1 2 3 4" },
        { "fog start", "5" },       { "fog end", "6" },             { "ambient light", "0 133 129 30" },
        { "water reflection plane", "7.5" }, { "skybox height scale", "0.5" },
    };
    for (const auto& [key, value] : keys)
        ASSERT_EQ(world->HandleKey(key, value), 1) << key;
    auto* loaded = Create<cObjWorld>(to, "world_properties");
    ASSERT_TRUE(RoundTrip(world, loaded, from, to));
    EXPECT_EQ(loaded->m_dwOptions, 127u);
    const char* const texts[] = { loaded->m_szSkyUp,    loaded->m_szSkyDown, loaded->m_szSkyNorth, loaded->m_szSkyWest,
                                  loaded->m_szSkySouth, loaded->m_szSkyEast, loaded->m_szTrackName };
    const char* const expected[] = { "u", "d", "n", "w", "s", "e", "lake.ogg" };
    for (int i = 0; i < 7; i++)
        EXPECT_STREQ(texts[i], expected[i]) << i;
    // The first number of a colour key lands in the highest byte. The ambient light below follows
    // the same rule: 0, 133, 129 and 30 are 00, 85, 81 and 1E in hex.
    EXPECT_EQ(loaded->m_dwFogColor, 0x01020304u);
    EXPECT_EQ(loaded->m_fFogStart, 5.0f);
    EXPECT_EQ(loaded->m_fFogEnd, 6.0f);
    EXPECT_EQ(loaded->m_dwAmbientLight, 0x0085811Eu);
    EXPECT_EQ(loaded->m_fWaterReflectionPlane, 7.5f);
    EXPECT_EQ(loaded->m_fSkyBoxHeightScale, 0.5f);
}

TEST(WaterEntity, MarksItselfAsWaterAndTakesNoDamage)
{
    cObjManager manager;
    auto* water = Create<cObjWater>(manager, "obj_water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->m_State.m_bEntityType, 8);
    EXPECT_EQ(water->m_BspState.m_bKind, tBspEntState::KIND_WATER);
    // The box is set by hand, away from any position or model, so a recomputation would show.
    water->m_AABB = tAABB(0, 0, 0, 1, 1, 1);
    water->UpdateAABB();
    EXPECT_EQ(water->m_AABB.max.x, 1.0f) << "the bounds stay those of the model";
    // One blow of 1000 is ten times the health of 100, so either damage type would kill an entity
    // that took it. The attacker is null as well.
    for (int type : { cObjScriptedEntity::HURT_ABS, cObjScriptedEntity::HURT_PROC })
        water->OnHurt(nullptr, 1000.0f, type, g_vZero, g_vZero);
    EXPECT_EQ(water->m_fHealth, 100.0f);
    EXPECT_FALSE(water->m_wRenderFlags & cObjScriptedEntity::FLAG_DEAD);
}

TEST(SpawnPoint, IsHiddenKeepsItsTeamAndSpawnsNothing)
{
    test::cFakeModelManager models;
    cObjManager from, to;
    auto* point = Create<cObjSpawnPoint>(from, "info_spawn_point");
    ASSERT_NE(point, nullptr);
    // The constructed team is 3 and the key below sets 1, so finding 1 after the load proves it
    // came from the save.
    EXPECT_EQ(point->GetTeam(), 3);
    EXPECT_TRUE(point->m_wRenderFlags & cObjEntity::RENDER_DEBUG_ONLY);
    EXPECT_EQ(point->HandleKey("TEAM", "1"), 1);
    EXPECT_EQ(point->HandleKey("target_name", "B"), 1);
    point->HandleKey("model_name", "boat.mdl");
    point->Spawn();
    EXPECT_TRUE(point->m_wRenderFlags & cObjEntity::RENDER_DEBUG_ONLY) << "not drawn, even with a model";
    auto* loaded = Create<cObjSpawnPoint>(to, "info_spawn_point");
    ASSERT_TRUE(RoundTrip(point, loaded, from, to));
    EXPECT_EQ(loaded->GetTeam(), 1);
    EXPECT_STREQ(loaded->GetTargetName(), "B");
}

namespace {

// A model that records the relative scales it is given.
class cScaledModel : public test::cFakeModel
{
public:
    // The vector is copied, because the pointer need not stay valid after the call.
    void SetScaleRel(const tVect3* scale) override { m_Scales.push_back(*scale); }
    std::vector<tVect3> m_Scales;
};

class cScaledModels : public test::cFakeModelManager
{
public:
    cModel* GetModel(const char* fileName, int) override
    {
        m_Asked.push_back(fileName);
        // Each request makes a new model, so the scales recorded in it belong to one entity's
        // load.
        auto* model = new cScaledModel;
        model->SetName(fileName);
        m_pLast = model;
        return model;
    }
    cScaledModel* m_pLast = nullptr;
};

// Records the boxes the lights are enabled for.
class cLightBoxes : public cLightEngine
{
public:
    // The object installs itself as the global light engine and its destructor puts the previous
    // one back, so nested instances must end in reverse order, as locals do.
    cLightBoxes() : m_pPrevious(g_pLightEngine) { g_pLightEngine = this; }
    ~cLightBoxes() override { g_pLightEngine = m_pPrevious; }
    // Nothing is passed on to the base class; the call is only recorded.
    void EnableLights(const tAABB& box, uint32_t ambient) override
    {
        m_Boxes.push_back(box);
        m_Ambients.push_back(ambient);
    }
    std::vector<tAABB> m_Boxes;
    std::vector<uint32_t> m_Ambients;
    cLightEngine* m_pPrevious;
};

} // namespace

TEST(StaticEntity, ScalesOnlyBeyondTheToleranceAndDrawsLitByItsBounds)
{
    struct tCase
    {
        const char* m_pszScale;
        bool m_bScaled;
    };
    // A scale 0.05 away from 1 is ignored, while 0.15 or 0.2 is applied. One axis beyond the
    // tolerance is enough, and the last two rows cover both directions.
    for (const tCase& c : { tCase{ "1.05 1 0.95", false }, tCase{ "1 1 1.2", true }, tCase{ "0.85 1 1", true } }) {
        cScaledModels models;
        cLightBoxes lights;
        // A distinct ambient is set before the draw so that the value handed to the lights can be
        // traced back to this member.
        lights.m_dwAmbient = 0xFF4C4C59u;
        cObjManager manager;
        auto* entity = Create<cObjStaticEntity>(manager, "obj_static");
        ASSERT_NE(entity, nullptr);
        EXPECT_TRUE(entity->m_wLinkFlags & cObjEntity::LINK_FIXED);
        EXPECT_EQ(entity->HandleKey("Scale", c.m_pszScale), 1);
        // A result of 0 means that no class in the chain took the key.
        EXPECT_EQ(entity->HandleKey("flags", "127"), 0) << "the flags reach no member";
        entity->HandleKey("model_name", "box.mdl");
        entity->HandleKey("position", "1 2 3");
        entity->Spawn();
        ASSERT_NE(models.m_pLast, nullptr);
        // Within the tolerance the model gets no scale call at all, not even one with a scale of
        // 1.
        ASSERT_EQ(models.m_pLast->m_Scales.size(), c.m_bScaled ? 1u : 0u) << c.m_pszScale;
        if (c.m_bScaled) {
            EXPECT_EQ(models.m_pLast->m_Scales[0].x, entity->GetScale().x);
            EXPECT_EQ(models.m_pLast->m_Scales[0].z, entity->GetScale().z);
        }
        EXPECT_EQ(entity->m_AABB.max.z, 3.0f) << "the bounds are the model's";
        // The new box differs from the model's, so the checks below can tell whether the update
        // rebuilt it and whether the draw lights the entity by this stored box.
        entity->m_AABB = tAABB(0, 0, 0, 9, 9, 9);
        entity->UpdateAABB();
        EXPECT_EQ(entity->m_AABB.max.x, 9.0f) << "never recomputed after the spawn";
        // The flag is set just before the draw to show that this class draws its model regardless
        // of it.
        entity->m_wRenderFlags |= cObjEntity::RENDER_DEBUG_ONLY;
        entity->Draw();
        ASSERT_EQ(lights.m_Boxes.size(), 1u);
        EXPECT_EQ(lights.m_Boxes[0].max.y, 9.0f);
        EXPECT_EQ(lights.m_Ambients[0], lights.m_dwAmbient) << "the level's packed ambient";
        EXPECT_EQ(models.m_pLast->m_Draws.size(), 1u) << "hidden or not";
    }
}

TEST(StaticEntity, WithoutAModelItIsStillPlaced)
{
    cScaledModels models;
    cLightBoxes lights;
    cObjManager manager;
    auto* entity = Create<cObjStaticEntity>(manager, "obj_static");
    // The scale is well beyond the tolerance, so Spawn has to cope with having no model to apply
    // it to.
    entity->HandleKey("scale", "2 2 2");
    entity->HandleKey("position", "4 5 6");
    entity->Precache();
    entity->Spawn();
    entity->Draw();
    EXPECT_EQ(entity->m_pModel, nullptr);
    // With no model name, neither Precache nor Spawn asks the manager for anything, and the draw
    // enables no lights.
    EXPECT_TRUE(models.m_Asked.empty());
    EXPECT_TRUE(lights.m_Boxes.empty());
    // The middle number of the position, 5, becomes 0.05, so Spawn places the entity even without
    // a model.
    EXPECT_FLOAT_EQ(entity->m_vPos.y, 0.05f) << "level units are hundredths";
}
