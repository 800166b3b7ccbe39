/*
 * Keeps the map-wide settings for sky, fog, light, music and water reflection, and publishes the
 * sky and fog as config strings. HandleKey fills the members through tables that pair each
 * property with a member, while a separate field table drives Load, Save and EnumEntities. Spawn
 * formats the members as they stand at that moment, so the keys have to be handled before it. The
 * text members belong to the world object, which frees them when a key replaces them and when it
 * is destroyed. The water entity only marks its kind.
 */
#include "common/objects/ObjWorld.h"

#include <cstddef>
#include <cstdio>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/KeyProperty.h"
#include "engine/world/bsp/BspEntState.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjWorld, "world_properties", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjWorld, cObjScriptedEntity, 2, 0x00AD8D6D, "World properties",
                       "options,sky cube xpos,sky cube xneg,sky cube ypos,sky cube yneg,sky cube zpos,sky cube zneg,"
                       "fog color,fog start,fog end,ambient light,track name,script class name,script file name,"
                       "water reflection plane,skybox height scale",
                       tVect3(2, 2, 2), tVect3(-2, -2, -2))
IMPLEMENT_ENTITY_CLASS(cObjWater, "obj_water", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjWater, cObjScriptedEntity, 4, 0x00AD8D6D, "water", "script class name", tVect3(2, 2, 2),
                       tVect3(-2, -2, -2))

