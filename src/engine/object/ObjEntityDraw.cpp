// The entity's default drawing: its model lit by the lights that reach its box,
// the shadow maps it casts and receives, the lights its model carries placed as
// dynamic lights, and the debug displays on their console switches. The level's
// flush reaches these through the operations registered below.

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/OOBB.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLight.h"
#include "engine/model/ModelMesh.h"
#include "engine/object/EntityDraw.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/LightEngine.h"

namespace {

// The top byte is alpha and red, green and blue follow, so 0xFFFF0000 is opaque red.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
constexpr int kTargetColourAndDepth = 3;
// The light mask has a bit for the first eight lights of a model only.
constexpr int kMaskedLights = 8;

// The type test has to come before the static_cast, which checks nothing itself. A null model and
// a model of another type both give null, so callers need one test for "has no lights".
cModelMesh* MeshOf(cModel* model)
{
    return model && model->GetModelType() == cModel::MODEL_MESH ? static_cast<cModelMesh*>(model) : nullptr;
}

void Grow(tAABB* box, const tAABB& by)
{
    box->min.x = std::fmin(box->min.x, by.min.x);
    box->min.y = std::fmin(box->min.y, by.min.y);
    box->min.z = std::fmin(box->min.z, by.min.z);
    box->max.x = std::fmax(box->max.x, by.max.x);
    box->max.y = std::fmax(box->max.y, by.max.y);
    box->max.z = std::fmax(box->max.z, by.max.z);
}

// Type 9 bodies have no shape worth drawing.
constexpr int32_t kUndrawnGeometry = 9;
constexpr uint32_t kYellow = 0xFFFFFF00u;

// The level cannot name the entity's class: it asks through these.
const tBspEntDrawOps kDrawOps = [] {
    tBspEntDrawOps ops;
    ops.m_pfnDraw = [](cObjEntity* entity) { entity->Draw(); };
    ops.m_pfnPrecacheDynamicLight = [](cObjEntity* entity) {
        // The level lists a caster by its mirror of the lit flag; the flush asks every entity
        // here before it picks the casters.
        uint8_t& first = entity->m_BspState.m_bFirstFlags;
        // The bit is cleared and then set again from the lit flag, so an entity that stops being
        // lit also leaves the casters. The other bits of the byte are kept.
        first = uint8_t((first & ~tBspEntState::FIRST_SHADOW) |
                        ((entity->m_State.m_wFlags & cObjEntity::STATE_LIT) ? tBspEntState::FIRST_SHADOW : 0));
        entity->PrecacheDynamicLight();
    };
    ops.m_pfnPrecacheShadow = [](cObjEntity* entity) { entity->PrecacheShadow(); };
    ops.m_pfnDrawDynamicLight = [](cObjEntity* entity) { entity->DrawDynamicLight(); };
    ops.m_pfnDrawShadow = [](cObjEntity* entity) { entity->DrawShadow(); };
    ops.m_pfnDrawShadowed = [](cObjEntity* entity, int shader, const float* projection, float strength) {
        entity->DrawShadowed(shader, projection, strength);
    };
    return ops;
}();

// Runs during static initialisation. kDrawOps is defined above in the same file, so it is filled
// before its address is handed over, and it lives for the whole run.
[[maybe_unused]] const bool s_bRegistered = [] {
    SetBspEntDrawOps(&kDrawOps);
    return true;
}();

} // namespace

bool cObjEntity::IsDrawn() const
{
    return m_pModel && !(m_wRenderFlags & RENDER_DEBUG_ONLY);
}

bool cObjEntity::CastsShadow() const
{
    // IsDrawn comes first and proves there is a model, which PrecacheShadow relies on when it
    // draws m_pModel without a test of its own.
    return IsDrawn() && IsLit() && !IsAttached() && cLightEngine::CameraDistance(m_AABB) <= rShadowDist;
}

void cObjEntity::Draw()
{
    guard(cObjEntity::Draw);
    if (m_pModel) {
        // The placement is brought up to date for a debug-only model too, because the debug branch
        // at the end draws the same model.
        UpdatePos();
        UpdateAngle();
        if (!(m_wRenderFlags & RENDER_DEBUG_ONLY)) {
            if (IsLit() && g_pLightEngine) {
                // An attached entity takes the lights that reach its parent's box, so both are lit
                // alike. Its own box serves when the parent slot holds no live entity.
                const tAABB* box = &m_AABB;
                if (const cObjEntity* parent = IsAttached() ? GetLiveEntity(m_State.m_nParent) : nullptr)
                    box = &parent->m_AABB;
                g_pLightEngine->EnableLights(*box, g_pLightEngine->m_dwAmbient);
            }
            m_pModel->Draw();
        }
    }
    if (g_pRender && rDrawPivot) {
        float rot[9];
        EntityRotMatrix(&m_vAngles, rot);
        const uint32_t colours[3] = { kRed, kGreen, kBlue };
        // The rows are right, up and forward, so the darts at the pivot are red, green and blue in
        // that order.
        for (int row = 0; row < 3; ++row) {
            const tVect3 axis(rot[row * 3], rot[row * 3 + 1], rot[row * 3 + 2]);
            g_pRender->DrawDart(&m_vPos, &axis, colours[row], 1.0f);
        }
    }
    if (g_pRender && rDrawPhysModel && m_pPhysObj && m_pPhysObj->m_iGeometricType != kUndrawnGeometry) {
        tOOBB body;
        if (m_pPhysObj->GetDebugBox(&body))
            g_pRender->DrawBox(&body, kYellow);
    }
    if (g_pRender && rDrawAABB && m_pModel)
        g_pRender->DrawBox(&m_AABB, kWhite);
    if (g_nEntityDebugDraw) {
        // The normal path above skipped this model, so it is not drawn twice. No lights are chosen
        // for it here.
        if (m_pModel && (m_wRenderFlags & RENDER_DEBUG_ONLY))
            m_pModel->Draw();
        DrawDebug();
    }
    unguard;
}

