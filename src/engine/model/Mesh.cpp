/*
 * Keeps the geometry of one mesh: a packed vertex block whose layout follows the vertex format,
 * primitive groups over one index array, and a box and a skeleton index per bone. LoadBoneList has
 * to run before LoadMeshData, which takes the number of boxes from it. Bones arrive as names; Bind
 * turns them into indices of the definition's skeleton and drops the names, so saving, cloning and
 * box set-up bind first. A clone owns just its vertices and borrows the other blocks from its
 * source, which is why m_pSource decides what may be freed. Code that replaces or moves vertices
 * calls ForgetRayIndex first.
 */
#include "engine/model/Mesh.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"

// Byte size of a vertex, then the offsets of position, normal, colour and texture coordinates; -1
// marks a field the layout lacks. The second row is 24 bytes: position at 0, no normal, colour at
// 12, texture coordinates at 16.
const tRenderVertexFormat g_aRenderVertexFormats[RENDER_VERTEX_COUNT] = {
    { 40, 0, 12, -1, 24 }, { 24, 0, -1, 12, 16 }, { 32, 0, 12, -1, 24 }, { 36, 0, 12, 24, 28 },
    { 36, 0, 16, -1, 28 }, { 48, 0, 28, -1, 40 }, { 44, 0, 12, 24, 28 }, { 40, 0, 20, 16, 32 },
};

static_assert(g_anRenderVertexSize[RENDER_VERTEX_TMESH] == 36 && g_anRenderVertexSize[RENDER_VERTEX_MESH] == 32,
              "the layouts' sizes are the renderer's");

cModelReplicator cMesh::s_Replicator("Mesh", cMesh::CreateModel, nullptr);

namespace {

constexpr float kEmpty = 9999999.0f;
// Inverted on purpose: the first point given to Extend replaces both corners, so no starting point
// leaks into the bound.
const tAABB kEmptyBox(kEmpty, kEmpty, kEmpty, -kEmpty, -kEmpty, -kEmpty);
const tAABB kZeroBox(0, 0, 0, 0, 0, 0);

// The colour of a mesh without one; rewritten on every call.
uint32_t s_dwWhite = 0xFFFFFFFFu;

// Raw memory: no constructor runs, so the caller fills every element. A count of 0 gives null,
// which Free accepts.
template <class T>
T* Alloc(uint32_t count)
{
    return count ? static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * count)) : nullptr;
}

// Takes the pointer by reference and nulls it, so freeing the same member twice does nothing the
// second time.
template <class T>
void Free(T*& block)
{
    if (block)
        cDebugSystem::SafeFree(block);
    block = nullptr;
}

// Null for a format outside the table; the size getter then answers 0 and the offset getters -1.
const tRenderVertexFormat* FormatOf(int format)
{
    return format >= 0 && format < RENDER_VERTEX_COUNT ? &g_aRenderVertexFormats[format] : nullptr;
}

// A signed decimal: leading white space, an optional sign, digits up to the first other character.
int32_t ParseInt(const char* text)
{
    if (!text)
        return 0;
    // The cast matters: isspace is undefined for a negative char.
    while (isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // Summed unsigned, so that too many digits wrap instead of overflowing a signed value; "-1"
    // becomes 0 - 1 = 0xFFFFFFFF, which is -1 again on return.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + uint32_t(*text - '0');
    return int32_t(negative ? 0u - value : value);
}

// fmin and fmax return the other operand when one is a NaN, so a NaN coordinate does not spread
// into the box.
void Extend(tAABB* box, const tVect3& p)
{
    box->min.x = std::fmin(box->min.x, p.x);
    box->min.y = std::fmin(box->min.y, p.y);
    box->min.z = std::fmin(box->min.z, p.z);
    box->max.x = std::fmax(box->max.x, p.x);
    box->max.y = std::fmax(box->max.y, p.y);
    box->max.z = std::fmax(box->max.z, p.z);
}

} // namespace

// NewHelper here is matched by DeleteHelper in Destroy, so a mesh made here should end through
// Destroy or Release, not a bare delete.
void* cMesh::CreateModel()
{
    cMesh* mesh = new cMesh;
    NewHelper(mesh);
    return mesh;
}