namespace {

constexpr const char* kDefaultSky = "DefaultSkyShader";
// Spawn gives the world this target name whatever its keys said, so other code can find it by a
// fixed name.
constexpr const char* kWorldName = "world";

// Each item is one option bit, and the nesting is the list's order, with null ending it. HandleKey
// stores the combined value, and Spawn tests single bits of it.
cKeyFlagsProperty s_kOptions(
    "options", "options field", 0,
    NewItemListElement(
        cObjWorld::OPT_USE_SKY, "use sky",
        NewItemListElement(
            cObjWorld::OPT_TESSELATE_SKY, "tesselate sky",
            NewItemListElement(
                cObjWorld::OPT_USE_FOG, "use fog",
                NewItemListElement(
                    cObjWorld::OPT_TNL_SKY, "tnl sky",
                    NewItemListElement(cObjWorld::OPT_HALF_SKY, "half sky",
                                       NewItemListElement(cObjWorld::OPT_HALF_SKY_FIT, "half sky texture fit",
                                                          NewItemListElement(cObjWorld::OPT_SKY_NO_BOTTOM,
                                                                             "sky no bottom", nullptr))))))));
// The keys name cube axes and the members name directions: +y is up, -y down, +z north, -x west,
// -z south and +x east. A swapped pair would show the wrong picture on two sides of the sky.
cKeyStringProperty s_kSkyUp("sky cube ypos", "sky shader up", kDefaultSky);
cKeyStringProperty s_kSkyDown("sky cube yneg", "sky shader down", kDefaultSky);
cKeyStringProperty s_kSkyNorth("sky cube zpos", "sky shader north", kDefaultSky);
cKeyStringProperty s_kSkyWest("sky cube xneg", "sky shader west", kDefaultSky);
cKeyStringProperty s_kSkySouth("sky cube zneg", "sky shader south", kDefaultSky);
cKeyStringProperty s_kSkyEast("sky cube xpos", "sky shader east", kDefaultSky);
cKeyStringProperty s_kTrackName("track name", "Music track that will be played insde the map", "");
cKeyColorProperty s_kFogColor("fog color", "fog color", 0x00FF0000);
cKeyFloatProperty s_kFogStart("fog start", "fog start depth (tip: for a dense fog use negative values)", 0.0f);
cKeyFloatProperty s_kFogEnd("fog end", "fog end depth", 50.0f);
cKeyColorProperty s_kAmbientLight("ambient light", "ambient light color", 0x0085811E);
cKeyFloatProperty s_kWaterPlane("water reflection plane", "the height of the plane to reflect the world", 0.0f);
cKeyFloatProperty s_kSkyBoxScale("skybox height scale",
                                 "a scale to be applied to sky box. Values should be in range 0.1 ... 1", 1.0f);
// The initialiser registers the keys during static initialisation, after the properties above it
// have been constructed.
[[maybe_unused]] const int s_nKeys = cObjWorld::s_KeyList.Add(
    { &s_kOptions, &s_kSkyUp, &s_kSkyDown, &s_kSkyNorth, &s_kSkyWest, &s_kSkySouth, &s_kSkyEast, &s_kTrackName,
      &s_kFogColor, &s_kFogStart, &s_kFogEnd, &s_kAmbientLight, &s_kWaterPlane, &s_kSkyBoxScale });

// The text keys and the members they fill.
struct tTextKey
{
    const cKeyStringProperty* m_pKey;
    // A pointer to a member and not an address, so one constant table serves any world object
    // through this->*.
    char* cObjWorld::*m_pMember;
};
// A row here covers both reading the key and freeing the text in the destructor. To be saved, the
// member needs its own row in s_aWorldFields too.
const tTextKey s_aTextKeys[] = {
    { &s_kSkyUp, &cObjWorld::m_szSkyUp },       { &s_kSkyDown, &cObjWorld::m_szSkyDown },
    { &s_kSkyNorth, &cObjWorld::m_szSkyNorth }, { &s_kSkyWest, &cObjWorld::m_szSkyWest },
    { &s_kSkySouth, &cObjWorld::m_szSkySouth }, { &s_kSkyEast, &cObjWorld::m_szSkyEast },
    { &s_kTrackName, &cObjWorld::m_szTrackName },
};

// The same pairing for numbers, kept apart from the texts because nothing has to be freed.
struct tFloatKey
{
    const cKeyFloatProperty* m_pKey;
    float cObjWorld::*m_pMember;
};
const tFloatKey s_aFloatKeys[] = {
    { &s_kFogStart, &cObjWorld::m_fFogStart },
    { &s_kFogEnd, &cObjWorld::m_fFogEnd },
    { &s_kWaterPlane, &cObjWorld::m_fWaterReflectionPlane },
    { &s_kSkyBoxScale, &cObjWorld::m_fSkyBoxHeightScale },
};

// Takes offset and size from the member, so only the SAVE_ kind has to be kept in step with its
// type by hand.
#define WORLD_FIELD(type, member) { type, (intptr_t)offsetof(cObjWorld, member), 1, SaveFieldSize(sizeof(cObjWorld::member)) }
// Load and Save share this table, so they agree on the kind and order of the fields. The seven
// strings are the members of s_aTextKeys, and the destructor frees them however they were filled.
const tSaveField s_aWorldFields[] = {
    WORLD_FIELD(SAVE_INT, m_dwOptions),          WORLD_FIELD(SAVE_STRING, m_szSkyUp),
    WORLD_FIELD(SAVE_STRING, m_szSkyDown),       WORLD_FIELD(SAVE_STRING, m_szSkyNorth),
    WORLD_FIELD(SAVE_STRING, m_szSkyWest),       WORLD_FIELD(SAVE_STRING, m_szSkySouth),
    WORLD_FIELD(SAVE_STRING, m_szSkyEast),       WORLD_FIELD(SAVE_DWORD, m_dwFogColor),
    WORLD_FIELD(SAVE_FLOAT, m_fFogStart),        WORLD_FIELD(SAVE_FLOAT, m_fFogEnd),
    WORLD_FIELD(SAVE_DWORD, m_dwAmbientLight),   WORLD_FIELD(SAVE_STRING, m_szTrackName),
    WORLD_FIELD(SAVE_FLOAT, m_fWaterReflectionPlane), WORLD_FIELD(SAVE_FLOAT, m_fSkyBoxHeightScale),
};
#undef WORLD_FIELD
constexpr int kWorldFieldCount = int(sizeof(s_aWorldFields) / sizeof(s_aWorldFields[0]));

// Compares without regard to case and needs a non-null key, which HandleKey makes sure of before
// its first call.
bool IsKey(const char* key, const cKeyProperty& property)
{
    return strcasecmp(key, property.m_pszName) == 0;
}

// A name no key set prints as the C library prints a null text.
const char* Shown(const char* text)
{
    return text ? text : "(null)";
}

// Does nothing when the engine table has no such function, so Spawn can call it without a test of
// its own.
void SetConfigString(int index, const char* text)
{
    if (g_EngineTable.EngSvSetConfigString)
        g_EngineTable.EngSvSetConfigString(index, text);
}

} // namespace

