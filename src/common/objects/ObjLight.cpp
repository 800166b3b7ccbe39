/*
 * Connects the light entities of a level with the light engine's static lights, the network state
 * and the glow models. Keys and saved fields fill the members; Spawn finds the matching static
 * light, then WriteToState packs the members for clients and WriteToModel hands them to the
 * model's light bone. On the receiving side CustomDataChanged unpacks the state and refreshes
 * model and bounds. The spot light extends each step with its cone. The directional light takes
 * direction and colour from the light engine on the server and passes them to the client through a
 * config string.
 */
#include "common/objects/ObjLight.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <strings.h>

#include "engine/anim/bones/BoneLightVisual.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelMesh.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/BspPasses.h"
#include "engine/world/LevelState.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjLightAmbiental, "light_ambiental", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjLightAmbiental, cObjBaseEntity, 2, 0x0000FFFF, "clasic ambiental light", "color",
                       tVect3(2, 2, 2), tVect3(-2, -2, -2))
IMPLEMENT_ENTITY_CLASS(cObjLightPointRadial, "light_point_radial", &cObjBaseEntity::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cObjLightPointSpot, "light_point_spot", &cObjLightPointRadial::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cObjLightDirectional, "light_directional", &cObjLightPointRadial::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjLightPointRadial, cObjBaseEntity, 2, 0x0000FFFF, "clasic omni light",
                       "coronas type,coronas radius,color,radius,options,turned on appearance,turned off "
                       "appearance,spawn flags,musquitos,visual,target_name,use when die",
                       tVect3(1, 1, 1), tVect3(-1, -1, -1))
IMPLEMENT_EDITOR_CLASS(cObjLightPointSpot, cObjLightPointRadial, 2, 0x0000FFFF, "clasic spot light",
                       "coronas type,coronas radius,color,radius,hot spot,fall off,cone start,cone end,cone radius "
                       "start,cone radius end,cone faces,target,options,appearance,visual,spawn flags,target_name,"
                       "musquitos,turned on appearance,turned off appearance,use when die",
                       tVect3(1, 1, 1), tVect3(-1, -1, -1))
IMPLEMENT_EDITOR_CLASS(cObjLightDirectional, cObjLightPointRadial, 2, 0x0000FFFF, "directional light",
                       "color,visual,target", tVect3(1, 1, 1), tVect3(-1, -1, -1))

