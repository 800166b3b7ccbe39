/*
 * Turns the map keys of two invisible entities into fields, a bounding box and a debug drawing.
 * Static key properties are registered in each class's key list, and HandleKey matches incoming
 * keys against those same objects before handing the rest to the base entity. Spawn then derives
 * the box from the position and the radii, so the keys have to be read before it runs. The drawing
 * reads the fields directly and not the box, and both classes share the helpers for reading keys
 * and drawing cylinders.
 */
#include "game/play/world/ObjFishAttractor.h"

#include <cmath>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Shapes.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/render/front/Render.h"

IMPLEMENT_ENTITY_CLASS(cObjFishAttractor, "obj_fish_attractor", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjFishAttractor, cObjBaseEntity, 2, 0x808080, "obj_fish_attractor",
                       "mradius,height,light,attraction,direction,speed,wind,target,targetName,trophy",
                       tVect3(1, 1, 1), tVect3(-1, -1, -1))
IMPLEMENT_ENTITY_CLASS(cObjFishRepulsor, "obj_fish_repulsor", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjFishRepulsor, cObjBaseEntity, 2, 0x808080, "obj_fish_repulsor", "radiusMin,radiusMax",
                       tVect3(1, 1, 1), tVect3(-1, -1, -1))

namespace {

// The last argument of each property equals the initialiser of its field in the class. A key
// absent from the map never reaches ReadKey, so the field then keeps its initialiser; change the
// two together.
cKeyFloatProperty s_kRadius("radius", "the radius in which the gravity well attracts fish", 5.0f);
cKeyFloatProperty s_kHeight("height",
                            "the height in which the gravity well attracts fish.0 means infinite, and the height is "
                            "measuredupwards from the position of the entity",
                            2.0f);
cKeyIntProperty s_kLight("light", "the light level in percent. 100 means sun is hittingthe water surface", 100);
cKeyIntProperty s_kAttraction("attraction", "how much this place attracts fish (in percent). Moredetails later", 100);
cKeyFloatProperty s_kDirection("direction", "water current direction in this area", 0.0f);
cKeyFloatProperty s_kSpeed("speed", "water current speed", 0.0f);
cKeyIntProperty s_kWind("wind", "boolean if it is affected by wind or not(set or reset at runtime)", 1);
cKeyIntProperty s_kTrophy("trophy", "boolean if it works on trophy fish", 0);
cKeyIntProperty s_kId("id", "id", -1);
// The constant exists only so that Add runs during static initialisation. It has to stay below the
// properties whose addresses it takes, since objects of one source file are initialised in order
// of definition.
[[maybe_unused]] const int s_nAttractorKeys = cObjFishAttractor::s_KeyList.Add(
    { &s_kRadius, &s_kHeight, &s_kLight, &s_kAttraction, &s_kDirection, &s_kSpeed, &s_kWind, &s_kTrophy, &s_kId });

cKeyFloatProperty s_kRadiusMin("radiusMin", "the minimum radius where there should be absolutely no fish", 5.0f);
cKeyFloatProperty s_kRadiusMax(
    "radiusMax", "the maximum radius of the repulsor, where fish could go or pass, but should leave quickly", 20.0f);
[[maybe_unused]] const int s_nRepulsorKeys = cObjFishRepulsor::s_KeyList.Add({ &s_kRadiusMin, &s_kRadiusMax });

// One key of a class and the field it fills.
template <typename T>
struct tKeyField
{
    // Points at the registered property, so the key's name and its parsing have a single source.
    const cKeyNumberProperty<T>* m_pKey;
    T* m_pField;
};

// 1 when the key names one of the fields, which then takes the value.
template <typename T, size_t N>
int ReadKey(const tKeyField<T> (&fields)[N], const char* key, const char* value)
{
    // The first matching name wins and ends the search. Without a match no field is touched, and
    // the 0 lets the caller try another table or the base class.
    for (const tKeyField<T>& field : fields)
        if (strcasecmp(key, field.m_pKey->m_pszName) == 0) {
            *field.m_pField = field.m_pKey->Read(value);
            return 1;
        }
    return 0;
}

void DrawUpright(const tVect3& at, float radius, float halfHeight, uint32_t colour)
{
    // The last member is the distance from the centre to the rim, the radius of a sphere around
    // the whole cylinder: radius 3 and half-height 4 give 5.
    const tCylinder cylinder = { at, tVect3(0.0f, 1.0f, 0.0f), radius, halfHeight,
                               std::sqrt(radius * radius + halfHeight * halfHeight) };
    g_pRender->DrawCylinder(&cylinder, 10, colour);
}

} // namespace