// Goes through the key table, so a text member without a row there would not be freed.
cObjWorld::~cObjWorld()
{
    for (const tTextKey& text : s_aTextKeys)
        FreeText(this->*text.m_pMember);
}

// Tries the options, the texts, the numbers and the two colours in turn and returns 1 at the first
// match. A key that matches none is left to the base class.
int cObjWorld::HandleKey(const char* key, const char* value)
{
    guard(cObjWorld::HandleKey);
    // strcasecmp must not be given null, so a missing key goes straight to the base class.
    if (!key)
        return cObjScriptedEntity::HandleKey(key, value);
    if (IsKey(key, s_kOptions)) {
        m_dwOptions = uint32_t(s_kOptions.Read(value));
        return 1;
    }
    for (const tTextKey& text : s_aTextKeys)
        if (IsKey(key, *text.m_pKey)) {
            // The old text is freed before the new one takes its place, so a repeated key keeps
            // the last value and leaks nothing.
            FreeText(this->*text.m_pMember);
            // A null value is read as an empty text.
            this->*text.m_pMember = text.m_pKey->Read(value ? value : "");
            return 1;
        }
    for (const tFloatKey& number : s_aFloatKeys)
        if (IsKey(key, *number.m_pKey)) {
            this->*number.m_pMember = number.m_pKey->Read(value);
            return 1;
        }
    if (IsKey(key, s_kFogColor)) {
        m_dwFogColor = s_kFogColor.Read(value);
        return 1;
    }
    if (IsKey(key, s_kAmbientLight)) {
        m_dwAmbientLight = s_kAmbientLight.Read(value);
        return 1;
    }
    return cObjScriptedEntity::HandleKey(key, value);
    unguard;
}

int cObjWorld::Load(cStream* stream)
{
    guard(cObjWorld::Load);
    // The base class's fields come first, as in Save; if they fail, the world's own fields are not
    // read.
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    return LoadFields(stream, "cObjWorld", this, s_aWorldFields, kWorldFieldCount);
    unguard;
}

int cObjWorld::Save(cStream* stream)
{
    guard(cObjWorld::Save);
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    // The class name and table match those in Load, so a change to either has to serve both.
    return SaveFields(stream, "cObjWorld", this, s_aWorldFields, kWorldFieldCount);
    unguard;
}

// The leading :: on the call below reaches the global function, which this method's name would
// otherwise hide.
void cObjWorld::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjWorld::EnumEntities);
    cObjScriptedEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aWorldFields, kWorldFieldCount);
    unguard;
}

void cObjWorld::Spawn()
{
    guard(cObjWorld::Spawn);
    // Set before the base class spawns, so that anything done there with the name already sees the
    // final one.
    SetTargetName(kWorldName);
    cObjScriptedEntity::Spawn();
    // Shared by both strings in turn. snprintf cuts a longer text at the buffer's end and still
    // terminates it.
    char text[1024];
    // Gives the on flag, the colour as a signed decimal, then start and end. Fog on with
    // 0x00FF0000, 0 and 50 gives "1 16711680 0.00 50.00". A colour with its top bit set prints as
    // negative: 0xFFFF0000 becomes -65536, with the same bits. The values are written even when
    // the flag is 0.
    snprintf(text, sizeof(text), "%d %d %.2f %.2f", (m_dwOptions & OPT_USE_FOG) ? 1 : 0, int32_t(m_dwFogColor),
             double(m_fFogStart), double(m_fFogEnd));
    SetConfigString(CS_FOG, text);
    snprintf(text, sizeof(text), "%d %s %s %s %s %s %s", (m_dwOptions & OPT_USE_SKY) ? 1 : 0, Shown(m_szSkyUp),
             Shown(m_szSkyDown), Shown(m_szSkyNorth), Shown(m_szSkyWest), Shown(m_szSkySouth), Shown(m_szSkyEast));
    SetConfigString(CS_SKY, text);
    unguard;
}

cObjWater::cObjWater()
{
    // The kind is held in two records, this state and the level's, and both have to be changed
    // together.
    m_State.m_bEntityType = tBspEntState::KIND_WATER;
    // The level reads the kind from its own record of the entity.
    m_BspState.m_bKind = tBspEntState::KIND_WATER;
}