void cObjEntity::DrawShadow()
{
    // The id comes from PrecacheShadow, where -1 means that no shadow record was obtained. The
    // conditions are asked again because the id alone does not tell whether the entity still
    // casts.
    if (g_pLightEngine && m_nShadowId != -1 && CastsShadow())
        g_pLightEngine->DrawShadowsOnBound(m_nShadowId, this);
}

void cObjEntity::DrawChildShadowRec(int shader)
{
    // An empty child slot holds -1, and a taken one may name an entity that is no longer live. A
    // child that fails the tests ends its branch: its own children are not visited, even if they
    // carry the flag.
    for (int16_t slot : m_aChildren) {
        cObjEntity* child = slot != -1 ? GetLiveEntity(slot) : nullptr;
        if (!child || !(child->m_State.m_wFlags & STATE_SHADOW_PART) || !child->m_pModel)
            continue;
        child->m_pModel->DrawWithShader(shader);
        child->DrawChildShadowRec(shader);
    }
}

void cObjEntity::DrawShadowed(int shader, const float* projection, float strength)
{
    // An attached entity is reached through its parent's DrawChildShadowedRec. Drawing it here as
    // well would lay the same shadow on it twice.
    if (!IsDrawn() || IsAttached())
        return;
    m_pModel->DrawShadow(shader, projection, strength);
    DrawChildShadowedRec(shader, projection, strength);
}

// Receiving needs no STATE_SHADOW_PART, unlike casting in DrawChildShadowRec: a live child with a
// model is enough.
void cObjEntity::DrawChildShadowedRec(int shader, const float* projection, float strength)
{
    for (int16_t slot : m_aChildren) {
        cObjEntity* child = slot != -1 ? GetLiveEntity(slot) : nullptr;
        if (!child || !child->m_pModel)
            continue;
        child->m_pModel->DrawShadow(shader, projection, strength);
        child->DrawChildShadowedRec(shader, projection, strength);
    }
}

void cObjEntity::DrawDynamicLight()
{
    cModelMesh* mesh = MeshOf(m_pModel);
    if (!g_pLightEngine || !mesh || !IsDrawn() || !IsLit() || !m_pDynLightIds)
        return;
    // The id array runs parallel to the mesh's lights, so it must hold at least GetLightCount
    // entries. An entry of -1 is a light that was not placed.
    for (int i = 0; i < mesh->GetLightCount(); ++i)
        if (m_pDynLightIds[i] != -1)
            g_pLightEngine->DrawDynamicLight(m_pDynLightIds[i]);
}

// Shared by the three switches below. Index 7 is returned as it is and 8 becomes -1, while a -1
// from a failed lookup passes the comparison unchanged.
int cObjEntity::MaskLightIndex(const char* lightName)
{
    cModelMesh* mesh = MeshOf(m_pModel);
    const int index = mesh ? mesh->GetLightIndex(lightName) : -1;
    // A light past the mask's eight bits can never be switched on.
    return index < kMaskedLights ? index : -1;
}

void cObjEntity::LightsTurnOn(const char* lightName)
{
    // Light 2 turns a mask of 0x01 into 0x05. An unknown name leaves the mask alone.
    if (const int i = MaskLightIndex(lightName); i != -1)
        m_State.m_bLightMask = uint8_t(m_State.m_bLightMask | (1u << i));
}

void cObjEntity::LightsTurnOff(const char* lightName)
{
    if (const int i = MaskLightIndex(lightName); i != -1)
        m_State.m_bLightMask = uint8_t(m_State.m_bLightMask & ~(1u << i));
}

void cObjEntity::LightsToggle(const char* lightName)
{
    if (const int i = MaskLightIndex(lightName); i != -1)
        m_State.m_bLightMask = uint8_t(m_State.m_bLightMask ^ (1u << i));
}

// Applies the same tests as DrawChildShadowRec, so the box covers just those children that are
// drawn into the shadow map. Change the two together, or a child could be drawn outside the bound
// the shadow was requested for.
void cObjEntity::GetChildBoundRec(tAABB* box)
{
    for (int16_t slot : m_aChildren) {
        cObjEntity* child = slot != -1 ? GetLiveEntity(slot) : nullptr;
        if (!child || !(child->m_State.m_wFlags & STATE_SHADOW_PART) || !child->m_pModel)
            continue;
        Grow(box, child->m_AABB);
        child->GetChildBoundRec(box);
    }
}