// Both go through the base entity: the counted delete, and a body's manager keeps a shared body.
void cObjFishAttractor::Destroy()
{
    cObjBaseEntity::Destroy();
}

void cObjFishAttractor::DestroyPhysModel()
{
    cObjBaseEntity::DestroyPhysModel();
}

int cObjFishAttractor::HandleKey(const char* key, const char* value)
{
    guard(cObjFishAttractor::HandleKey);
    // strcasecmp must not be given a null pointer, so a null key goes straight to the base entity.
    if (!key)
        return cObjBaseEntity::HandleKey(key, value);
    const tKeyField<float> floats[] = {
        { &s_kRadius, &m_fRadius }, { &s_kHeight, &m_fHeight }, { &s_kDirection, &m_fDirection }, { &s_kSpeed, &m_fSpeed }
    };
    // The integer keys need a table of their own because ReadKey handles one value type per call.
    // A new key needs an entry here as well as in the key list.
    const tKeyField<int32_t> ints[] = { { &s_kId, &m_nId },     { &s_kLight, &m_nLight }, { &s_kAttraction, &m_nAttraction },
                                        { &s_kWind, &m_nWind }, { &s_kTrophy, &m_nTrophy } };
    if (ReadKey(floats, key, value) || ReadKey(ints, key, value))
        return 1;
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

void cObjFishAttractor::Spawn()
{
    // The base Spawn is not called; only the box is set. A radius of 5 and a height of 2 at y = 10
    // give a box 10 wide and deep, from y = 9 to y = 11. Being square, it reaches past the circle
    // at its corners, about 7.07 from the centre.
    m_AABB.min = tVect3(m_vPos.x - m_fRadius, m_vPos.y - 0.5f * m_fHeight, m_vPos.z - m_fRadius);
    m_AABB.max = tVect3(m_vPos.x + m_fRadius, m_vPos.y + 0.5f * m_fHeight, m_vPos.z + m_fRadius);
}

void cObjFishAttractor::DrawDebug()
{
    DrawDebugInfo();
}

void cObjFishAttractor::DrawDebugInfo()
{
    if (g_pRender)
        DrawUpright(m_vPos, m_fRadius, m_fHeight, 0xFFFFFFFFu);
}

// Both go through the base entity: the counted delete, and a body's manager keeps a shared body.
void cObjFishRepulsor::Destroy()
{
    cObjBaseEntity::Destroy();
}

void cObjFishRepulsor::DestroyPhysModel()
{
    cObjBaseEntity::DestroyPhysModel();
}

int cObjFishRepulsor::HandleKey(const char* key, const char* value)
{
    guard(cObjFishRepulsor::HandleKey);
    if (!key)
        return cObjBaseEntity::HandleKey(key, value);
    // Both keys are floats, so one table is enough. Nothing here checks that the inner radius is
    // the smaller one.
    const tKeyField<float> floats[] = { { &s_kRadiusMin, &m_fRadiusMin }, { &s_kRadiusMax, &m_fRadiusMax } };
    if (ReadKey(floats, key, value))
        return 1;
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

void cObjFishRepulsor::Spawn()
{
    // Only the outer radius counts: the default of 20 gives a box 40 wide and deep. The inner
    // radius has no part in it.
    m_AABB.min = tVect3(m_vPos.x - m_fRadiusMax, m_vPos.y - 5.0f, m_vPos.z - m_fRadiusMax);
    m_AABB.max = tVect3(m_vPos.x + m_fRadiusMax, m_vPos.y + 5.0f, m_vPos.z + m_fRadiusMax);
}

void cObjFishRepulsor::DrawDebug()
{
    DrawDebugInfo();
}

void cObjFishRepulsor::DrawDebugInfo()
{
    if (!g_pRender)
        return;
    // Red marks the inner radius and yellow the outer one.
    DrawUpright(m_vPos, m_fRadiusMin, 10.0f, 0xFFFF0000u);
    DrawUpright(m_vPos, m_fRadiusMax, 10.0f, 0xFFFFFF00u);
}
