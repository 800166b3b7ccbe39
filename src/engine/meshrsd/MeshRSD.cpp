/*
 * Implements a mesh whose geometry lives in a stream data object, created by class name through
 * the stream manager and owned by the mesh. Load and Create fill that object from a skin file or
 * from a data node, and Save writes it back in the order Load reads. InitBoneLUT then matches the
 * stream's bones to the skeleton by name; UpdateBoundingBoxes and Draw do nothing until that table
 * exists. The per-vertex getters answer with zeros.
 */
#include "engine/meshrsd/MeshRSD.h"

#include <cmath>
#include <cstring>

#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Stream.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/shader/rsd/DataItemView.h"
#include "engine/shader/rsd/RSDGeometry.h"

cModelReplicator cMeshRSD::s_Replicator("MeshRSD", cMeshRSD::CreateModel, &cMesh::s_Replicator);

namespace {

// The stream data reads the skin file through this: only what is left of the
// innermost open chunk, so that it can never read into the records after it.
class cModelFileView : public cFile
{
public:
    explicit cModelFileView(cModelFileLoad* reader) : m_pReader(reader)
    {
        // The size is fixed at construction, so the view must be made when the reader stands at
        // the first byte of the stream data.
        m_nSize = reader->GetRemaining();
        m_nPos = 0;
        m_bOpen = 1;
    }
    int64_t LowRead(void* dst, int64_t count) override
    {
        // With 100 bytes in the view and 90 read, a request for 20 is cut to 10; the next one gets
        // 0, as at the end of a file.
        if (count > m_nSize - m_nPos)
            count = m_nSize - m_nPos;
        if (count <= 0)
            return 0;
        const int64_t got = m_pReader->ReadMem(dst, uint32_t(count));
        m_nPos += got;
        return got;
    }
    // Seeking moves nothing and reports the current position, so the stream data has to read
    // straight forward.
    int64_t LowSeek(int64_t) override { return m_nPos; }

private:
    cModelFileLoad* m_pReader;
};

// The stream data writes into the skin file through this.
class cModelFileSink : public cStream
{
public:
    explicit cModelFileSink(cModelFileSave* writer) : m_pWriter(writer) {}
    int InternalWrite(int size, const void* source) override
    {
        if (size <= 0 || !m_pWriter->IsOk())
            return 0;
        m_pWriter->Write(source, uint32_t(size));
        // The writer reports failure through its state, so a write counts as complete only if that
        // is still good afterwards.
        return m_pWriter->IsOk() ? size : 0;
    }

private:
    cModelFileSave* m_pWriter;
};

constexpr float kFlatExtent = 0.0001f;

tVect3 s_vZero;
float s_afZeroUV[2];
uint32_t s_dwZeroColour;

} // namespace

void* cMeshRSD::CreateModel()
{
    auto* mesh = new cMeshRSD;
    NewHelper(mesh);
    return mesh;
}

cMeshRSD::~cMeshRSD()
{
    ReleaseStream();
}

void cMeshRSD::ReleaseStream()
{
    // A stream the manager lists is deleted through it; one it does not list, or one left when the
    // manager is gone, deletes itself. Clearing the pointer makes a second call harmless.
    if (m_pRSD && g_pRSDManager && g_pRSDManager->GetIndex(m_pRSD) >= 0)
        g_pRSDManager->DeleteStreamData(m_pRSD);
    else if (m_pRSD)
        m_pRSD->DeleteFunction();
    m_pRSD = nullptr;
}

void cMeshRSD::Destroy()
{
    // Pairs with NewHelper in CreateModel and needs the object still alive, so it comes before the
    // delete.
    DeleteHelper(this);
    delete this;
}

