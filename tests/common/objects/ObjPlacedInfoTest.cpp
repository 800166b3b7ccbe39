// The map's information entities: zones keep and save their fog and ambient
// settings, pivot points are found by name, grass entities keep their editor
// settings, and dummy vehicles set their wheels from the state record.

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjDummyVehicle.h"
#include "common/objects/ObjGrass.h"
#include "common/objects/ObjPivotPoint.h"
#include "common/objects/ObjZone.h"
#include "engine/core/io/ByteStream.h"
#include "engine/object/ObjManager.h"
#include "support/ObjectFakes.h"

namespace {

// The zone's section as it is written: after the axis comes the ambient light.
#pragma pack(push, 1)
struct tZoneSection
{
    int32_t fogType;
    uint32_t fogColor;
    float fogStart, fogEnd, fogBlend;
    float axis[3];
    uint32_t ambient;
    uint32_t options;
};
#pragma pack(pop)
// Ten fields of four bytes each. The check and the packing together make sure the struct can be
// copied straight out of the saved bytes.
static_assert(sizeof(tZoneSection) == 40);

// Finds the zone's own bytes by saving a plain cObjScriptedEntity and skipping as many bytes as
// that took. This needs the base part to be equally long in both, so a zone with a base key that
// lengthens its record, such as a name, would not fit here.
tZoneSection SavedSection(cObjZone& zone)
{
    cByteStream base, whole;
    cObjScriptedEntity plain;
    EXPECT_EQ(plain.Save(&base), 1);
    EXPECT_EQ(zone.Save(&whole), 1);
    tZoneSection section{};
    EXPECT_EQ(whole.GetSize(), base.GetSize() + int(sizeof section));
    // EXPECT_EQ reports a wrong size but does not stop the function. The second test keeps memcpy
    // from reading past a short buffer, and the caller then gets the zeroed section.
    if (whole.GetSize() == base.GetSize() + int(sizeof section))
        memcpy(&section, whole.GetBuffer() + base.GetSize(), sizeof section);
    return section;
}

} // namespace

TEST(ObjZone, AZoneWithoutKeysSavesItsConstructionValuesInTheSectionsOrder)
{
    cObjZone zone;
    const tZoneSection s = SavedSection(zone);
    EXPECT_EQ(s.fogType, 4);
    EXPECT_EQ(s.fogColor, 0x00FF0000u);
    EXPECT_EQ(s.fogStart, 0.0f);
    EXPECT_EQ(s.fogEnd, 50.0f);
    EXPECT_EQ(s.fogBlend, 0.0f);
    EXPECT_EQ(s.axis[0], 0.0f);
    EXPECT_EQ(s.axis[2], 0.0f);
    // The ambient light lies 32 bytes into the section: the type and colour take 8, the three fog
    // distances 12 and the axis 12.
    EXPECT_EQ(s.ambient, 0x00FF0000u);
    EXPECT_EQ(s.options, 0u);
}

TEST(ObjZone, KeysSetEveryValueAndALoadRestoresThemExactly)
{
    cObjZone zone;
    const char* const keys[][2] = { { "FOG TYPE", "3" },           { "fog color", "255 10 20 30" },
                                    { "fog start", "-5.5" },       { "fog end", "120" },
                                    { "fog blend", "0.25" },       { "fog axis", "0 1 0.5" },
                                    { "ambient light", "0 1 2 3" }, { "options", "1" } };
    for (const auto& key : keys)
        EXPECT_EQ(zone.HandleKey(key[0], key[1]), 1) << key[0];
    EXPECT_EQ(zone.m_nFogType, 3) << "a choice need not be one of the items";
    // The numbers go from the highest byte to the lowest: 255, 10, 20, 30 are FF, 0A, 14, 1E. The
    // ambient light's leading 0 is kept in the same way and is not replaced by a full top byte.
    EXPECT_EQ(zone.m_dwFogColor, 0xFF0A141Eu);
    EXPECT_EQ(zone.m_vFogAxis.z, 0.5f);
    EXPECT_EQ(zone.m_dwAmbientLight, 0x00010203u);
    const tZoneSection s = SavedSection(zone);
    EXPECT_EQ(s.ambient, 0x00010203u);
    EXPECT_EQ(s.axis[1], 1.0f);

    cByteStream stream;
    ASSERT_EQ(zone.Save(&stream), 1);
    stream.Rewind();
    // The values checked below all differ from those of a newly constructed zone, so a field that
    // Load skipped would show.
    cObjZone back;
    ASSERT_EQ(back.Load(&stream), 1);
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_EQ(back.m_nFogType, 3);
    EXPECT_EQ(back.m_dwFogColor, zone.m_dwFogColor);
    EXPECT_EQ(back.m_fFogStart, -5.5f);
    EXPECT_EQ(back.m_fFogEnd, 120.0f);
    EXPECT_EQ(back.m_fFogBlend, 0.25f);
    EXPECT_EQ(back.m_vFogAxis.y, 1.0f);
    EXPECT_EQ(back.m_dwAmbientLight, 0x00010203u);
    EXPECT_EQ(back.m_dwOptions, 1u);
}