namespace {

// Each element takes its successor, so the list is built from the last name backwards and ends up
// in the order 0 to 15. The array index is the stored value: the defaults 1 and 2 of the two
// appearance keys are "on" and "off".
tKeyListItem* Appearances()
{
    static const char* const names[] = { "normal",       "on",           "off",          "throb01",
                                         "throb02",      "throb03",      "fast_throb01", "fast_throb02",
                                         "fast_throb03", "throb_on01",   "throb_on02",   "throb_off01",
                                         "throb_off02",  "fire_thorb01", "fire_thorb02", "fire_thorb03" };
    tKeyListItem* list = nullptr;
    for (int i = 15; i >= 0; --i)
        list = NewItemListElement(i, names[i], list);
    return list;
}

// The numbers are indices into kVisualModels. 5 and 6 are not offered and have no model there.
tKeyListItem* Visuals()
{
    return NewItemListElement(
        0, "none",
        NewItemListElement(
            1, "bulb",
            NewItemListElement(
                2, "spot",
                NewItemListElement(3, "sun",
                                   NewItemListElement(4, "spot3d",
                                                      NewItemListElement(7, "moon",
                                                                         NewItemListElement(8, "fire",
                                                                                            NewItemListElement(
                                                                                                9, "sunbig",
                                                                                                nullptr))))))));
}

cKeyColorProperty s_kAmbientColour("color", "light's color", 0xFF808080);
// The initialiser registers the key; the returned number is not used.
[[maybe_unused]] const int s_nAmbientKeys = cObjLightAmbiental::s_KeyList.Add({ &s_kAmbientColour });

cKeyChoiceProperty s_kCoronasType("coronas type", "coronas size configuration type", 1,
                                  NewItemListElement(1, "absolute radius",
                                                     NewItemListElement(2, "factor relative to light's radius",
                                                                        nullptr)));
// With the defaults, type 1 and radius 1.0, this gives a scale of 0.14 in GetRadiusScale.
cKeyFloatProperty s_kCoronasRadius("coronas radius", "radius of the coronas", 0.14f);
cKeyColorProperty s_kColour("color", "light's color", 0xFFFFFFFF);
cKeyFloatProperty s_kRadius("radius", "radius of influence", 1.0f);
cKeyFlagsProperty s_kOptions("options", "options field", 0, NewItemListElement(1, "use lights appearance", nullptr));
cKeyChoiceProperty s_kOnAppearance("turned on appearance", "light's behaviour when turned on", 1, Appearances());
cKeyChoiceProperty s_kOffAppearance("turned off appearance", "light's behaviour when turned off", 2, Appearances());
cKeyChoiceProperty s_kSpawnFlags("spawn flags", "options for initializing the light", 1,
                                 NewItemListElement(0, "start OFF", NewItemListElement(1, "start ON", nullptr)));
cKeyChoiceProperty s_kMusquitos("musquitos", "some musquitos flying around the light", 0,
                                NewItemListElement(0, "none", NewItemListElement(1, "some", nullptr)));
cKeyChoiceProperty s_kVisual("visual", "visual effects", 1, Visuals());
// Offered to the editor only; the light reads nothing from it.
cKeyIntProperty s_kObject("object", "object the light belongs to", -1);
[[maybe_unused]] const int s_nPointKeys = cObjLightPointRadial::s_KeyList.Add(
    { &s_kCoronasType, &s_kCoronasRadius, &s_kColour, &s_kRadius, &s_kOptions, &s_kOnAppearance, &s_kOffAppearance,
      &s_kSpawnFlags, &s_kMusquitos, &s_kVisual, &s_kObject });

cKeyFloatProperty s_kHotSpot("hot spot", "the brighter circle in the centar of the pull of light", 15.0f);
cKeyFloatProperty s_kFallOff("fall off", "the outer extemity of the light", 30.0f);
cKeyFloatProperty s_kConeStart("cone start", "distance from origin to where the cone starts", 0.0f);
cKeyFloatProperty s_kConeEnd("cone end", "distance from origin to the end of the cone", 3.0f);
cKeyFloatProperty s_kConeRadiusStart("cone radius start", "radius at the top of the cone", 0.25f);
cKeyFloatProperty s_kConeRadiusEnd("cone radius end", "radius at the end of the cone", 1.5f);
cKeyIntProperty s_kConeFaces("cone faces", "don't use this (this isn't for the editor)", 24);
[[maybe_unused]] const int s_nSpotKeys = cObjLightPointSpot::s_KeyList.Add(
    { &s_kHotSpot, &s_kFallOff, &s_kConeStart, &s_kConeEnd, &s_kConeRadiusStart, &s_kConeRadiusEnd, &s_kConeFaces });

const tSaveField s_aAmbientFields[] = {
    { SAVE_INT, (intptr_t)offsetof(cObjLightAmbiental, m_dwColor), 1, SaveFieldSize(sizeof(uint32_t)) },
};

// Offset and size come from the same member, so the type tag is the one part to keep right by
// hand.
#define POINT_FIELD(type, member) \
    { type, (intptr_t)offsetof(cObjLightPointRadial, member), 1, SaveFieldSize(sizeof(cObjLightPointRadial::member)) }
// m_nStaticLight is stored as a plain index into the light engine's list, which is why Load checks
// it again.
const tSaveField s_aPointFields[] = {
    POINT_FIELD(SAVE_UINT, m_nStaticLight),   POINT_FIELD(SAVE_INT, m_dwColor),
    POINT_FIELD(SAVE_FLOAT, m_fRadius),       POINT_FIELD(SAVE_UINT, m_nCoronasType),
    POINT_FIELD(SAVE_FLOAT, m_fCoronasRadius), POINT_FIELD(SAVE_UINT, m_nOptions),
    POINT_FIELD(SAVE_UINT, m_nVisual),        POINT_FIELD(SAVE_INT, m_nSpawnFlags),
    POINT_FIELD(SAVE_DWORD, m_dwReserved),    POINT_FIELD(SAVE_DWORD, m_nMusquitos),
    POINT_FIELD(SAVE_UINT, m_nOnAppearance),  POINT_FIELD(SAVE_UINT, m_nOffAppearance),
    POINT_FIELD(SAVE_RECORD, m_avRelBound),
};
#undef POINT_FIELD
constexpr int kPointFields = int(sizeof(s_aPointFields) / sizeof(s_aPointFields[0]));

#define SPOT_FIELD(type, member) \
    { type, (intptr_t)offsetof(cObjLightPointSpot, member), 1, SaveFieldSize(sizeof(cObjLightPointSpot::member)) }
const tSaveField s_aSpotFields[] = {
    SPOT_FIELD(SAVE_FLOAT, m_fHotSpot),         SPOT_FIELD(SAVE_FLOAT, m_fFallOff),
    SPOT_FIELD(SAVE_FLOAT, m_fConeStart),       SPOT_FIELD(SAVE_FLOAT, m_fConeEnd),
    SPOT_FIELD(SAVE_FLOAT, m_fConeRadiusStart), SPOT_FIELD(SAVE_FLOAT, m_fConeRadiusEnd),
    SPOT_FIELD(SAVE_UINT, m_nConeFaces),
};
#undef SPOT_FIELD
constexpr int kSpotFields = int(sizeof(s_aSpotFields) / sizeof(s_aSpotFields[0]));
// Degrees in one radian, 180 divided by pi.
constexpr float kDegrees = 57.295776f;

const tSaveField s_aSunFields[] = {
    { SAVE_VECTOR, (intptr_t)offsetof(cObjLightDirectional, m_vUnused), 1, SaveFieldSize(sizeof(tVect3)) },
};

// "pitch yaw roll visual colour spawn-flags", the colour a signed word.
constexpr const char* kSunFormat = "%f %f %f %d %d %d";

// Indexed by the value of the "visual" key; entries 2 and 4 share a model. A null entry leaves the
// light without a model from Spawn.
const char* const kVisualModels[cObjLightPointRadial::VISUAL_COUNT] = {
    nullptr,
    "Fx/Models/Lights/bulb.skin",
    "Fx/Models/Lights/spot.skin",
    "Fx/Models/Lights/sun.skin",
    "Fx/Models/Lights/spot.skin",
    nullptr,
    nullptr,
    "Fx/Models/Lights/moon.skin",
    "Fx/Models/Lights/fire.skin",
    "Fx/Models/Lights/sunset.skin",
};

// Applied per axis with both limits included, so the three calls in Spawn test a cube around the
// static light and not a sphere.
bool Near(float light, float entity)
{
    const float d = cObjLightPointRadial::MATCH_DISTANCE;
    return light - d <= entity && entity <= light + d;
}

} // namespace