cMesh::~cMesh()
{
    if (m_pRenderer)
        m_pRenderer->Destroy();
    m_pRenderer = nullptr;
    FreeMeshData();
    FreeBoneNames();
}

// Frees the blocks but leaves the counts and m_pSource as they are; callers set those afterwards.
void cMesh::FreeMeshData()
{
    ForgetRayIndex();
    Free(m_pVertices);
    // A clone borrows these four blocks, so the pointers are only dropped; freeing them would pull
    // them from under the source and its other clones.
    if (m_pSource) {
        // The rest is the source's.
        m_pGroups = nullptr;
        m_pIndices = nullptr;
        m_pBoneLUT = nullptr;
        m_pBoneBoxes = nullptr;
        return;
    }
    Free(m_pGroups);
    Free(m_pIndices);
    Free(m_pBoneLUT);
    Free(m_pBoneBoxes);
}

void cMesh::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cMesh::Release()
{
    if (--m_wRefCount == 0)
        Destroy();
}

cModelSkin* cMesh::GetSkin() const
{
    return m_pOwner ? m_pOwner->m_pSkin : nullptr;
}

// The skeleton of the definition that the owner's skin belongs to; null as soon as one link of
// that chain is missing.
cBoneSkeleton* cMesh::GetBoneSkel() const
{
    const cModelSkin* skin = GetSkin();
    return skin && skin->m_pDef ? skin->m_pDef->m_pSkeleton : nullptr;
}

// Works on both sides of binding: from the loaded names while they exist, afterwards through the
// index table and the skeleton. Null when neither can answer.
const char* cMesh::GetBoneName(uint16_t bone) const
{
    if (bone >= m_wBoneCount)
        return nullptr;
    if (m_ppBoneNames)
        return m_ppBoneNames[bone];
    const cBoneSkeleton* skeleton = GetBoneSkel();
    const cBoneStatic* b = skeleton && m_pBoneLUT ? skeleton->BoneAt(m_pBoneLUT[bone]) : nullptr;
    return b ? b->GetName() : nullptr;
}

// ---- the record

bool cMesh::Load(cModelFileLoad* reader)
{
    guard(cMesh::Load);
    m_wShaderSlot = reader->ReadU16();
    m_wFlags = reader->ReadU16();
    // The third word is read only to keep the position in the record; Save writes 0 there.
    reader->ReadU16();
    return true;
    unguard;
}

bool cMesh::LoadBoneList(cModelFileLoad* reader)
{
    guard(cMesh::LoadBoneList);
    // Must come before the new count is stored, because FreeBoneNames walks the array with the old
    // m_wBoneCount.
    FreeBoneNames();
    const uint16_t count = reader->ReadU16();
    reader->CheckCount(count, 1, "Mesh bone");
    m_wBoneCount = count;
    m_ppBoneNames = Alloc<char*>(count);
    // Every entry is nulled before the first read, so that FreeBoneNames never meets an unset
    // pointer if reading stops halfway.
    for (uint16_t i = 0; i < count; i++)
        m_ppBoneNames[i] = nullptr;
    for (uint16_t i = 0; i < count; i++)
        reader->ReadString(&m_ppBoneNames[i]);
    return true;
    unguard;
}

