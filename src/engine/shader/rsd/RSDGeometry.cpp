/*
 * Holds the bone names and bounds of a stream geometry, moves them to and from storage, and draws
 * through a shader's pipeline. InstanceGeometry builds the tables from a data-item tree and Load
 * reads them from a file; both first free what was there. After InstanceGeometry the boxes are
 * empty, and WidenBound grows them position by position, which has to happen before Save if the
 * result is to be stored. m_nBones is the length of both tables and must agree with them, since
 * FreeGeometry, Save and WidenBound rely on it.
 */
#include "engine/shader/rsd/RSDGeometry.h"

#include <cstring>

#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/Stream.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/rsd/DataItemView.h"

namespace {

const cRenderPipelineReplicator kRSDGeometry = { "RSDGeometry", &cRSDGeometry::InstanceFunction, nullptr };
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddStreamReplicator(&kRSDGeometry), true);

bool ReadU32(cFile* file, uint32_t* value)
{
    unsigned char bytes[4];
    if (file->Read(bytes, 4) != 4)
        return false;
    *value = GetLe32(bytes);
    return true;
}

// A stream's write answers non-zero when it took the bytes.
int WriteU32(cStream* out, uint32_t value)
{
    // The low byte goes first whatever the host's byte order, to match GetLe32 on reading:
    // 0x12345678 is stored as 78 56 34 12.
    const unsigned char bytes[4] = { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24) };
    return out->InternalWrite(4, bytes) > 0 ? 4 : 0;
}

void EvaluateChanged(cList<cShaderFunction*>* functions, float input)
{
    for (int i = 0; functions && i < functions->GetCount(); ++i) {
        cShaderFunction* function = *functions->GetAt(i);
        if (function->m_fLastInput != input)
            function->Evaluate(input);
    }
}

} // namespace

void* cRSDGeometry::InstanceFunction()
{
    auto* stream = new cRSDGeometry;
    NewHelper(stream);
    return stream;
}

cRSDGeometry::~cRSDGeometry()
{
    FreeGeometry();
}

void cRSDGeometry::DeleteFunction()
{
    DeleteHelper(this);
    delete this;
}

void cRSDGeometry::FreeGeometry()
{
    // The names go before the table that points to them. Null slots are expected, as a load may
    // stop halfway.
    if (m_ppBoneNames) {
        for (int i = 0; i < m_nBones; i++)
            if (m_ppBoneNames[i])
                cDebugSystem::SafeFree(m_ppBoneNames[i]);
        cDebugSystem::SafeFree(m_ppBoneNames);
    }
    if (m_pBoneBounds)
        cDebugSystem::SafeFree(m_pBoneBounds);
    m_ppBoneNames = nullptr;
    m_pBoneBounds = nullptr;
    m_nBones = 0;
}

// Stores a length byte, then the text with its terminator, and returns the bytes written: "hip"
// gives 4, h, i, p, 0 and returns 5. Null is stored as an empty string. From 255 characters on
// nothing is written and the result is 0, as the length with its terminator would not fit the
// byte.
int cRSDGeometry::SaveString(cStream* out, const char* text)
{
    const size_t length = text ? strlen(text) : 0;
    if (length >= 255)
        return 0;
    const uint8_t size = uint8_t(length + 1);
    if (out->InternalWrite(1, &size) <= 0)
        return 0;
    if (out->InternalWrite(size, text ? text : "") <= 0)
        return 1;
    return size + 1;
}

bool cRSDGeometry::LoadString(cFile* file, char** text)
{
    guard(cRSDGeometry::LoadString);
    *text = nullptr;
    uint8_t size = 0;
    if (file->Read(&size, 1) != 1 || size == 0)
        return false;
    char* block = static_cast<char*>(cDebugSystem::SafeMalloc(size));
    // The last byte has to be the terminator, or strlen in SaveString would run past the block.
    if (file->Read(block, size) != size || block[size - 1] != 0) {
        cDebugSystem::SafeFree(block);
        return false;
    }
    *text = block;
    return true;
    unguard;
}

void cRSDGeometry::Add2BoneList(const char* name, cList<const char*>* list)
{
    if (GetBoneIndex(name, list) < 0)
        list->Insert(name);
}

int cRSDGeometry::GetBoneIndex(const char* name, const cList<const char*>* list)
{
    for (int i = 0; name && i < list->GetCount(); i++)
        if (*list->GetAt(i) && strcmp(*list->GetAt(i), name) == 0)
            return i;
    return -1;
}