void cObjEntity::PrecacheShadow()
{
    guard(cObjEntity::PrecacheShadow);
    // Reset before any early return, so that DrawShadow cannot use the id of an earlier frame.
    m_nShadowId = -1;
    if (!g_pLightEngine || !g_pRender || !CastsShadow())
        return;
    // A copy, because GetChildBoundRec grows the box in place and m_AABB must stay the entity's
    // own bound.
    tAABB bound = m_AABB;
    GetChildBoundRec(&bound);
    m_nShadowId = g_pLightEngine->GetShadowsOnBound(bound);
    if (m_nShadowId == -1)
        return;
    // Each map below is drawn with a light's camera set in the renderer. This copy is the starting
    // point for each of those cameras and is put back at the end.
    const cRenderCamera kept(g_pRender->GetCamera());
    const int lights = g_pLightEngine->GetShadowRecord(m_nShadowId).m_nLights;
    const int caster = g_pLightEngine->m_nRenderIntoShadowShader;
    for (int i = 0; i < lights; ++i) {
        const int mapShader = g_pLightEngine->GetShadowRecord(m_nShadowId).m_anShaders[i];
        const cShader* map = g_pShaderManager ? g_pShaderManager->GetShader(mapShader) : nullptr;
        cRenderCamera camera(kept);
        g_pLightEngine->SetShadowDrawCamera(m_nShadowId, i, &camera);
        g_pRender->SetCamera(&camera);
        g_pRender->SetTarget(map ? map->m_pTarget : nullptr, kTargetColourAndDepth);
        // The map is cleared before the caster and its flagged children are drawn into it, so
        // nothing of its former content remains.
        g_pRender->Clear(1, 1.0f, 0, 0);
        m_pModel->DrawWithShader(caster);
        DrawChildShadowRec(caster);
    }
    // With no lights the target was never changed, so there is nothing to restore.
    if (lights > 0)
        g_pRender->RestoreRenderTarget(kTargetColourAndDepth);
    g_pRender->SetCamera(&kept);
    unguard;
}

// Tests the same conditions as DrawDynamicLight. Past them, each light's entry is rewritten, with
// -1 for a light that is off, so no id from an earlier frame survives the loop.
void cObjEntity::PrecacheDynamicLight()
{
    guard(cObjEntity::PrecacheDynamicLight);
    cModelMesh* mesh = MeshOf(m_pModel);
    if (!g_pLightEngine || !mesh || !IsDrawn() || !IsLit() || !m_pDynLightIds)
        return;
    for (int i = 0; i < mesh->GetLightCount(); ++i) {
        int32_t id = -1;
        cBoneStatic* bone = mesh->GetLight(i);
        auto* source = dynamic_cast<cModelLightSource*>(bone);
        tModelLight light;
        if (source && source->GetModelLight(&light)) {
            // The bone's matrix is brought up to date before GetTM reads it; otherwise the light
            // could lag behind the pose.
            bone->MakeTMCurrent();
            // The index test comes first and keeps lights past the mask off. With a mask of 0x05,
            // light 2 gives 5 >> 2 & 1 = 1 and is on, while light 1 gives 2 & 1 = 0 and is off.
            const bool enabled = i < kMaskedLights && (m_State.m_bLightMask >> i & 1);
            if (light.m_fIntensity > 0.0f && enabled) {
                const float* tm = bone->GetTM();
                // Elements 12 to 14 of the matrix are its translation; the spot branch takes its
                // direction from 8 to 10.
                const tVect3 position(tm[12], tm[13], tm[14]);
                const float colour[4] = { light.m_vColour.x, light.m_vColour.y, light.m_vColour.z, 1.0f };
                if (light.m_nType == tModelLight::OMNI) {
                    id = g_pLightEngine->AddDynamicLight(0);
                    if (id != -1)
                        g_pLightEngine->SetDynamicLight(id, position, light.m_fRange, colour);
                } else {
                    id = g_pLightEngine->AddDynamicLight(1);
                    tVect3 dir(tm[8], tm[9], tm[10]);
                    // A scaled bone gives a row that is not of unit length. A zero row is left as
                    // it is, which avoids a division by zero.
                    if (const float length = VecLength(&dir); length > 0.0f)
                        VecScale(&dir, 1.0f / length);
                    // The last argument is the width of the band between the cones, not the outer
                    // value: inner 30 and outer 45 pass 15.
                    if (id != -1)
                        g_pLightEngine->SetDynamicLight(id, position, light.m_fRange, colour, dir, light.m_fInner,
                                                        light.m_fOuter - light.m_fInner);
                }
                if (cDynamicLight* placed = g_pLightEngine->GetDynamicLight(id))
                    placed->m_nShader = light.m_nShader;
            }
        }
        m_pDynLightIds[i] = id;
    }
    unguard;
}
