/*
 * Poses the vertices of a skinned mesh from one or two bones each, and sorts its triangles into
 * chunks that need at most two bones, for the renderer it creates. Links and chunks sit in a
 * reference-counted block that a clone shares with its source. Load fills the block from the
 * record and refuses it when a number points outside the mesh; SetLinks and GenerateMeshChunks
 * build the same data in memory, links first, because the chunks are worked out from them. The
 * posed accessors go from a vertex's link through the bone lookup to the skeleton's matrices and
 * blend the results.
 */
#include "engine/model/MeshBlended.h"

#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelSkin.h"
#include "engine/render/front/Render.h"

cModelReplicator cMeshBlended::s_Replicator("MeshBlended", cMeshBlended::CreateModel, &cMesh::s_Replicator);
cModelReplicator cMeshBlendedPrelit::s_Replicator("MeshBlendedPrelit", cMeshBlendedPrelit::CreateModel,
                                                  &cMeshBlended::s_Replicator);

namespace {

void WriteF32(cModelFileSave* writer, float value)
{
    // The writer takes the bit pattern, copied rather than converted: 1.0f goes out as 0x3F800000,
    // not as the integer 1.
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    writer->WriteU32(bits);
}

// The pair's bones after one more: false on a third bone.
bool JoinBone(uint16_t& bone0, uint16_t& bone1, uint16_t bone)
{
    // The first slot fills before the second, so a lone bone is always in bone0.
    if (bone0 == cMesh::NO_BONE || bone0 == bone) {
        bone0 = bone;
        return true;
    }
    if (bone1 == cMesh::NO_BONE || bone1 == bone) {
        bone1 = bone;
        // Keeps the pair ascending, so that equal pairs compare equal: (5, none) joined by 2
        // becomes (2, 5).
        if (bone1 < bone0)
            std::swap(bone0, bone1);
        return true;
    }
    return false;
}

int BoneCount(const tMeshChunk& chunk)
{
    return (chunk.m_wBone0 != cMesh::NO_BONE) + (chunk.m_wBone1 != cMesh::NO_BONE);
}

bool Holds(const tMeshChunk& chunk, uint16_t bone)
{
    // NO_BONE would match an empty slot, so callers filter it out before asking.
    return chunk.m_wBone0 == bone || chunk.m_wBone1 == bone;
}

// Whether the chunk takes in the triangle's chunk: both without bones, or both with
// bones and no more than two together.
bool Accepts(const tMeshChunk& chunk, const tMeshChunk& triangle)
{
    const int have = BoneCount(chunk), add = BoneCount(triangle);
    if (have == 0 || add == 0)
        return have == add;
    // Counts only the bones the chunk lacks. Chunk (1, 2) takes triangle (2) with 2 + 0; chunk (1)
    // refuses triangle (2, 3) with 1 + 2 = 3.
    int extra = 0;
    for (uint16_t bone : { triangle.m_wBone0, triangle.m_wBone1 })
        if (bone != cMesh::NO_BONE && !Holds(chunk, bone))
            ++extra;
    return have + extra <= 2;
}

} // namespace

tVect3 BlendByLink(const tVect3& v, const tMeshLink& link, const float* m0, const float* m1, bool point)
{
    // Points take the matrix's translation, directions only its rotation part.
    tVect3 a;
    if (point)
        VecMulMat43(&v, m0, &a);
    else
        VecMulMat43Rot(&v, m0, &a);
    // A full weight, or no second matrix, gives the whole vertex to the first bone whatever the
    // weight says.
    if (link.m_fWeight == 1.0f || !m1)
        return a;
    tVect3 b;
    if (point)
        VecMulMat43(&v, m1, &b);
    else
        VecMulMat43Rot(&v, m1, &b);
    // The weight belongs to the first bone and the second gets the remainder: 0.75 mixes three
    // quarters of a with one quarter of b. A blended direction is not brought back to unit length.
    const float w = link.m_fWeight;
    return tVect3(a.x * w + b.x * (1.0f - w), a.y * w + b.y * (1.0f - w), a.z * w + b.z * (1.0f - w));
}