bool cRSDGeometry::Load(cFile* file)
{
    guard(cRSDGeometry::Load);
    FreeGeometry();
    uint32_t format = 0;
    uint32_t bones = 0;
    if (!file || !ReadU32(file, &format) || !ReadU32(file, &bones))
        return false;
    // Checked before any allocation is sized by it. The signed view turns a count such as
    // 0xFFFFFFFF into -1, which is refused.
    if (int32_t(bones) < 0 || int32_t(bones) > kMaxBones)
        return false;
    m_nFormat = format;
    m_nBones = int32_t(bones);
    if (m_nBones == 0)
        return true;
    m_ppBoneNames = static_cast<char**>(cDebugSystem::SafeMalloc(sizeof(char*) * size_t(m_nBones)));
    // Zeroed so that FreeGeometry can tell the names read from those not reached when a later read
    // fails.
    memset(m_ppBoneNames, 0, sizeof(char*) * size_t(m_nBones));
    m_pBoneBounds = static_cast<float*>(cDebugSystem::SafeMalloc(sizeof(float) * 6 * size_t(m_nBones)));
    memset(m_pBoneBounds, 0, sizeof(float) * 6 * size_t(m_nBones));
    for (int i = 0; i < m_nBones; i++) {
        if (!LoadString(file, &m_ppBoneNames[i])) {
            FreeGeometry();
            return false;
        }
    }
    // Six values per bone: the minimum x, y, z, then the maximum. Each is read as an integer and
    // its bits copied, which avoids an aliasing cast.
    for (int i = 0; i < 6 * m_nBones; i++) {
        uint32_t bits = 0;
        if (!ReadU32(file, &bits)) {
            FreeGeometry();
            return false;
        }
        memcpy(&m_pBoneBounds[i], &bits, 4);
    }
    return true;
    unguard;
}

// Writes in the order Load reads: format, bone count, names, bounds; the two have to change
// together. The result is the sum of bytes written, to which a refused write adds nothing: one
// bone named "hip" gives 4 + 4 + 5 + 24 = 37.
int cRSDGeometry::Save(cStream* out)
{
    guard(cRSDGeometry::Save);
    int written = WriteU32(out, m_nFormat) + WriteU32(out, uint32_t(m_nBones));
    for (int i = 0; i < m_nBones; i++)
        written += SaveString(out, m_ppBoneNames[i]);
    for (int i = 0; i < 6 * m_nBones; i++) {
        uint32_t bits;
        memcpy(&bits, &m_pBoneBounds[i], 4);
        written += WriteU32(out, bits);
    }
    return written;
    unguard;
}

void cRSDGeometry::UpdateParamFunctions(cShader* shader)
{
    EvaluateChanged(shader->m_pParam1Functions, shader->m_fParam1);
    EvaluateChanged(shader->m_pParam2Functions, shader->m_fParam2);
}

void cRSDGeometry::Draw(int shaderIndex, const float* const* boneMatrices, const float* const* boneInvBind,
                        const uint32_t* boneVisible)
{
    guard(cRSDGeometry::Draw);
    cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(shaderIndex) : nullptr;
    if (!shader)
        return;
    // Comes before the pipeline test, so the parameter functions are brought up to date even when
    // nothing is drawn.
    UpdateParamFunctions(shader);
    if (!shader->m_pPipeline || !g_pRender)
        return;
    // The call to Process passes no bone arrays, so they travel in the draw data and have to be
    // set first. They are lent by pointer and must stay alive through the call.
    g_pRender->GetPipelineDrawData().m_ppBoneMatrices = boneMatrices;
    g_pRender->GetPipelineDrawData().m_ppBoneInvBind = boneInvBind;
    g_pRender->GetPipelineDrawData().m_pBoneVisible = boneVisible;
    shader->m_pPipeline->Process(this, &shader->m_fParam1, shader->m_pScriptParam, shader->m_pPipelineParam,
                                 g_mIdentity44);
    unguard;
}

void cRSDGeometry::WidenBound(int bone, const float* position)
{
    if (bone < 0 || bone >= m_nBones)
        return;
    float* box = m_pBoneBounds + 6 * bone;
    for (int axis = 0; axis < 3; axis++) {
        // Two separate tests rather than an else: the first position in an empty box has to set
        // both the minimum and the maximum.
        if (position[axis] < box[axis])
            box[axis] = position[axis];
        if (position[axis] > box[3 + axis])
            box[3 + axis] = position[axis];
    }
}