// Reads vertices, groups, indices and one box per bone, in the order SaveMeshData writes them. A
// record that fails a check leaves an empty mesh with all counts 0 and returns false.
bool cMesh::LoadMeshData(cModelFileLoad* reader)
{
    guard(cMesh::LoadMeshData);
    FreeMeshData();
    // Only after FreeMeshData: cleared earlier, the borrowed blocks of a clone would be taken for
    // its own and freed.
    m_pSource = nullptr;
    m_wVertCount = reader->ReadU16();
    m_wGroupCount = reader->ReadU16();
    const uint16_t indices = reader->ReadU16();
    const uint32_t size = GetVertSize();
    // The count is checked against the size of one vertex before any memory is sized from it; the
    // other arrays follow the same order.
    reader->CheckCount(m_wVertCount, size, "Mesh vertex");
    m_pVertices = Alloc<uint8_t>(uint32_t(m_wVertCount) * size);
    reader->Read(m_pVertices, uint32_t(m_wVertCount) * size);
    reader->CheckCount(m_wGroupCount, 4, "Mesh group");
    m_pGroups = Alloc<tPrimGroup>(m_wGroupCount);
    for (uint16_t g = 0; g < m_wGroupCount; g++) {
        m_pGroups[g].m_wType = reader->ReadU16();
        m_pGroups[g].m_wCount = reader->ReadU16();
    }
    reader->CheckCount(indices, 2, "Mesh index");
    m_pIndices = Alloc<uint16_t>(indices);
    for (uint16_t i = 0; i < indices; i++)
        m_pIndices[i] = reader->ReadU16();
    reader->CheckCount(m_wBoneCount, 24, "Mesh bone box");
    m_pBoneBoxes = Alloc<tAABB>(m_wBoneCount);
    for (uint16_t b = 0; b < m_wBoneCount; b++) {
        tAABB& box = m_pBoneBoxes[b];
        box.min.x = reader->ReadF32();
        box.min.y = reader->ReadF32();
        box.min.z = reader->ReadF32();
        box.max.x = reader->ReadF32();
        box.max.y = reader->ReadF32();
        box.max.z = reader->ReadF32();
    }
    // Summed in 32 bits so a wrapped total cannot match the record: groups of 40000 and 40000 make
    // 80000, which 16 bits would turn into 14464.
    uint32_t sum = 0;
    for (uint16_t g = 0; g < m_wGroupCount; g++)
        sum += m_pGroups[g].m_wCount;
    m_wUsedCount = uint16_t(sum);
    const cModelSkin* skin = GetSkin();
    // The order of the tests counts: CheckCounts walks the index array by the group counts, which
    // stays inside it only once the sum equals the number of indices read.
    if (sum != indices || !CheckCounts(skin ? skin->GetName() : "") || !CheckNumbers(skin ? skin->GetName() : "")) {
        if (sum != indices)
            Printf(CH_MESHMAN, "Mesh in skin %s refused: its groups hold %u indices, the record %u\n",
                   skin ? skin->GetName() : "", unsigned(sum), unsigned(indices));
        FreeMeshData();
        // Before the counts are zeroed, or the loop over the names would free none of them.
        FreeBoneNames();
        m_wVertCount = m_wGroupCount = m_wBoneCount = m_wUsedCount = 0;
        return false;
    }
    return true;
    unguard;
}

// Checks that there is a bone, that a strip holds 0 or at least 3 indices, and that each index
// names an existing vertex. The first failure ends both loops and is the one reported.
bool cMesh::CheckCounts(const char* name)
{
    const char* why = nullptr;
    uint32_t at = 0;
    if (m_wBoneCount == 0)
        why = "it has no bone";
    for (uint16_t g = 0; g < m_wGroupCount && !why; g++) {
        const tPrimGroup& group = m_pGroups[g];
        if (group.m_wType == PRIM_TRISTRIP && group.m_wCount > 0 && group.m_wCount < 3)
            why = "a strip of fewer than 3 indices";
        // The groups lie one after the other in the index array; at is where the current one
        // starts.
        for (uint32_t i = at; i < at + group.m_wCount && !why; i++)
            if (m_pIndices[i] >= m_wVertCount)
                why = "an index past its vertices";
        at += group.m_wCount;
    }
    if (why)
        Printf(CH_MESHMAN, "Mesh in skin %s refused: %s\n", name, why);
    return why == nullptr;
}