void BoneSkinMatrix(cBoneStatic* bone, float* out)
{
    // The bone's matrix must be brought up to date before GetTM reads it, or the vertex would
    // follow an older pose.
    bone->MakeTMCurrent();
    MatMulMat43(bone->GetInvInitTM(), bone->GetTM(), out);
}

void tMeshChunk::AddChunk(const tMeshChunk& other)
{
    // Merges the bones only; the index range stays as it was, and the caller adds to the count. A
    // third bone stops the program, so Accepts has to be asked first.
    guard(tMeshChunk::AddChunk);
    if (other.m_wBone0 != cMesh::NO_BONE && !JoinBone(m_wBone0, m_wBone1, other.m_wBone0))
        error_exit(CH_MESHMAN, "Could not add0 chunk %d %d to %d %d\n", other.m_wBone0, other.m_wBone1, m_wBone0,
                   m_wBone1);
    if (other.m_wBone1 != cMesh::NO_BONE && !JoinBone(m_wBone0, m_wBone1, other.m_wBone1))
        error_exit(CH_MESHMAN, "Could not add1 chunk %d %d to %d %d\n", other.m_wBone0, other.m_wBone1, m_wBone0,
                   m_wBone1);
    unguard;
}

// ---- life

void* cMeshBlended::CreateModel()
{
    cMeshBlended* mesh = new cMeshBlended;
    NewHelper(mesh);
    return mesh;
}

void cMeshBlended::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void* cMeshBlendedPrelit::CreateModel()
{
    cMeshBlendedPrelit* mesh = new cMeshBlendedPrelit;
    NewHelper(mesh);
    return mesh;
}

void cMeshBlendedPrelit::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cMeshBlended::~cMeshBlended()
{
    // The renderer reads the links: it goes first.
    if (m_pRenderer)
        m_pRenderer->Destroy();
    // Cleared because the base destructor still runs and also lets a renderer it finds destroy
    // itself.
    m_pRenderer = nullptr;
    ReleaseShared();
}

cMeshBlended::tShared* cMeshBlended::Own()
{
    // Does not touch the count, so a new block must already hold its creator's reference. An
    // existing block is returned even when clones share it: a change made through it shows in all
    // of them.
    if (!m_pShared)
        m_pShared = new tShared;
    return m_pShared;
}

void cMeshBlended::ReleaseShared()
{
    if (!m_pShared)
        return;
    // The last holder frees the arrays; the others only let go, so a source and its clones may
    // release in either order.
    if (--m_pShared->m_nRefs == 0) {
        delete[] m_pShared->m_pLinks;
        delete[] m_pShared->m_pChunks;
        delete m_pShared;
    }
    m_pShared = nullptr;
}

void cMeshBlended::SetLinks(const tMeshLink* links)
{
    // Takes a copy of m_wVertCount links, so the vertex count must be set first and the array must
    // hold that many. The old array is freed before the copy, so links must not point into it.
    tShared* shared = Own();
    delete[] shared->m_pLinks;
    shared->m_pLinks = m_wVertCount ? new tMeshLink[m_wVertCount] : nullptr;
    if (shared->m_pLinks)
        memcpy(shared->m_pLinks, links, sizeof(tMeshLink) * m_wVertCount);
}

cMesh* cMeshBlended::Clone(cModelLOD* newOwner)
{
    guard(cMeshBlended::Clone);
    auto* clone = static_cast<cMeshBlended*>(cMesh::Clone(newOwner));
    // The clone takes a reference to the same block instead of a copy. If the source has no block
    // yet, the clone gets none, and one made later in the source does not reach it.
    if (clone && m_pShared) {
        clone->m_pShared = m_pShared;
        ++m_pShared->m_nRefs;
    }
    return clone;
    unguard;
}