bool cRSDGeometry::InstanceGeometry(cDataItemNode* node, cList<const cDataItem*>* meshes)
{
    guard(cRSDGeometry::InstanceGeometry);
    FreeGeometry();
    // Borrows the name pointers from the tree; the copies made at the end let the geometry outlive
    // it.
    cList<const char*> bones(16, 16);
    const int children = cDataItemView::Count(node);
    for (int i = 0; i < children; i++) {
        const cDataItem* child = cDataItemView::Element(node, 0, i).m_pChild;
        if (!child || strcmp(cDataItemView::Name(child), "mesh") != 0)
            continue;
        const cDataItem* bone = cDataItemView::Child(child, "bone");
        const char* name = cDataItemView::Element(bone, 0, 0).m_pszText;
        if (cDataItemView::Count(bone) != 1 || !name) {
            Printf(CH_SYSTEM, "Mesh is linked to more than one bone.\n");
            return false;
        }
        // The stored length byte counts the terminator.
        if (strlen(name) >= 255) {
            Printf(CH_SYSTEM, "Bone name of %u characters is too long to be stored\n", unsigned(strlen(name)));
            return false;
        }
        // The caller's list gets pointers into the tree and should come in empty, since the checks
        // below run over everything in it.
        meshes->Insert(child);
        Add2BoneList(name, &bones);
    }
    if (meshes->GetCount() == 0) {
        Printf(CH_SYSTEM, "Mesh information was not available in the input data\n");
        return false;
    }
    // Starts from the full format and lets each mesh strike out what it lacks, so one mesh without
    // vertex_uv among three clears RSD_FORMAT_UV for the whole geometry.
    m_nFormat = RSD_FORMAT_GEOMETRY;
    for (int i = 0; i < meshes->GetCount(); i++) {
        const cDataItem* mesh = *meshes->GetAt(i);
        if (!cDataItemView::Child(mesh, "vertex_pos"))
            m_nFormat &= ~RSD_FORMAT_POSITION;
        if (!cDataItemView::Child(mesh, "vertex_nor"))
            m_nFormat &= ~RSD_FORMAT_NORMAL;
        if (!cDataItemView::Child(mesh, "vertex_uv"))
            m_nFormat &= ~RSD_FORMAT_UV;
        if (!cDataItemView::Child(mesh, "triangle_indexed") && !cDataItemView::Child(mesh, "triangle_strip_indexed"))
            m_nFormat &= ~RSD_FORMAT_TRIANGLES;
    }
    if ((m_nFormat & RSD_FORMAT_GEOMETRY) != RSD_FORMAT_GEOMETRY) {
        Printf(CH_SYSTEM, "Input format error! Format should be indexed with pos, nor, mapping\n");
        m_nFormat = 0;
        return false;
    }
    // The same limit as in Load, so a geometry built here is not refused for its bone count when
    // read back.
    if (bones.GetCount() > kMaxBones) {
        Printf(CH_SYSTEM, "Mesh is linked to %d bones, more than %d\n", bones.GetCount(), kMaxBones);
        m_nFormat = 0;
        return false;
    }
    m_nBones = bones.GetCount();
    // Not zeroed as in Load, because the loop below fills each slot and has no early exit.
    m_ppBoneNames = static_cast<char**>(cDebugSystem::SafeMalloc(sizeof(char*) * size_t(m_nBones)));
    m_pBoneBounds = static_cast<float*>(cDebugSystem::SafeMalloc(sizeof(float) * 6 * size_t(m_nBones)));
    for (int i = 0; i < m_nBones; i++) {
        const char* name = *bones.GetAt(i);
        const size_t size = strlen(name) + 1;
        m_ppBoneNames[i] = static_cast<char*>(cDebugSystem::SafeMalloc(size));
        memcpy(m_ppBoneNames[i], name, size);
        float* box = m_pBoneBounds + 6 * i;
        // WidenBound needs the minimum to start high and the maximum low, so that the first
        // position replaces both.
        box[0] = box[1] = box[2] = kEmptyBound;
        box[3] = box[4] = box[5] = -kEmptyBound;
    }
    return true;
    unguard;
}