// Looks at position, normal and texture coordinates of each vertex, then at the six numbers of
// each bone box, and stops at the first value that is not finite.
bool cMesh::CheckNumbers(const char* name)
{
    // A NaN or an infinity in a vertex or a bone box passes every bound and depth test it meets.
    const struct
    {
        // Comes straight from the layout table; -1 fails the loop condition below, so a field the
        // layout lacks is skipped.
        int m_nAt;
        int m_nCount;
        const char* m_pszWhat;
    } fields[] = { { GetVertPosOffset(), 3, "position" }, { GetVertNorOffset(), 3, "normal" },
                   { GetVertTexOffset(), 2, "texture coordinates" } };
    static const char* const kAxes[] = { "x", "y", "z" };
    const uint32_t size = GetVertSize();
    for (uint32_t v = 0; v < m_wVertCount; v++)
        for (const auto& field : fields)
            for (int k = 0; field.m_nAt >= 0 && k < field.m_nCount; k++) {
                float value;
                // Copied out because the block is plain bytes, not an array of floats.
                memcpy(&value, m_pVertices + size_t(size) * v + size_t(field.m_nAt) + 4 * size_t(k), sizeof value);
                if (!std::isfinite(value)) {
                    Printf(CH_MESHMAN, "Mesh in skin %s refused: vertex %u holds %g in its %s %s\n", name, v,
                           double(value), field.m_pszWhat, field.m_nCount == 3 ? kAxes[k] : (k ? "v" : "u"));
                    return false;
                }
            }
    for (uint16_t b = 0; b < m_wBoneCount; b++) {
        const tAABB& box = m_pBoneBoxes[b];
        for (const float value : { box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z })
            if (!std::isfinite(value)) {
                Printf(CH_MESHMAN, "Mesh in skin %s refused: the box of bone %u holds %g\n", name, unsigned(b),
                       double(value));
                return false;
            }
    }
    return true;
}

bool cMesh::Save(cModelFileSave* writer)
{
    guard(cMesh::Save);
    // Binding first makes GetBoneName answer from the skeleton in the SaveBoneList that follows.
    Bind();
    GetReplicator()->WriteType(writer);
    writer->WriteU16(m_wShaderSlot);
    writer->WriteU16(m_wFlags);
    writer->WriteU16(0);
    return writer->IsOk();
    unguard;
}

// Writes names rather than indices, so that a loaded mesh is matched to its skeleton by name
// again.
void cMesh::SaveBoneList(cModelFileSave* writer)
{
    writer->WriteU16(m_wBoneCount);
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        writer->WriteString(GetBoneName(i));
}

void cMesh::SaveMeshData(cModelFileSave* writer)
{
    writer->WriteU16(m_wVertCount);
    writer->WriteU16(m_wGroupCount);
    writer->WriteU16(GetIndCount());
    writer->Write(m_pVertices, uint32_t(m_wVertCount) * GetVertSize());
    for (uint16_t g = 0; g < m_wGroupCount; g++) {
        writer->WriteU16(m_pGroups[g].m_wType);
        writer->WriteU16(m_pGroups[g].m_wCount);
    }
    const uint16_t indices = GetIndCount();
    for (uint16_t i = 0; i < indices; i++)
        writer->WriteU16(m_pIndices[i]);
    for (uint16_t b = 0; b < m_wBoneCount; b++) {
        // A mesh without boxes still writes 24 bytes per bone, since LoadMeshData reads a box for
        // each of them.
        const tAABB box = m_pBoneBoxes ? m_pBoneBoxes[b] : kZeroBox;
        for (const float value : { box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z }) {
            // The bit pattern goes out unchanged, through memcpy rather than a pointer cast.
            uint32_t bits;
            memcpy(&bits, &value, sizeof bits);
            writer->WriteU32(bits);
        }
    }
}

// ---- binding

bool cMesh::InitBoneLUT()
{
    guard(cMesh::InitBoneLUT);
    if (!m_ppBoneNames)
        return true;
    Free(m_pBoneLUT);
    m_pBoneLUT = Alloc<uint16_t>(m_wBoneCount);
    const cBoneSkeleton* skeleton = GetBoneSkel();
    const cModelSkin* skin = GetSkin();
    bool found = true;
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        const char* name = m_ppBoneNames[i];
        // A missing skeleton or name gives -1, stored as 65535 in 16 bits; the test below relies
        // on NO_BONE being that value.
        m_pBoneLUT[i] = uint16_t(skeleton && name ? skeleton->GetBoneIndex(name) : -1);
        if (m_pBoneLUT[i] == NO_BONE) {
            Printf(CH_MESHMAN, "WARNING: Bone %s not found during load in skin %s!\n", name ? name : "",
                   skin ? skin->GetName() : "");
            found = false;
        }
    }
    FreeBoneNames();
    return found;
    unguard;
}