// ---- the record

bool cMeshBlended::CheckLinks() const
{
    // Needs an existing block; Load calls it after Own.
    const tShared* s = m_pShared;
    const uint16_t indices = GetIndCount();
    for (uint16_t c = 0; c < s->m_wChunkCount; c++) {
        const tMeshChunk& chunk = s->m_pChunks[c];
        const bool bonesOk = (chunk.m_wBone0 == NO_BONE || chunk.m_wBone0 < m_wBoneCount)
                             && (chunk.m_wBone1 == NO_BONE || chunk.m_wBone1 < m_wBoneCount);
        // The range may end exactly at the index count: with 6 indices, first 3 and count 3 pass,
        // while first 3 and count 6 reach 9 and fail.
        if (uint32_t(chunk.m_wFirst) + chunk.m_wCount > indices || !bonesOk) {
            Printf(CH_MESHMAN, "Invalid mesh chunk %d!\n", int(c));
            return false;
        }
    }
    for (uint16_t v = 0; v < m_wVertCount; v++) {
        const tMeshLink& link = s->m_pLinks[v];
        // Without a second bone the weight must be at least 1: at 0.5 the other half would have no
        // matrix to go to. The first bone is not optional, as NO_BONE fails the range test below.
        const bool bone1Ok = link.m_wBone1 == NO_BONE ? link.m_fWeight >= 1.0f : link.m_wBone1 < m_wBoneCount;
        if (link.m_wBone0 >= m_wBoneCount || !bone1Ok) {
            Printf(CH_MESHMAN, "Invalid vertex link: Bone0 %d Bone1 %d Weight %f!\n", int(link.m_wBone0),
                   int(link.m_wBone1), double(link.m_fWeight));
            return false;
        }
    }
    return true;
}

bool cMeshBlended::Load(cModelFileLoad* reader)
{
    guard(cMeshBlended::Load);
    // Drops this mesh's hold on earlier links and chunks; clones that share them keep theirs.
    ReleaseShared();
    if (!cMesh::Load(reader) || !LoadBoneList(reader))
        return false;
    // Tested before the mesh data is read, so a refused mesh keeps neither bone names nor a bone
    // count.
    if (m_wBoneCount > MAX_BONES) {
        const cModelSkin* skin = GetSkin();
        Printf(CH_MESHMAN, "Mesh in skin %s refused: %u bones, more than %u\n", skin ? skin->GetName() : "",
               unsigned(m_wBoneCount), unsigned(MAX_BONES));
        FreeBoneNames();
        m_wBoneCount = 0;
        return false;
    }
    if (!LoadMeshData(reader))
        return false;
    tShared* s = Own();
    // The links have no count of their own in the record: there is one per vertex, so the mesh
    // data must be read first.
    reader->CheckCount(m_wVertCount, sizeof(tMeshLink), "Mesh vertex link");
    s->m_pLinks = m_wVertCount ? new tMeshLink[m_wVertCount] : nullptr;
    for (uint16_t v = 0; v < m_wVertCount; v++) {
        s->m_pLinks[v].m_fWeight = reader->ReadF32();
        s->m_pLinks[v].m_wBone0 = reader->ReadU16();
        s->m_pLinks[v].m_wBone1 = reader->ReadU16();
    }
    const uint16_t chunks = reader->ReadU16();
    reader->CheckCount(chunks, sizeof(tMeshChunk), "Mesh chunk");
    s->m_wChunkCount = chunks;
    s->m_pChunks = chunks ? new tMeshChunk[chunks] : nullptr;
    for (uint16_t c = 0; c < chunks; c++) {
        tMeshChunk& chunk = s->m_pChunks[c];
        chunk.m_wFirst = reader->ReadU16();
        chunk.m_wCount = reader->ReadU16();
        chunk.m_wBone0 = reader->ReadU16();
        chunk.m_wBone1 = reader->ReadU16();
    }
    // Bone and index numbers are used directly as array positions later, so the block is dropped
    // as a whole if one is out of range.
    if (!CheckLinks()) {
        ReleaseShared();
        return false;
    }
    return true;
    unguard;
}

