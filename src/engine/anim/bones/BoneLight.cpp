/*
 * Keeps a light's parameters on a bone and hands them to the engine through GetModelLight, where
 * the virtual GetLightType decides whether there is a light at all. The optional shader goes
 * through two steps: SetParam or Load stores the name, and PostLoad turns it into a handle. A
 * clone either takes a name and handle of its own or borrows both, and the destructor follows that
 * choice. The Draw methods only show debug shapes.
 */
#include "engine/anim/bones/BoneLight.h"

#include <cstring>

#include "engine/anim/bones/BoneParam.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Shapes.h"
#include "engine/model/ModelFile.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"

cModelReplicator cBoneLight::s_Replicator("BoneLight", cBoneLight::CreateModel, &cBone::s_Replicator);
cModelReplicator cBoneLightOmni::s_Replicator("BoneLightOmni", cBoneLightOmni::CreateModel, &cBoneLight::s_Replicator);
cModelReplicator cBoneLightSpot::s_Replicator("BoneLightSpot", cBoneLightSpot::CreateModel, &cBoneLight::s_Replicator);

namespace {

template <typename T>
void* Make()
{
    // The concrete type is used for both the allocation and NewHelper; each class's Destroy passes
    // the same type back to DeleteHelper.
    auto* bone = new T;
    NewHelper(bone);
    return bone;
}

uint8_t Byte255(float v)
{
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127.
    return uint8_t(v <= 0.0f ? 0.0f : v >= 1.0f ? 255.0f : v * 255.0f);
}

} // namespace

void* cBoneLight::CreateModel() { return Make<cBoneLight>(); }
void* cBoneLightOmni::CreateModel() { return Make<cBoneLightOmni>(); }
void* cBoneLightSpot::CreateModel() { return Make<cBoneLightSpot>(); }

bool cBoneLight::GetModelLight(tModelLight* out)
{
    // A bone of another type returns false and leaves the output untouched. The cone values are
    // copied for an omni as well, where they stay at -1 unless someone set them.
    const int type = GetLightType();
    if (type != LIGHT_OMNI && type != LIGHT_SPOT)
        return false;
    out->m_nType = type == LIGHT_OMNI ? tModelLight::OMNI : tModelLight::SPOT;
    out->m_fIntensity = m_fIntensity;
    out->m_vColour = m_vColor;
    out->m_fRange = m_fRange;
    out->m_fInner = m_fHotSpot;
    out->m_fOuter = m_fFallOff;
    out->m_nShader = m_hShader;
    return true;
}

void cBoneLight::Destroy()
{
    DeleteHelper(this);
    delete this;
}
void cBoneLightOmni::Destroy()
{
    DeleteHelper(this);
    delete this;
}
void cBoneLightSpot::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cBoneLight::~cBoneLight()
{
    // The flag covers the name and the handle together, as Clone borrows both or neither.
    if (m_wFlags & FLAG_SHARED_NAME)
        return;
    FreeBoneText(&m_pszShader);
    if (m_hShader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(m_hShader);
    m_hShader = -1;
}

bool cBoneLight::Load(cModelFileLoad* file)
{
    guard(cBoneLight::Load);
    cBone::Load(file);
    // Tested after the base record is read, since the flag tells whether a name follows it. Save
    // makes the same test, so both sides agree on the layout.
    if (m_wFlags & FLAG_HAS_SHADER)
        file->ReadString(&m_pszShader);
    return true;
    unguard;
}

bool cBoneLight::Save(cModelFileSave* file)
{
    guard(cBoneLight::Save);
    const bool ok = cBone::Save(file);
    if (m_wFlags & FLAG_HAS_SHADER)
        file->WriteString(m_pszShader);
    return ok && file->IsOk();
    unguard;
}

cBoneStatic* cBoneLight::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBone::Clone(skeleton, copyName);
    if (!clone || !clone->IsKindOf(&s_Replicator))
        return clone;
    auto* light = static_cast<cBoneLight*>(clone);
    // A full copy duplicates the name and lets PostLoad fetch its own handle. Otherwise both are
    // borrowed, and the source bone has to outlive the clone.
    if (copyName) {
        if (m_pszShader && *m_pszShader)
            light->SetParam("shader", m_pszShader);
        light->PostLoad();
    } else {
        light->m_pszShader = m_pszShader;
        light->m_hShader = m_hShader;
    }
    return clone;
}

void cBoneLight::PostLoad()
{
    // A dedicated server has no shaders.
    if (!m_pszShader || !*m_pszShader || !g_pShaderManager || m_hShader != -1)
        return;
    // Reached only while the handle is still -1, so a repeated PostLoad does not load the shader
    // twice.
    g_pShaderManager->BeginShadersLoad();
    m_hShader = g_pShaderManager->LoadShader(m_pszShader);
    g_pShaderManager->EndShadersLoad();
}

void cBoneLight::SetParam(const char* name, const char* value)
{
    guard(cBoneLight::SetParam);
    // Only the name changes here; no shader is loaded until PostLoad. An empty value just removes
    // the name.
    if (name && strcmp(name, "shader") == 0) {
        FreeBoneText(&m_pszShader);
        if (value && *value) {
            m_pszShader = DuplicateBoneText(value);
            m_wFlags |= FLAG_HAS_SHADER;
        }
        return;
    }
    cBoneStatic::SetParam(name, value);
    unguard;
}

uint32_t cBoneLight::DebugColour() const
{
    // Packed as red, green, blue from the high byte down: (1, 0.5, 0) gives 0xFF7F00.
    return uint32_t(Byte255(m_vColor.x)) << 16 | uint32_t(Byte255(m_vColor.y)) << 8 | Byte255(m_vColor.z);
}

void cBoneLightOmni::Draw()
{
    if (m_fIntensity == 0.0f || !g_pRender)
        return;
    // The matrix may be stale until this call, so it must precede any read of m_TM. Elements 12 to
    // 14 hold the position.
    MakeTMCurrent();
    const tSphere sphere{ tVect3(m_TM[12], m_TM[13], m_TM[14]), m_fRange };
    g_pRender->DrawSphere(&sphere, DebugColour());
}

void cBoneLightSpot::Draw()
{
    if (m_fIntensity == 0.0f || !g_pRender)
        return;
    MakeTMCurrent();
    const tVect3 pos(m_TM[12], m_TM[13], m_TM[14]);
    const tVect3 dir(m_TM[8], m_TM[9], m_TM[10]);
    const uint32_t colour = DebugColour();
    g_pRender->DrawDart(&pos, &dir, colour, 1.0f);
    // The axis is used as it stands, without normalising, so any scale in the matrix stretches the
    // cone too.
    const tVect3 end(pos.x + dir.x * m_fRange, pos.y + dir.y * m_fRange, pos.z + dir.z * m_fRange);
    g_pRender->DrawCone3D(pos, end, m_fHotSpot, m_fHotSpot, colour);
}