// Uses m_wBoneCount as the length of the array, so the count must not change while names are held.
void cMesh::FreeBoneNames()
{
    if (!m_ppBoneNames)
        return;
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        Free(m_ppBoneNames[i]);
    Free(m_ppBoneNames);
}

// The strict form of InitBoneLUT: a bone that is not found goes to error_exit instead of back to
// the caller.
void cMesh::Bind()
{
    guard(cMesh::Bind);
    if (!InitBoneLUT())
        error_exit(CH_MESHMAN, "Better exit gracefully than crash!\n");
    unguard;
}

// ---- boxes

void cMesh::InitBoundingBoxes(cBoneStatic** bones)
{
    Bind();
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (bones && bones[m_pBoneLUT[i]])
            bones[m_pBoneLUT[i]]->SetInitBound_AABB(&kZeroBox);
}

void cMesh::UpdateBoundingBoxes(cBoneStatic** bones)
{
    if (!bones || !m_pBoneLUT || !m_pBoneBoxes)
        return;
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        cBoneStatic* bone = bones[m_pBoneLUT[i]];
        if (!bone)
            continue;
        tAABB box;
        bone->GetInitBound_AABB(&box);
        const tAABB& own = m_pBoneBoxes[i];
        // A flat box is replaced, not merged: joining the zero box with one spanning 2 to 3 on x
        // would give 0 to 3 and drag the origin in.
        if (IsFlatBound(box)) {
            box = own;
        } else {
            box.min = tVect3(std::fmin(box.min.x, own.min.x), std::fmin(box.min.y, own.min.y),
                             std::fmin(box.min.z, own.min.z));
            box.max = tVect3(std::fmax(box.max.x, own.max.x), std::fmax(box.max.y, own.max.y),
                             std::fmax(box.max.z, own.max.z));
        }
        bone->SetInitBound_AABB(&box);
    }
}

// Overwrites out with the bound of the vertices linked to the bone, expressed in that bone's
// space; bone is the mesh's own bone number, not the skeleton's.
void cMesh::AddBoneBound(uint16_t bone, tAABB* out)
{
    tAABB box = kEmptyBox;
    for (uint16_t v = 0; v < m_wVertCount; v++)
        if (IsVertLinked(v, bone))
            if (const tVect3* pos = GetVertPos(v))
                Extend(&box, *pos);
    if (IsFlatBound(box)) {
        *out = kZeroBox;
        return;
    }
    cBoneSkeleton* skeleton = m_wBoneCount >= 2 && m_pBoneLUT ? GetBoneSkel() : nullptr;
    cBoneStatic* skeletonBone = skeleton ? skeleton->BoneAt(m_pBoneLUT[bone]) : nullptr;
    if (!skeletonBone) {
        // A one-bone mesh is stored in that bone's space.
        *out = box;
        return;
    }
    // With two bones or more the vertices share one space, so the box is carried into the bone's
    // by its inverse initial transform.
    AABBTransform(&box, skeletonBone->GetInvInitTM(), out);
}

void cMesh::GenerateBoundingBoxes()
{
    // A skinned mesh's boxes are in its bones' spaces, which only a bound mesh knows;
    // the save that follows binds it anyway.
    InitBoneLUT();
    if (!m_pBoneBoxes)
        m_pBoneBoxes = Alloc<tAABB>(m_wBoneCount);
    // One box with some extent is enough to keep the message below quiet; it is for a mesh whose
    // boxes are all flat.
    bool allFlat = true;
    for (uint16_t i = 0; i < m_wBoneCount; i++) {
        m_pBoneBoxes[i] = kEmptyBox;
        AddBoneBound(i, &m_pBoneBoxes[i]);
        NormalizeAABB(&m_pBoneBoxes[i]);
        allFlat = allFlat && IsFlatBound(m_pBoneBoxes[i]);
    }
    if (allFlat && m_wBoneCount > 0) {
        const char* name = GetBoneName(0);
        Printf(CH_MESHMAN, "Mesh has empty bound: %s\n", name ? name : "");
    }
}