TEST(ObjPivotPoint, TheFirstOfTwoPivotsOfOneNameIsFoundAndANamelessOneNever)
{
    test::cFakeModelManager models;
    cObjManager manager;
    cObjEntity* pivots[3] = {};
    // The pivots are added in array order, which decides the search later on. The first keeps no
    // name, and the other two get the same one.
    for (cObjEntity*& pivot : pivots) {
        pivot = CreatecObjPivotPoint();
        ASSERT_NE(pivot, nullptr);
        manager.AddEntity(pivot);
    }
    pivots[1]->HandleKey("target_name", "p");
    pivots[2]->HandleKey("target_name", "p");
    pivots[1]->HandleKey("position", "1 2 3");
    auto* asker = static_cast<cObjBaseEntity*>(pivots[0]);
    // The search ignores case and takes the entity added first, so pivots[1] wins over pivots[2].
    // Asking for the base class name also admits pivot points.
    EXPECT_EQ(asker->FindEntity("P", "obj_base_entity"), pivots[1]);
    // An empty name must not match the empty name of pivots[0], or every nameless entity would
    // count as a target.
    EXPECT_EQ(asker->FindEntity("", "obj_base_entity"), nullptr);
    // Position keys are divided by 100: the 2 in the key becomes 0.02.
    EXPECT_FLOAT_EQ(pivots[1]->m_vPos.y, 0.02f) << "in map units";
    // Nothing of its own to save: the base's sections alone.
    cByteStream own, base;
    ASSERT_EQ(pivots[1]->Save(&own), 1);
    // The plain entity gets the same keys because the name is part of the base record and changes
    // its length.
    cObjBaseEntity plain;
    plain.HandleKey("target_name", "p");
    plain.HandleKey("position", "1 2 3");
    ASSERT_EQ(plain.Save(&base), 1);
    EXPECT_EQ(own.GetSize(), base.GetSize());
}

TEST(ObjGrass, ABareGrassEntityHoldsItsDefaultsAndKeysReplaceThem)
{
    test::cFakeModelManager models;
    cObjGrass grass;
    EXPECT_EQ(grass.m_fEdgeSize, 90.0f);
    EXPECT_EQ(grass.m_nEdgeParticles, 64);
    EXPECT_EQ(grass.m_fGrassWidth, 1.0f);
    EXPECT_EQ(grass.m_fGrassHeight, 1.5f);
    // Both names are null until their keys arrive, so whoever reads them has to allow for that.
    EXPECT_EQ(grass.m_pszShader, nullptr);
    EXPECT_EQ(grass.m_pszMaskName, nullptr);

    EXPECT_EQ(grass.HandleKey("edge size", "45"), 1);
    EXPECT_EQ(grass.HandleKey("Edge Particles", "32"), 1);
    EXPECT_EQ(grass.HandleKey("grass width", "0.5"), 1);
    EXPECT_EQ(grass.HandleKey("grass height", "2"), 1);
    EXPECT_EQ(grass.HandleKey("shader", "Grass"), 1);
    EXPECT_EQ(grass.HandleKey("shader", "Grass2"), 1) << "the first copy goes";
    EXPECT_EQ(grass.HandleKey("mask name", "Bsp/sl_grass.msk"), 1);
    EXPECT_EQ(grass.m_fEdgeSize, 45.0f);
    EXPECT_EQ(grass.m_nEdgeParticles, 32);
    EXPECT_STREQ(grass.m_pszShader, "Grass2");
    EXPECT_STREQ(grass.m_pszMaskName, "Bsp/sl_grass.msk");

    // Saved as a plain entity: the settings are not part of a game.
    cByteStream own, base;
    ASSERT_EQ(grass.Save(&own), 1);
    cObjEntity plain;
    ASSERT_EQ(plain.Save(&base), 1);
    // Equal sizes show that none of the settings keyed above adds a byte to the record.
    EXPECT_EQ(own.GetSize(), base.GetSize());

    // A model comes through the entity's keys, but the grass draws nothing.
    EXPECT_EQ(grass.HandleKey("model_name", "tuft"), 1);
    ASSERT_NE(grass.m_pModel, nullptr);
    grass.Draw();
    // The fake model notes each draw it is asked for. The model is set at this point, so an empty
    // list means that Draw itself does nothing.
    EXPECT_TRUE(static_cast<test::cFakeModel*>(grass.m_pModel)->m_Draws.empty());
}