bool cMeshBlended::Save(cModelFileSave* writer)
{
    guard(cMeshBlended::Save);
    if (!cMesh::Save(writer))
        return false;
    SaveBoneList(writer);
    SaveMeshData(writer);
    // Fields go out in the order Load reads them; a change to one needs the same change in the
    // other.
    const tMeshLink* links = GetLinks();
    for (uint16_t v = 0; v < m_wVertCount; v++) {
        // A mesh without links is written as rigid: each vertex wholly on mesh bone 0, a link that
        // CheckLinks accepts.
        const tMeshLink link = links ? links[v] : tMeshLink{ 1.0f, 0, NO_BONE };
        WriteF32(writer, link.m_fWeight);
        writer->WriteU16(link.m_wBone0);
        writer->WriteU16(link.m_wBone1);
    }
    writer->WriteU16(GetChunkCount());
    for (uint16_t c = 0; c < GetChunkCount(); c++) {
        const tMeshChunk& chunk = GetChunks()[c];
        writer->WriteU16(chunk.m_wFirst);
        writer->WriteU16(chunk.m_wCount);
        writer->WriteU16(chunk.m_wBone0);
        writer->WriteU16(chunk.m_wBone1);
    }
    return writer->IsOk();
    unguard;
}

// ---- posed vertices

bool cMeshBlended::SkinMatrix(cBoneStatic** bones, uint16_t b, float* out) const
{
    // Two steps lead to the matrix: mesh bone 1 with m_pBoneLUT[1] = 7 uses bones[7]. An unbound
    // mesh, a bone the skeleton lacks and NO_BONE as b all answer false and leave out unset.
    if (!bones || !m_pBoneLUT || b >= m_wBoneCount || m_pBoneLUT[b] == NO_BONE)
        return false;
    cBoneStatic* bone = bones[m_pBoneLUT[b]];
    if (!bone)
        return false;
    BoneSkinMatrix(bone, out);
    return true;
}

bool cMeshBlended::Blend(cBoneStatic** bones, uint16_t vertex, const tVect3* stored, bool point, tVect3* out) const
{
    const tMeshLink* links = GetLinks();
    if (!stored || !links || vertex >= m_wVertCount)
        return false;
    const tMeshLink& link = links[vertex];
    float m0[16], m1[16];
    if (!SkinMatrix(bones, link.m_wBone0, m0))
        return false;
    // The second matrix is worked out only when the weight leaves it a share; if it cannot be had,
    // the first bone takes the whole vertex.
    const bool two = link.m_fWeight != 1.0f && SkinMatrix(bones, link.m_wBone1, m1);
    *out = BlendByLink(*stored, link, m0, two ? m1 : nullptr, point);
    return true;
}

tVect3* cMeshBlended::GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex)
{
    const tVect3* stored = GetVertPos(vertex);
    // When no pose can be applied the caller gets the stored position, or zero if the format has
    // none, so out is set on each path.
    if (!Blend(bones, vertex, stored, true, out))
        *out = stored ? *stored : g_vZero;
    return out;
}

tVect3* cMeshBlended::GetVertNor(tVect3* out, cBoneStatic** bones, uint16_t vertex)
{
    const tVect3* stored = GetVertNor(vertex);
    if (!Blend(bones, vertex, stored, false, out))
        *out = stored ? *stored : g_vZero;
    return out;
}