// ---- rendering

void cMesh::CreateMeshRenderer()
{
    Bind();
}

void cMesh::UpdateMeshRenderer(int first, int count)
{
    if (!m_pRenderer)
        return;
    if (first < 0)
        first = 0;
    // A negative count stands for the whole mesh.
    if (count < 0 || count > m_wVertCount)
        count = m_wVertCount;
    m_pRenderer->Update(first, count, 0);
}

void cMesh::Draw(int shader, cBoneStatic** bones)
{
    if (m_pRenderer)
        m_pRenderer->Draw(shader, bones);
}

void cMesh::SetParam(const char* name, const char* value)
{
    guard(cMesh::SetParam);
    // Cut to 16 bits, so "-1" is 65535 and "reset_flags" with it clears every flag. A null value
    // counts as 0.
    const uint16_t number = uint16_t(ParseInt(value));
    if (name && strcmp(name, "meshformat") == 0)
        m_wMeshFormat = number;
    else if (name && strcmp(name, "stripmethod") == 0)
        m_wStripMethod = number;
    else if (name && strcmp(name, "set_flags") == 0)
        m_wFlags |= number;
    else if (name && strcmp(name, "reset_flags") == 0)
        m_wFlags &= uint16_t(~number);
    else
        error_exit(CH_MESHMAN, "Param %s not supported by cMesh\n", name ? name : "");
    unguard;
}

// ---- copies

cMesh* cMesh::Clone(cModelLOD* newOwner)
{
    guard(cMesh::Clone);
    // The bone table is about to be lent out and the clone receives no names to build one from, so
    // it must exist by now.
    Bind();
    cMesh* clone = CreateInstanceLike<cMesh>(this);
    if (!clone)
        return nullptr;
    clone->m_pOwner = newOwner;
    clone->m_pSource = this;
    clone->m_wVertCount = m_wVertCount;
    clone->m_wGroupCount = m_wGroupCount;
    clone->m_wBoneCount = m_wBoneCount;
    clone->m_pVertices = Alloc<uint8_t>(uint32_t(m_wVertCount) * GetVertSize());
    clone->m_pIndices = m_pIndices;
    clone->m_pGroups = m_pGroups;
    clone->m_pBoneLUT = m_pBoneLUT;
    clone->m_pBoneBoxes = m_pBoneBoxes;
    // Fills the new vertex block; it needs m_pSource, m_wVertCount and m_pVertices set by the
    // lines above.
    clone->Restore();
    clone->m_wShaderSlot = m_wShaderSlot;
    return clone;
    unguard;
}

// Copies the source's vertices over the clone's, undoing changes such as those of
// TransformGeometry. A mesh without a source keeps its vertices.
void cMesh::Restore()
{
    ForgetRayIndex();
    if (m_pSource && m_pVertices && m_pSource->m_pVertices)
        memcpy(m_pVertices, m_pSource->m_pVertices, size_t(m_wVertCount) * GetVertSize());
}

// Changes the vertices in place. On a mesh that has clones, a later Restore hands them the moved
// vertices.
void cMesh::TransformGeometry(const float* matrix)
{
    ForgetRayIndex();
    for (uint16_t v = 0; v < m_wVertCount; v++) {
        if (tVect3* pos = GetVertPos(v))
            VecMulMat43(pos, matrix, pos);
        if (tVect3* nor = GetVertNor(v)) {
            VecMulMat43Rot(nor, matrix, nor);
            // A scale in the matrix also stretches the normals, so they are brought back to length
            // 1; a zero normal stays zero instead of being divided by zero.
            const float length = std::sqrt(nor->x * nor->x + nor->y * nor->y + nor->z * nor->z);
            if (length != 0.0f) {
                const float scale = 1.0f / length;
                *nor = tVect3(nor->x * scale, nor->y * scale, nor->z * scale);
            }
        }
    }
}