bool cMeshRSD::Load(cModelFileLoad* reader)
{
    guard(cMeshRSD::Load);
    cMesh::Load(reader);
    char name[256];
    reader->ReadStaticString(name);
    ReleaseStream();
    cRSD* stream = g_pRSDManager ? g_pRSDManager->InstanceStreamData(name) : nullptr;
    if (!stream)
        return false;
    // The cast gives null for a stream class without geometry; the object must then be given back
    // through the uncast pointer, as m_pRSD no longer names it.
    m_pRSD = dynamic_cast<cRSDGeometry*>(stream);
    if (!m_pRSD) {
        Printf(CH_MESHMAN, "Stream Data class '%s' carries no geometry\n", name);
        g_pRSDManager->DeleteStreamData(stream);
        return false;
    }
    // Made only after the class name has been read, or the name's bytes would count towards the
    // stream's share of the chunk.
    cModelFileView file(reader);
    // What the stream refuses names the skin.
    file.SetName(GetSkin() ? GetSkin()->GetName() : nullptr);
    if (!m_pRSD->Load(&file)) {
        Printf(CH_MESHMAN, "Stream Data of class '%s' in skin %s is damaged\n", name,
               GetSkin() ? GetSkin()->GetName() : "");
        ReleaseStream();
        return false;
    }
    return true;
    unguard;
}

bool cMeshRSD::Save(cModelFileSave* writer)
{
    guard(cMeshRSD::Save);
    if (!m_pRSD)
        return false;
    if (!cMesh::Save(writer))
        return false;
    // The class name goes before the data because Load needs it to create the object that reads
    // the rest.
    writer->WriteString(m_pRSD->GetClassName());
    cModelFileSink sink(writer);
    return m_pRSD->Save(&sink) > 0 && writer->IsOk();
    unguard;
}

bool cMeshRSD::InitBoneLUT()
{
    guard(cMeshRSD::InitBoneLUT);
    // A clone shares its source's table.
    if (m_pBoneLUT && !m_pSource)
        cDebugSystem::SafeFree(m_pBoneLUT);
    m_pBoneLUT = nullptr;
    m_wBoneCount = uint16_t(m_pRSD ? m_pRSD->GetNumBones() : 0);
    // A mesh without a stream or bones succeeds with a null table, which Draw and
    // UpdateBoundingBoxes take as nothing to do.
    if (m_wBoneCount == 0)
        return true;
    m_pBoneLUT = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * m_wBoneCount));
    const cBoneSkeleton* skeleton = GetBoneSkel();
    // Entry i holds the skeleton's index for the stream's bone i. Without a skeleton each entry
    // becomes uint16_t(-1), which is 65535.
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        m_pBoneLUT[i] = uint16_t(skeleton ? skeleton->GetBoneIndex(m_pRSD->GetBoneName(i)) : -1);
    return true;
    unguard;
}

void cMeshRSD::UpdateBoundingBoxes(cBoneStatic** bones)
{
    if (!bones || !m_pBoneLUT || !m_pRSD)
        return;
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        if (m_pBoneLUT[i] == NO_BONE || !bones[m_pBoneLUT[i]])
            continue;
        cBoneStatic* bone = bones[m_pBoneLUT[i]];
        tAABB box;
        bone->GetInitBound_AABB(&box);
        const float* own = m_pRSD->GetBoneBound(i);
        const tAABB stream(own[0], own[1], own[2], own[3], own[4], own[5]);
        // Counts the axes on which the bone's own box has almost no extent. Two or more make it a
        // line or a point, which is replaced, since merging would stretch the result to reach it.
        // A box flat on one axis is still merged.
        const int flat = (box.max.x - box.min.x < kFlatExtent) + (box.max.y - box.min.y < kFlatExtent) +
                         (box.max.z - box.min.z < kFlatExtent);
        if (flat >= 2) {
            box = stream;
        } else {
            // The union takes the outer value on each axis: minima of -1 and -2 give -2, maxima of
            // 3 and 1 give 3.
            box.min = tVect3(std::fmin(box.min.x, stream.min.x), std::fmin(box.min.y, stream.min.y),
                             std::fmin(box.min.z, stream.min.z));
            box.max = tVect3(std::fmax(box.max.x, stream.max.x), std::fmax(box.max.y, stream.max.y),
                             std::fmax(box.max.z, stream.max.z));
        }
        bone->SetInitBound_AABB(&box);
    }
}