int cObjLightAmbiental::HandleKey(const char* key, const char* value)
{
    guard(cObjLightAmbiental::HandleKey);
    if (key && strcasecmp(key, s_kAmbientColour.m_pszName) == 0) {
        m_dwColor = cObjLightPointRadial::ReadColour(value);
        return 1;
    }
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

int cObjLightAmbiental::Load(cStream* stream)
{
    guard(cObjLightAmbiental::Load);
    if (!cObjBaseEntity::Load(stream))
        return 0;
    return LoadFields(stream, "cObjLightAmbiental", this, s_aAmbientFields, 1);
    unguard;
}

int cObjLightAmbiental::Save(cStream* stream)
{
    guard(cObjLightAmbiental::Save);
    if (!cObjBaseEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjLightAmbiental", this, s_aAmbientFields, 1);
    unguard;
}

cObjLightPointRadial::cObjLightPointRadial()
{
    m_wRenderFlags |= LIGHT_RENDER_FLAGS;
    // The cast keeps the complement within 16 bits, as ~ works on a promoted int.
    m_State.m_wFlags &= uint16_t(~STATE_LIT);
    m_State.m_bEntityType = TYPE_POINT;
}

// Packs four decimal numbers, the first into the highest byte: "255 128 0 64" becomes 0xFF800040.
// Fewer than four numbers, or null, give 0. Values outside 0 to 255 are clamped, so 300 counts as
// 255 and cannot spill into the neighbouring byte.
uint32_t cObjLightPointRadial::ReadColour(const char* value)
{
    int c[4] = {};
    if (!value || sscanf(value, "%d %d %d %d", &c[0], &c[1], &c[2], &c[3]) != 4)
        return 0;
    uint32_t packed = 0;
    for (int v : c)
        packed = packed << 8 | uint32_t(std::clamp(v, 0, 255));
    return packed;
}

// Answers null for a number outside the table, as the value comes unchecked from a key, a save or
// the config string.
const char* cObjLightPointRadial::VisualModel(int visual)
{
    return visual >= 0 && visual < VISUAL_COUNT ? kVisualModels[visual] : nullptr;
}

int cObjLightPointRadial::HandleKey(const char* key, const char* value)
{
    guard(cObjLightPointRadial::HandleKey);
    // Must come before the lambda is used, because it passes the key straight to strcasecmp.
    if (!key)
        return cObjBaseEntity::HandleKey(key, value);
    const auto is = [key](const cKeyProperty& property) { return strcasecmp(key, property.m_pszName) == 0; };
    // Pairs each integer key with the member it fills; a new choice key needs an entry here as
    // well as in the key list.
    const struct
    {
        const cKeyChoiceProperty* key;
        int32_t* member;
    } choices[] = { { &s_kOptions, &m_nOptions },         { &s_kOnAppearance, &m_nOnAppearance },
                    { &s_kOffAppearance, &m_nOffAppearance }, { &s_kSpawnFlags, &m_nSpawnFlags },
                    { &s_kVisual, &m_nVisual },           { &s_kMusquitos, &m_nMusquitos },
                    { &s_kCoronasType, &m_nCoronasType } };
    if (is(s_kColour)) {
        m_dwColor = ReadColour(value);
        return 1;
    }
    if (is(s_kRadius)) {
        m_fRadius = s_kRadius.Read(value);
        return 1;
    }
    for (const auto& choice : choices)
        if (is(*choice.key)) {
            *choice.member = choice.key->Read(value);
            return 1;
        }
    if (is(s_kCoronasRadius)) {
        m_fCoronasRadius = s_kCoronasRadius.Read(value);
        return 1;
    }
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

int cObjLightPointRadial::GetStaticLightKind() const
{
    return LIGHT_OMNI;
}

// Returns the index if it still names a static light of this entity's kind, otherwise -1. With
// five static lights, 7 becomes -1, and so does 2 if that light is of another kind. The kind comes
// from a virtual call, so spot and directional lights are checked against their own. Without a
// light engine there is nothing to compare with and the index is kept.
int cObjLightPointRadial::CheckedStaticLight(int index) const
{
    if (index == -1 || !g_pLightEngine)
        return index;
    if (index < 0 || index >= g_pLightEngine->GetStaticLightCount() ||
        g_pLightEngine->GetStaticLight(index)->m_nKind != GetStaticLightKind())
        return -1;
    return index;
}

int cObjLightPointRadial::Load(cStream* stream)
{
    guard(cObjLightPointRadial::Load);
    if (!cObjBaseEntity::Load(stream))
        return 0;
    const int loaded = LoadFields(stream, "cObjLightPointRadial", this, s_aPointFields, kPointFields);
    // Done after the fields are read, since the saved index may not fit the lights now present.
    m_nStaticLight = CheckedStaticLight(m_nStaticLight);
    return loaded;
    unguard;
}

int cObjLightPointRadial::Save(cStream* stream)
{
    guard(cObjLightPointRadial::Save);
    if (!cObjBaseEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjLightPointRadial", this, s_aPointFields, kPointFields);
    unguard;
}

void cObjLightPointRadial::SetModel(const char* modelName)
{
    cObjEntity::SetModel(modelName);
    // Set again after the base call, so the light's render flags hold whatever the base class does
    // to them with the new model.
    m_wRenderFlags |= LIGHT_RENDER_FLAGS;
}

// Lights are drawn in the main pass alone; other passes skip them.
void cObjLightPointRadial::Draw()
{
    if (BspDrawingMainPass())
        cObjEntity::Draw();
}

// Expresses the coronas as a multiple of the light's radius. For type 1 the key is an absolute
// size, so 0.14 on a light of radius 2 gives 0.07; for type 2 the key is already the factor.
float cObjLightPointRadial::GetRadiusScale() const
{
    switch (m_nCoronasType) {
    case 1:
        // A light of no radius keeps its coronas at their own size.
        return m_fRadius != 0.0f ? m_fCoronasRadius / m_fRadius : 1.0f;
    case 2:
        return m_fCoronasRadius;
    default:
        return 1.0f;
    }
}

// Fills the custom slots that CustomDataChanged reads back; both must agree on the slot numbers.
// The 32-bit colour does not fit a 16-bit slot and is split: 0xFF800040 puts 0x0040 into slot 2
// and 0xFF80 into slot 3.
void cObjLightPointRadial::WriteToState()
{
    m_State.m_afCustom[0] = m_fRadius;
    m_State.m_afCustom[1] = GetRadiusScale();
    // A missing light, -1, survives the narrowing because the slot is signed. Indices up to 32767
    // come back unchanged.
    m_State.m_anCustom[0] = int16_t(uint16_t(m_nStaticLight));
    m_State.m_anCustom[1] = int16_t(uint16_t(m_nSpawnFlags));
    m_State.m_anCustom[2] = int16_t(uint16_t(m_dwColor));
    m_State.m_anCustom[3] = int16_t(uint16_t(m_dwColor >> 16));
}

// Finds the light bone as the root of the model's own skeleton. The model type and the bone's
// class are checked before the casts, so any other model yields null and the callers leave it
// alone.
cBoneLightVisual* cObjLightPointRadial::VisualBone() const
{
    if (!m_pModel || m_pModel->GetModelType() != cModel::MODEL_MESH)
        return nullptr;
    cBoneSkeleton* skeleton = static_cast<cModelMesh*>(m_pModel)->m_pOwnSkeleton;
    cBoneStatic* bone = skeleton ? skeleton->BoneAt(0) : nullptr;
    return bone && bone->IsKindOf(&cBoneLightVisual::s_Replicator) ? static_cast<cBoneLightVisual*>(bone) : nullptr;
}

void cObjLightPointRadial::WriteToModel()
{
    cBoneLightVisual* visual = VisualBone();
    if (!visual)
        return;
    // Lit for the value 1 exactly; any other value means off.
    visual->m_bLightOn = m_nSpawnFlags == 1 ? 1 : 0;
    visual->m_fIntensity = m_fRadius;  // the coronas grow with the radius
    // Read from the state rather than from GetRadiusScale, because a client receives the finished
    // scale there. On Spawn this requires WriteToState to have run first.
    visual->m_fRadiusScale = m_State.m_afCustom[1];
    visual->m_dwColor = m_dwColor;
    // Tells the model that its bone data changed.
    m_pModel->m_wFlags |= cBoneStatic::FLAG_TM_CHANGED;
}

// Gives the smallest box that holds both the sphere of influence and the model, so neither is cut
// off where the other is smaller.
void cObjLightPointRadial::GetLightBound(tAABB* box)
{
    *box = RadiusBox();
    if (!m_pModel)
        return;
    tAABB model;
    m_pModel->GetAABB(&model);
    box->min = tVect3(std::min(box->min.x, model.min.x), std::min(box->min.y, model.min.y),
                      std::min(box->min.z, model.min.z));
    box->max = tVect3(std::max(box->max.x, model.max.x), std::max(box->max.y, model.max.y),
                      std::max(box->max.z, model.max.z));
}

// Centred on the networked origin, which BoundFromLight also subtracts, so the relative corners
// match.
tAABB cObjLightPointRadial::RadiusBox() const
{
    const tVect3& o = m_State.m_vOrigin;
    return tAABB(o.x - m_fRadius, o.y - m_fRadius, o.z - m_fRadius, o.x + m_fRadius, o.y + m_fRadius,
                 o.z + m_fRadius);
}

// Keeps the corners relative to the origin as well, which lets Spawn rebuild the world box without
// a model. GetLightBound is virtual, so a spot light is measured by its own rule.
void cObjLightPointRadial::BoundFromLight()
{
    GetLightBound(&m_AABB);
    m_avRelBound[0] = VecDiff(m_AABB.min, m_State.m_vOrigin);
    m_avRelBound[1] = VecDiff(m_AABB.max, m_State.m_vOrigin);
}

void cObjLightPointRadial::Spawn()
{
    guard(cObjLightPointRadial::Spawn);
    // Takes the first static light at the entity's position. If none matches, m_nStaticLight keeps
    // the value it had.
    if (g_pLightEngine)
        for (int i = 0; i < g_pLightEngine->GetStaticLightCount(); ++i) {
            const tVect3& at = g_pLightEngine->GetStaticLight(i)->m_vPos;
            if (Near(at.x, m_vPos.x) && Near(at.y, m_vPos.y) && Near(at.z, m_vPos.z)) {
                m_nStaticLight = i;
                break;
            }
        }
    // Runs after the search so that the state carries the index found, and before WriteToModel,
    // which reads the scale from the state.
    WriteToState();
    if (const char* model = VisualModel(m_nVisual)) {
        SetModel(model);
        WriteToModel();
    }
    m_wLinkFlags |= LINK_FIXED;
    m_BspState.m_bExactLink = 1;
    // A client, or an entity without a manager, measures the box itself; otherwise it is rebuilt
    // from the stored relative corners.
    if (!m_pObjManager || m_pObjManager->IsClient()) {
        BoundFromLight();
    } else {
        m_AABB.min = VecSum(m_avRelBound[0], m_State.m_vOrigin);
        m_AABB.max = VecSum(m_avRelBound[1], m_State.m_vOrigin);
    }
    unguard;
}

void cObjLightPointRadial::CustomDataChanged()
{
    guard(cObjLightPointRadial::CustomDataChanged);
    // The server is the side that writes these slots, so it must not take its members back from
    // them.
    if (m_pObjManager && m_pObjManager->IsServer())
        return;
    m_fRadius = m_State.m_afCustom[0];
    m_nStaticLight = m_State.m_anCustom[0];
    m_nSpawnFlags = m_State.m_anCustom[1];
    m_fCoronasRadius = m_State.m_afCustom[1];
    // The halves pass through uint16_t first: without that a low half such as 0x8040 would be
    // sign-extended and overwrite the upper half with ones.
    m_dwColor = uint32_t(uint16_t(m_State.m_anCustom[3])) << 16 | uint16_t(m_State.m_anCustom[2]);
    // The model comes first, because the bounds include the model's box.
    WriteToModel();
    BoundFromLight();
    unguard;
}

cObjLightPointSpot::cObjLightPointSpot()
{
    m_State.m_bEntityType = TYPE_SPOT;
}

int cObjLightPointSpot::GetStaticLightKind() const
{
    return LIGHT_SPOT;
}

int cObjLightPointSpot::HandleKey(const char* key, const char* value)
{
    guard(cObjLightPointSpot::HandleKey);
    const struct
    {
        const cKeyFloatProperty* key;
        float* member;
    } floats[] = { { &s_kHotSpot, &m_fHotSpot },           { &s_kFallOff, &m_fFallOff },
                   { &s_kConeStart, &m_fConeStart },       { &s_kConeEnd, &m_fConeEnd },
                   { &s_kConeRadiusStart, &m_fConeRadiusStart }, { &s_kConeRadiusEnd, &m_fConeRadiusEnd } };
    // The cone keys are tried first, and everything else, a null key included, goes on to the
    // radial light.
    if (key) {
        for (const auto& f : floats)
            if (strcasecmp(key, f.key->m_pszName) == 0) {
                *f.member = f.key->Read(value);
                return 1;
            }
        if (strcasecmp(key, s_kConeFaces.m_pszName) == 0) {
            m_nConeFaces = s_kConeFaces.Read(value);
            return 1;
        }
    }
    return cObjLightPointRadial::HandleKey(key, value);
    unguard;
}

int cObjLightPointSpot::Load(cStream* stream)
{
    guard(cObjLightPointSpot::Load);
    // The radial part precedes the cone fields, in the same order as Save writes them.
    if (!cObjLightPointRadial::Load(stream))
        return 0;
    return LoadFields(stream, "cObjLightPointSpot", this, s_aSpotFields, kSpotFields);
    unguard;
}

int cObjLightPointSpot::Save(cStream* stream)
{
    guard(cObjLightPointSpot::Save);
    if (!cObjLightPointRadial::Save(stream))
        return 0;
    return SaveFields(stream, "cObjLightPointSpot", this, s_aSpotFields, kSpotFields);
    unguard;
}

// Computes pitch and yaw in degrees for looking from one point to another, with positive pitch
// pointing down. A target at (0, -1, 1) from the origin gives pitch 45 and yaw 0; one at (1, 0, 0)
// gives 0 and 90. The roll is not written.
void cObjLightPointSpot::FacingAngles(const tVect3& from, const tVect3& target, tVect3* angles)
{
    const tVect3 d = VecDiff(target, from);
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    angles->x = std::atan2(-d.y, h) * kDegrees;
    angles->y = std::atan2(d.x, d.z) * kDegrees;
}

void cObjLightPointSpot::Spawn()
{
    guard(cObjLightPointSpot::Spawn);
    if (cObjEntity* target = FindEntity(m_szTarget, "obj_base_entity")) {
        // Starts from the current angles because FacingAngles leaves the roll as it finds it.
        tVect3 angles = m_vAngles;
        FacingAngles(m_vPos, target->m_vPos, &angles);
        SetAngle(&angles);
    }
    // The aim is set first, so the light is already turned when the base class creates the model
    // and measures the bounds. Without a target the angles stay as they were.
    cObjLightPointRadial::Spawn();
    unguard;
}

void cObjLightPointSpot::WriteToState()
{
    cObjLightPointRadial::WriteToState();
    // Slots 0 and 1 belong to the radial light, so the cone begins at 2. Hot spot and fall off are
    // not sent.
    m_State.m_afCustom[2] = m_fConeStart;
    m_State.m_afCustom[3] = m_fConeEnd;
    m_State.m_afCustom[4] = m_fConeRadiusStart;
    m_State.m_afCustom[5] = m_fConeRadiusEnd;
    // A single byte, so a face count up to 255 arrives unchanged.
    m_State.m_abyCustom[0] = uint8_t(m_nConeFaces);
}

void cObjLightPointSpot::WriteToModel()
{
    cObjLightPointRadial::WriteToModel();
    cBoneLightVisual* visual = VisualBone();
    // The base call above checks the bone for itself and returns quietly, so the test is needed
    // here too.
    if (!visual)
        return;
    visual->m_fConeStart = m_fConeStart;
    visual->m_fConeEnd = m_fConeEnd;
    visual->m_fConeRadiusStart = m_fConeRadiusStart;
    visual->m_fConeRadiusEnd = m_fConeRadiusEnd;
    visual->m_nConeFaces = m_nConeFaces;
    m_pModel->m_wFlags |= cBoneStatic::FLAG_TM_CHANGED;
}

void cObjLightPointSpot::CustomDataChanged()
{
    guard(cObjLightPointSpot::CustomDataChanged);
    // The cone must be unpacked before the base call, which ends up in this class's virtual
    // WriteToModel and copies the cone members to the bone. In the other order the model would
    // show the previous cone. The server skips the unpacking, just as the base does.
    if (!m_pObjManager || !m_pObjManager->IsServer()) {
        m_fConeStart = m_State.m_afCustom[2];
        m_fConeEnd = m_State.m_afCustom[3];
        m_fConeRadiusStart = m_State.m_afCustom[4];
        m_fConeRadiusEnd = m_State.m_afCustom[5];
        m_nConeFaces = m_State.m_abyCustom[0];
    }
    cObjLightPointRadial::CustomDataChanged();
    unguard;
}

// Unlike the radial light, the model's box replaces the radius box instead of being joined with
// it; the radius counts just when there is no model.
void cObjLightPointSpot::GetLightBound(tAABB* box)
{
    if (m_pModel) {
        m_pModel->GetAABB(box);
        return;
    }
    *box = RadiusBox();
}

void cObjLightPointSpot::DrawDebug()
{
    if (!g_pRender)
        return;
    tVect3 dir(0.0f, 0.0f, 1.0f);
    // A point light of the level carries no direction: the dart then points along +z.
    if (g_pLightEngine && m_nStaticLight >= 0 && m_nStaticLight < g_pLightEngine->GetStaticLightCount())
        if (const auto* spot = dynamic_cast<const cPointSpotLight*>(g_pLightEngine->GetStaticLight(m_nStaticLight)))
            dir = spot->m_vDir;
    // The dart is drawn in the light's own colour, with the radius as its size.
    g_pRender->DrawDart(&m_vPos, &dir, m_dwColor, m_fRadius);
}

cObjLightDirectional::~cObjLightDirectional()
{
    // Clears the level's pointer just when it names this light, so destroying one sun does not
    // unregister another, and the level keeps no pointer to a dead entity.
    if (g_pLevel && BspDirLight(*g_pLevel) == this)
        BspSetDirLight(*g_pLevel, nullptr);
}

int cObjLightDirectional::GetStaticLightKind() const
{
    return LIGHT_DIRECTIONAL;
}

int cObjLightDirectional::Load(cStream* stream)
{
    guard(cObjLightDirectional::Load);
    if (!cObjLightPointRadial::Load(stream))
        return 0;
    return LoadFields(stream, "cObjLightDirectional", this, s_aSunFields, 1);
    unguard;
}

int cObjLightDirectional::Save(cStream* stream)
{
    guard(cObjLightDirectional::Save);
    if (!cObjLightPointRadial::Save(stream))
        return 0;
    return SaveFields(stream, "cObjLightDirectional", this, s_aSunFields, 1);
    unguard;
}

// The same formula as FacingAngles, but for a direction instead of two points, and with a roll of
// 0. A sun shining straight down, (0, -1, 0), gives pitch 90 and yaw 0.
tVect3 cObjLightDirectional::DirectionAngles(const tVect3& dir)
{
    return tVect3(std::atan2(-dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)) * kDegrees,
                  std::atan2(dir.x, dir.z) * kDegrees, 0.0f);
}

void cObjLightDirectional::Spawn()
{
    guard(cObjLightDirectional::Spawn);
    // The sides do different work: the server reads the light engine and publishes the result, the
    // client reads what was published.
    if (GetBspSide())
        SpawnServer();
    else
        SpawnClient();
    unguard;
}

void cObjLightDirectional::SpawnServer()
{
    cObjLightPointRadial::Spawn();
    // The sun is expected as static light 0. Without one the method ends here, and neither the
    // parked position nor the config string is set.
    if (!g_pLightEngine || g_pLightEngine->m_nDirLights < 1 || g_pLightEngine->GetStaticLightCount() < 1)
        return;
    const auto* sun = dynamic_cast<const cDirectionalLight*>(g_pLightEngine->GetStaticLight(0));
    if (!sun)
        return;
    const tVect3 angles = DirectionAngles(sun->m_vDir);
    // A directional light has no meaningful place, so both sides put the entity at the same fixed
    // height.
    const tVect3 parked(0.0f, PARK_Y, 0.0f);
    SetPos(&parked);
    SetAngle(&angles);
    // Replaces the colour from the key with the light engine's.
    m_dwColor = sun->PackedColor();
    m_nSpawnFlags = 1;
    char text[128];
    // The format must stay the one SpawnClient scans with. The colour goes through a signed word,
    // so opaque white 0xFFFFFFFF is written as -1 and turned back by the cast on the client.
    snprintf(text, sizeof text, kSunFormat, m_vAngles.x, m_vAngles.y, m_vAngles.z, m_nVisual, int32_t(m_dwColor),
             m_nSpawnFlags);
    if (g_EngineTable.EngSvSetConfigString)
        g_EngineTable.EngSvSetConfigString(CONFIG_STRING, text);
    m_wRenderFlags |= SUN_RENDER_FLAGS;
}

void cObjLightDirectional::SpawnClient()
{
    const char* text = g_EngineTable.EngSvGetConfigString ? g_EngineTable.EngSvGetConfigString(CONFIG_STRING) : nullptr;
    // The entity's own values serve as defaults: with no string, or one that stops matching
    // halfway, sscanf leaves the remaining variables as they were.
    tVect3 angles = m_vAngles;
    int32_t colour = int32_t(m_dwColor);
    if (text)
        sscanf(text, kSunFormat, &angles.x, &angles.y, &angles.z, &m_nVisual, &colour, &m_nSpawnFlags);
    m_dwColor = uint32_t(colour);
    const tVect3 parked(0.0f, PARK_Y, 0.0f);
    SetPos(&parked);
    SetAngle(&angles);
    // Has to follow the scan, because the base class picks the model by m_nVisual and writes the
    // colour into it.
    cObjLightPointRadial::Spawn();
    m_nSpawnFlags = 1;
    // The model is created inside the base Spawn, after SetPos and SetAngle above, so it is given
    // the same placement directly.
    if (m_pModel) {
        m_pModel->SetPos(&parked);
        m_pModel->SetRotAngles(&angles);
    }
    // Makes this entity the level's directional light; the destructor takes the entry back.
    if (g_pLevel)
        BspSetDirLight(*g_pLevel, this);
    m_wRenderFlags |= SUN_RENDER_FLAGS;
}