TEST(ObjDummyVehicle, WheelsAreTheTagsUpToTheFirstMissingNumberAndFollowTheCustomFloats)
{
    test::cFakeModelManager models;
    // Sets the tags that the next SetModel will find, so it has to run first. The names and the
    // tags must stay equally long, and clearing before the resize leaves no old tag behind.
    const auto give = [&models](const std::vector<std::string>& tags) {
        models.m_Settings.m_TagNames = tags;
        models.m_Settings.m_Tags.clear();
        models.m_Settings.m_Tags.resize(tags.size());
    };
    cObjDummyVehicle vehicle;
    // Tags are looked up by number from 0 and the search ends at the first gap: 0, 1, 3 gives two
    // wheels, and without wheel_0 there are none. Ten tags in a row still give only seven.
    const struct
    {
        std::vector<std::string> tags;
        int wheels;
    } cases[] = {
        { { "wheel_0", "wheel_1", "wheel_3" }, 2 },
        { { "wheel_0", "wheel_1", "wheel_2", "wheel_3", "wheel_4", "wheel_5", "wheel_6", "wheel_7", "wheel_8",
            "wheel_9" },
          7 },
        { { "hull", "wheel_1" }, 0 },
        { { "wheel_0" }, 1 },
    };
    for (const auto& c : cases) {
        give(c.tags);
        // One vehicle goes through all the cases, so SetModel also has to clear the wheels of the
        // model before: the third case expects none straight after seven.
        vehicle.SetModel("car");
        int set = 0;
        for (cBoneStatic* wheel : vehicle.m_apWheels)
            set += wheel != nullptr;
        EXPECT_EQ(set, c.wheels) << c.tags.size();
        // The last index is 0 for one wheel and also for none. Only the pointer in the first slot
        // tells the two apart.
        EXPECT_EQ(vehicle.m_nLastWheel, c.wheels > 0 ? c.wheels - 1 : 0);
    }

    give({ "wheel_0", "wheel_1" });
    vehicle.SetModel("car");
    cBoneStatic* wheel = vehicle.m_apWheels[1];
    ASSERT_NE(wheel, nullptr);
    const tVect3 start(4, 9, 5);
    wheel->SetPosRel(&start);
    // The float with the wheel's own index sets its height. It replaces the old value and is not
    // added to it: y goes from 9 to 0.3, while x and z keep their 4 and 5.
    vehicle.m_State.m_afCustom[1] = 0.3f;
    vehicle.Update(0.1f);
    tVect3 at;
    wheel->GetPosRel(&at);
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.y, 0.3f) << "custom float 2";
    EXPECT_EQ(at.z, 5.0f);

    // The seventh wheel reads the seventh custom float.
    give({ "wheel_0", "wheel_1", "wheel_2", "wheel_3", "wheel_4", "wheel_5", "wheel_6" });
    vehicle.SetModel("car");
    vehicle.m_State.m_afCustom[6] = 1.25f;
    vehicle.Update(0.1f);
    // The wheel is taken from the array again, as SetModel has set the wheels up anew since the
    // earlier pointer was read.
    vehicle.m_apWheels[6]->GetPosRel(&at);
    EXPECT_EQ(at.y, 1.25f);
}