// Sets up an empty triangle list on the source's bones. CreateTriList is tested last because it
// frees the present data: without a bound source the mesh stays untouched.
bool cMesh::InitDecalMesh(cMesh* source, uint16_t shader, uint16_t vertices, uint16_t triangles, bool copyBoxes)
{
    if (!source || !source->m_pBoneLUT || !CreateTriList(triangles))
        return false;
    m_pDecalSource = source;
    m_wShaderSlot = shader;
    m_wBoneCount = source->m_wBoneCount;
    m_wVertCount = vertices;
    m_wDecalCursor = 0;
    m_pVertices = Alloc<uint8_t>(uint32_t(vertices) * GetVertSize());
    memset(m_pVertices, 0, size_t(vertices) * GetVertSize());
    // Each triangle gets three vertices of its own, so vertices must be at least triangles x 3: 10
    // triangles use indices 0 to 29.
    for (uint32_t k = 0; k < uint32_t(triangles) * 3u; k++)
        m_pIndices[k] = uint16_t(k);
    // Copied, not borrowed: m_pSource is null here, so FreeMeshData will free this table and the
    // boxes as the mesh's own.
    m_pBoneLUT = Alloc<uint16_t>(m_wBoneCount);
    memcpy(m_pBoneLUT, source->m_pBoneLUT, sizeof(uint16_t) * m_wBoneCount);
    m_pBoneBoxes = Alloc<tAABB>(m_wBoneCount);
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        m_pBoneBoxes[i] = copyBoxes && source->m_pBoneBoxes ? source->m_pBoneBoxes[i] : kZeroBox;
    return true;
}

void cMesh::NextDecalSlot()
{
    // The cursor counts triangles and returns to 0 after the last. With 30 indices, 8 gives 27 and
    // moves on to 9; 9 gives 30 and wraps.
    m_wDecalCursor = uint32_t(m_wDecalCursor) * 3u + 3u >= GetIndCount() ? 0 : uint16_t(m_wDecalCursor + 1);
}

// ---- groups

uint16_t cMesh::GetIndCount() const
{
    uint16_t sum = 0;
    for (uint16_t g = 0; g < m_wGroupCount; g++)
        sum = uint16_t(sum + m_pGroups[g].m_wCount);
    return sum;
}

// A list of 7 indices holds 2 triangles, a strip of 7 holds 5. A strip under 2 indices answers 0,
// where the subtraction would wrap to 65535 or nearby.
uint16_t cMesh::GetPrimGroupPrimCount(uint16_t group) const
{
    const tPrimGroup& g = m_pGroups[group];
    if (g.m_wType == PRIM_TRILIST)
        return uint16_t(g.m_wCount / 3);
    if (g.m_wType == PRIM_TRISTRIP)
        return g.m_wCount >= 2 ? uint16_t(g.m_wCount - 2) : 0;
    return 0;
}

uint16_t cMesh::GetPrimGroupRenderType(uint16_t group) const
{
    const uint16_t type = m_pGroups[group].m_wType;
    return type == PRIM_TRILIST || type == PRIM_TRISTRIP ? type : 0;
}

// The distance between the first indices of neighbouring triangles: triangle k starts at 3k in a
// list and at k in a strip.
uint16_t cMesh::GetPrimGroupIndexStep(uint16_t group) const
{
    const uint16_t type = m_pGroups[group].m_wType;
    return type == PRIM_TRILIST ? 3 : type == PRIM_TRISTRIP ? 1 : 0;
}

// Replaces the mesh data by one list group. The indices are left unset and the vertices
// unallocated, both for the caller to supply.
bool cMesh::CreateTriList(uint16_t triangles)
{
    // Tested before anything is freed, so a refusal keeps the old data. 21845 triangles, exactly
    // 65535 indices, still pass.
    if (uint32_t(triangles) * 3u > 0xFFFFu) {
        Printf(CH_MESHMAN, "A list of %u triangles is past the 65535 indices of a mesh: refused\n", unsigned(triangles));
        return false;
    }
    FreeMeshData();
    m_pSource = nullptr;
    m_wGroupCount = 1;
    m_pGroups = Alloc<tPrimGroup>(1);
    m_pGroups[0] = { PRIM_TRILIST, uint16_t(triangles * 3u) };
    m_pIndices = Alloc<uint16_t>(triangles * 3u);
    return true;
}