void cMeshRSD::Draw(int shader, cBoneStatic** bones)
{
    guard(cMeshRSD::Draw);
    if (!m_pRSD || !m_pBoneLUT || !bones)
        return;
    // One bit for each stream bone, 32 to a word, so kMaxBones must not exceed 64 without a longer
    // array.
    uint32_t visible[2] = { 0, 0 };
    // Indexed by stream bone, not skeleton bone. Skipped bones keep null matrices and a clear bit,
    // so the numbering has no shifts.
    const float* matrices[cRSDGeometry::kMaxBones] = {};
    const float* invBind[cRSDGeometry::kMaxBones] = {};
    const int count = m_wBoneCount < cRSDGeometry::kMaxBones ? m_wBoneCount : cRSDGeometry::kMaxBones;
    for (int i = 0; i < count; i++) {
        // A bone the skeleton lacks is no bone to draw.
        if (m_pBoneLUT[i] == NO_BONE || !bones[m_pBoneLUT[i]])
            continue;
        cBoneStatic* bone = bones[m_pBoneLUT[i]];
        // Must come before GetTM, so that the matrix handed on is the current one. Only pointers
        // are kept, so the matrices must stay in place until the stream has drawn.
        bone->MakeTMCurrent();
        matrices[i] = bone->GetTM();
        invBind[i] = bone->GetInvInitTM();
        // Bone 37 sets bit 5 of word 1. A hidden bone still passes its matrices and only lacks its
        // bit.
        if (bone->m_wFlags & cBoneStatic::FLAG_VISIBLE)
            visible[i >> 5] |= 1u << (i & 31);
    }
    m_pRSD->Draw(shader, matrices, invBind, visible);
    unguard;
}

tVect3* cMeshRSD::GetVertPos(tVect3* out, cBoneStatic**, uint16_t)
{
    *out = tVect3(0.0f, 0.0f, 0.0f);
    return out;
}

tVect3* cMeshRSD::GetVertNor(tVect3* out, cBoneStatic**, uint16_t)
{
    *out = tVect3(0.0f, 0.0f, 0.0f);
    return out;
}

// The shared zeros are set again on every call: a caller may have written through one.
tVect3* cMeshRSD::GetVertPos(uint16_t)
{
    // Positions and normals share this one vector, so pointers from both getters are the same
    // address.
    s_vZero = tVect3(0.0f, 0.0f, 0.0f);
    return &s_vZero;
}

tVect3* cMeshRSD::GetVertNor(uint16_t)
{
    s_vZero = tVect3(0.0f, 0.0f, 0.0f);
    return &s_vZero;
}

float* cMeshRSD::GetVertTex(uint16_t)
{
    s_afZeroUV[0] = s_afZeroUV[1] = 0.0f;
    return s_afZeroUV;
}

uint32_t* cMeshRSD::GetVertCol(uint16_t)
{
    s_dwZeroColour = 0;
    return &s_dwZeroColour;
}

bool cMeshRSD::Create(const char* streamClass, cDataItemNode* node)
{
    guard(cMeshRSD::Create);
    const cDataItem* first = cDataItemView::Element(node, 0, 0).m_pChild;
    const char* shaderName = cDataItemView::Element(cDataItemView::Child(first, "shader"), 0, 0).m_pszText;
    cModelSkin* skin = GetSkin();
    cModelMakeup* makeup = skin ? skin->GetMakeup(nullptr) : nullptr;
    // The slot stays as it was when there is no makeup or the node names no shader.
    if (makeup && shaderName) {
        const int index = makeup->FindShader(shaderName);
        // A shader the makeup already has is reused, so an index of 3 gives slot 3; a negative
        // index means it is added.
        m_wShaderSlot = index >= 0 ? uint16_t(index) : makeup->AddShader(shaderName);
    }
    ReleaseStream();
    cRSD* stream = g_pRSDManager ? g_pRSDManager->InstanceStreamData(streamClass) : nullptr;
    if (!stream)
        return false;
    m_pRSD = dynamic_cast<cRSDGeometry*>(stream);
    if (!m_pRSD) {
        g_pRSDManager->DeleteStreamData(stream);
        return false;
    }
    return m_pRSD->Instance(node);
    unguard;
}