bool cMeshBlended::IsVertLinked(uint16_t vertex, uint16_t bone)
{
    const tMeshLink* links = GetLinks();
    if (!links || vertex >= m_wVertCount)
        return cMesh::IsVertLinked(vertex, bone);
    const tMeshLink& link = links[vertex];
    // At weight 1 a second bone may be named but moves nothing, so it does not count as linked.
    return link.m_wBone0 == bone || (link.m_fWeight < 1.0f && link.m_wBone1 == bone);
}

bool cMeshBlended::IsTriLinked(const uint16_t* triangle, uint16_t bone)
{
    // One linked corner is enough, so a triangle across a joint belongs to the bones on both
    // sides.
    return IsVertLinked(triangle[0], bone) || IsVertLinked(triangle[1], bone) || IsVertLinked(triangle[2], bone);
}

// ---- chunks

void cMeshBlended::CreateMeshChunk(tMeshChunk* out, uint16_t first) const
{
    *out = tMeshChunk{ first, 3, NO_BONE, NO_BONE };
    const tMeshLink* links = GetLinks();
    if (!links)
        return;
    for (int k = 0; k < 3; k++) {
        const tMeshLink& link = links[m_pIndices[first + k]];
        for (uint16_t bone : { link.m_wBone0, link.m_wBone1 }) {
            if (bone == NO_BONE)
                continue;
            // Corners on bones (3), (1, 3) and (1) give the pair (1, 3). If a corner also brings
            // in bone 4, the pair is cleared and the triangle counts as having no bones, which
            // keeps it out of the two-bone chunks.
            if (!JoinBone(out->m_wBone0, out->m_wBone1, bone)) {
                out->m_wBone0 = out->m_wBone1 = NO_BONE;
                return;
            }
        }
    }
    if (out->m_wBone1 < out->m_wBone0)
        std::swap(out->m_wBone0, out->m_wBone1);
}

void cMeshBlended::GenerateMeshChunks()
{
    guard(cMeshBlended::GenerateMeshChunks);
    tShared* s = Own();
    s->m_wChunkCount = 0;
    const tMeshLink* links = GetLinks();
    // Takes the first group as a triangle list, three indices per triangle; without links or
    // groups the result is an empty chunk list.
    const uint16_t triangles = m_wGroupCount && links ? uint16_t(m_pGroups[0].m_wCount / 3) : 0;
    std::vector<tMeshChunk> chunks;
    std::vector<uint16_t> owner(triangles);
    for (uint16_t i = 0; i < triangles; i++) {
        tMeshChunk t;
        CreateMeshChunk(&t, uint16_t(3 * i));
        size_t best = chunks.size();
        // Among the chunks that accept the triangle, the one with the fewest indices wins, the
        // earliest on a tie. Triangles on (1), (2) and (1, 2) all land in chunk 0, and one on (3)
        // then opens chunk 1.
        for (size_t k = 0; k < chunks.size(); k++)
            if (Accepts(chunks[k], t) && (best == chunks.size() || chunks[k].m_wCount < chunks[best].m_wCount))
                best = k;
        if (best < chunks.size()) {
            chunks[best].AddChunk(t);
            chunks[best].m_wCount = uint16_t(chunks[best].m_wCount + 3);
        } else {
            chunks.push_back(t);
        }
        // For a new chunk best still equals the size before the push, which is the new chunk's
        // index.
        owner[i] = uint16_t(best);
    }
    // Runs only after all triangles are placed, since a chunk can gain its second bone from a
    // later triangle. Chunks without bones have no pair to compare with.
    for (uint16_t i = 0; i < triangles; i++) {
        const tMeshChunk& chunk = chunks[owner[i]];
        if (!chunk.HasBones())
            continue;
        for (int k = 0; k < 3; k++) {
            const tMeshLink& link = links[m_pIndices[3 * i + k]];
            if (link.m_fWeight == 0.0f)
                error_exit(CH_MESHMAN, "Invalid vertex link: Bone0 %d Bone1 %d Weight %f!\n", int(link.m_wBone0),
                           int(link.m_wBone1), double(link.m_fWeight));
            // In chunk (1, 3) the links (1, none), (1, 3) and (3, 1) pass, the last through its
            // first bone alone.
            const bool fits = link.m_wBone0 == chunk.m_wBone0
                                  ? link.m_wBone1 == NO_BONE || link.m_wBone1 == chunk.m_wBone1
                                  : link.m_wBone0 == chunk.m_wBone1;
            if (!fits)
                error_exit(CH_MESHMAN, "Invalid mesh chunk %d!\n", int(owner[i]));
        }
    }
    // Stable: a triangle passes only a later chunk's.
    for (uint16_t pass = 0; pass < triangles; pass++)
        for (uint16_t j = 0; j + 1 < triangles; j++)
            if (owner[j] > owner[j + 1]) {
                // The owner and the three indices move together; separated, a triangle would end
                // up in another chunk's range.
                std::swap(owner[j], owner[j + 1]);
                for (int k = 0; k < 3; k++)
                    std::swap(m_pIndices[3 * j + k], m_pIndices[3 * (j + 1) + k]);
            }
    // Owners now ascend, so one walk finds each chunk as a single run: owners 0, 0, 1 give chunk 0
    // first 0 and count 6, chunk 1 first 6 and count 3.
    uint16_t at = 0;
    for (size_t k = 0; k < chunks.size(); k++) {
        while (at < triangles && owner[at] != k)
            ++at;
        // A chunk is only made for a triangle, so its run cannot be empty.
        tassert(at != triangles);
        const uint16_t start = at;
        while (at < triangles && owner[at] == k)
            ++at;
        chunks[k].m_wFirst = uint16_t(3 * start);
        chunks[k].m_wCount = uint16_t(3 * (at - start));
    }
    // The triangles changed places, so an index built for ray queries on the old order no longer
    // fits.
    ForgetRayIndex();
    delete[] s->m_pChunks;
    s->m_pChunks = chunks.empty() ? nullptr : new tMeshChunk[chunks.size()];
    if (!chunks.empty())
        memcpy(s->m_pChunks, chunks.data(), sizeof(tMeshChunk) * chunks.size());
    s->m_wChunkCount = uint16_t(chunks.size());
    unguard;
}