// As CreateTriList, for one strip: n triangles take n + 2 indices, so 65533 is the largest count
// accepted.
bool cMesh::CreateTriStrip(uint16_t triangles)
{
    if (uint32_t(triangles) + 2u > 0xFFFFu) {
        Printf(CH_MESHMAN, "A strip of %u triangles is past the 65535 indices of a mesh: refused\n", unsigned(triangles));
        return false;
    }
    FreeMeshData();
    m_pSource = nullptr;
    m_wGroupCount = 1;
    m_pGroups = Alloc<tPrimGroup>(1);
    m_pGroups[0] = { PRIM_TRISTRIP, uint16_t(triangles + 2u) };
    m_pIndices = Alloc<uint16_t>(triangles + 2u);
    return true;
}

// ---- vertices

uint16_t cMesh::GetVertSize() const
{
    const tRenderVertexFormat* format = FormatOf(GetVertFormat());
    return format ? format->m_wSize : 0;
}

int cMesh::GetVertPosOffset() const
{
    const tRenderVertexFormat* format = FormatOf(GetVertFormat());
    return format ? format->m_nPos : -1;
}

int cMesh::GetVertNorOffset() const
{
    const tRenderVertexFormat* format = FormatOf(GetVertFormat());
    return format ? format->m_nNor : -1;
}

int cMesh::GetVertTexOffset() const
{
    const tRenderVertexFormat* format = FormatOf(GetVertFormat());
    return format ? format->m_nTex : -1;
}

int cMesh::GetVertColOffset() const
{
    const tRenderVertexFormat* format = FormatOf(GetVertFormat());
    return format ? format->m_nCol : -1;
}

// Answers the zero vector whatever the bones or the vertex; the overload that takes only a vertex
// reads the stored position.
tVect3* cMesh::GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex)
{
    *out = g_vZero;
    return out;
}

tVect3* cMesh::GetVertNor(tVect3* out, cBoneStatic** bones, uint16_t vertex)
{
    *out = g_vZero;
    return out;
}

// Points into the packed block, so writing through it changes the mesh, and FreeMeshData makes it
// invalid. Null for a layout without the field, a vertex past the count or a mesh without
// vertices.
tVect3* cMesh::GetVertPos(uint16_t vertex)
{
    const int at = GetVertPosOffset();
    return at < 0 || vertex >= m_wVertCount || !m_pVertices
               ? nullptr
               : reinterpret_cast<tVect3*>(m_pVertices + size_t(GetVertSize()) * vertex + size_t(at));
}

tVect3* cMesh::GetVertNor(uint16_t vertex)
{
    const int at = GetVertNorOffset();
    return at < 0 || vertex >= m_wVertCount || !m_pVertices
               ? nullptr
               : reinterpret_cast<tVect3*>(m_pVertices + size_t(GetVertSize()) * vertex + size_t(at));
}

float* cMesh::GetVertTex(uint16_t vertex)
{
    const int at = GetVertTexOffset();
    // In the 32-byte layout the texture coordinates sit at 24, so those of vertex 5 start at 32 x
    // 5 + 24 = 184.
    return at < 0 || vertex >= m_wVertCount || !m_pVertices
               ? nullptr
               : reinterpret_cast<float*>(m_pVertices + size_t(GetVertSize()) * vertex + size_t(at));
}

uint32_t* cMesh::GetVertCol(uint16_t vertex)
{
    // This layout stores no colour, so callers get the address of one white value shared by all
    // meshes. What they write there is lost at the next such call, and the vertex number is not
    // looked at.
    if (GetVertFormat() == RENDER_VERTEX_MESH) {
        s_dwWhite = 0xFFFFFFFFu;
        return &s_dwWhite;
    }
    const int at = GetVertColOffset();
    return at < 0 || vertex >= m_wVertCount || !m_pVertices
               ? nullptr
               : reinterpret_cast<uint32_t*>(m_pVertices + size_t(GetVertSize()) * vertex + size_t(at));
}