// ---- drawing

void cMeshBlended::DrawShadowed(int shader, cBoneStatic** bones, const float* projection, float strength)
{
    // Only meshes flagged for shadows are drawn, with the plain draw call; projection and strength
    // are not used here.
    if ((m_wFlags & FLAG_SHADOW) && m_pRenderer)
        m_pRenderer->Draw(shader, bones);
}

void cMeshBlended::CreateMeshRenderer()
{
    guard(cMeshBlended::CreateMeshRenderer);
    // Binds the bones first and raises an error if one is missing, so no renderer is made for an
    // unbound mesh.
    cMesh::CreateMeshRenderer();
    const bool hardware = g_pRender && g_pRender->GetCaps().m_bTnl;
    const cModelReplicator* wanted = ChooseBlendedRenderer(this, hardware);
    // A renderer of the wanted class is kept, so calling again is cheap. After a fall back to
    // cMRSW_Blended, a later call that wants another class destroys it and tries that class again.
    if (m_pRenderer && m_pRenderer->GetReplicator() != wanted) {
        m_pRenderer->Destroy();
        m_pRenderer = nullptr;
    }
    if (m_pRenderer)
        return;
    m_pRenderer = CreateInstance<cMeshRenderer>(wanted);
    if (m_pRenderer)
        m_pRenderer->Create(this);
    if (m_pRenderer && !m_pRenderer->IsReady()) {
        // Past what the device buffers hold: the processor draws it.
        m_pRenderer->Destroy();
        m_pRenderer = CreateInstance<cMeshRenderer>(&cMRSW_Blended::s_Replicator);
        if (m_pRenderer)
            m_pRenderer->Create(this);
    }
    unguard;
}
