/*
 * Holds the meshes of one level of detail in a counted array of pointers and takes that array
 * through loading, saving, cloning and scaling. Resize is the one place where the array and its
 * count change together; AddMesh, RemoveMesh and Create build on it and see to the slot contents
 * themselves. Load and Clone both begin with Create, so the slots are null from the start and the
 * destructor can release a half-filled level. A mesh placed here by AddMesh or Load points back to
 * the level through m_pOwner.
 */
#include "engine/model/ModelLOD.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelSkin.h"

cModelReplicator cModelLOD::s_Replicator("ModelLOD", cModelLOD::CreateModel, nullptr);

namespace {

// The smallest mesh record: its type id and the base record's three words.
constexpr uint32_t kMinMeshRecord = 8;

const char* SkinName(const cModelSkin* skin)
{
    return skin ? skin->GetName() : "";
}

} // namespace

void* cModelLOD::CreateModel()
{
    cModelLOD* lod = new cModelLOD;
    NewHelper(lod);
    return lod;
}

cModelLOD::~cModelLOD()
{
    if (!m_ppMeshes)
        return;
    for (cMesh* mesh : Meshes())
        if (mesh)
            mesh->Release();
    cDebugSystem::SafeFree(m_ppMeshes);
    m_ppMeshes = nullptr;
}

void cModelLOD::Destroy()
{
    DeleteHelper(this);
    delete this;
}

// Slots gained by growing are left unset: Create nulls them and AddMesh writes the last one. A
// count of 0 frees the array and leaves a null pointer, which the destructor takes as nothing to
// do.
void cModelLOD::Resize(uint16_t count)
{
    if (count == 0) {
        if (m_ppMeshes)
            cDebugSystem::SafeFree(m_ppMeshes);
        m_ppMeshes = nullptr;
    } else {
        m_ppMeshes = static_cast<cMesh**>(cDebugSystem::SafeRealloc(sizeof(cMesh*) * count, m_ppMeshes));
    }
    m_wMeshCount = count;
}

void cModelLOD::AddMesh(cMesh* mesh)
{
    guard(cModelLOD::AddMesh);
    // One more would wrap the 16-bit count: 65535 + 1 becomes 0, and Resize(0) would free the
    // array with its meshes still referenced.
    if (m_wMeshCount == 0xFFFF) {
        Printf(CH_MESHMAN, "Level of detail of skin %s holds 65535 meshes: mesh refused\n", SkinName(m_pSkin));
        return;
    }
    if (mesh)
        mesh->m_pOwner = this;
    Resize(uint16_t(m_wMeshCount + 1));
    m_ppMeshes[m_wMeshCount - 1] = mesh;
    unguard;
}

void cModelLOD::RemoveMesh(cMesh* mesh)
{
    for (uint16_t i = 0; i < m_wMeshCount; i++) {
        if (m_ppMeshes[i] != mesh)
            continue;
        // Closes the gap before the array shrinks: with 5 meshes and i = 1, the 3 pointers behind
        // it move down one slot, then Resize cuts the last.
        memmove(m_ppMeshes + i, m_ppMeshes + i + 1, sizeof(cMesh*) * size_t(m_wMeshCount - i - 1));
        Resize(uint16_t(m_wMeshCount - 1));
        return;
    }
}

void cModelLOD::Create(uint16_t count)
{
    Resize(count);
    for (uint16_t i = 0; i < count; i++)
        m_ppMeshes[i] = nullptr;
}

bool cModelLOD::Load(cModelFileLoad* reader)
{
    guard(cModelLOD::Load);
    m_fSwitchDist = reader->ReadF32();
    const uint16_t count = reader->ReadU16();
    reader->CheckCount(count, kMinMeshRecord, "Level of detail mesh");
    // Slots stay empty until their mesh is in, so a refusal releases only what was read.
    Create(count);
    for (uint16_t i = 0; i < count; i++) {
        const uint16_t typeId = ReadModelTypeId(reader);
        const cModelReplicator* replicator = cModelReplicator::Find(typeId);
        if (!replicator || !replicator->IsKindOf(MODEL_REPLICATOR(cMesh))) {
            Printf(CH_MESHMAN, "Mesh type %x of no mesh class in skin %s: refused\n", unsigned(typeId),
                   SkinName(m_pSkin));
            return false;
        }
        auto* mesh = static_cast<cMesh*>(replicator->CreateInstance());
        if (!mesh)
            return false;
        mesh->m_pOwner = this;
        // The slot takes the mesh before it loads, so a refused load still leaves it where the
        // destructor can release it.
        m_ppMeshes[i] = mesh;
        if (!mesh->Load(reader))
            return false;
    }
    return true;
    unguard;
}

bool cModelLOD::Save(cModelFileSave* writer)
{
    guard(cModelLOD::Save);
    GetReplicator()->WriteType(writer);
    uint32_t bits;
    memcpy(&bits, &m_fSwitchDist, sizeof bits);
    writer->WriteU32(bits);
    writer->WriteU16(m_wMeshCount);
    bool saved = true;
    for (uint16_t i = 0; i < m_wMeshCount; i++) {
        cMesh* mesh = m_ppMeshes[i];
        if (!mesh) {
            Printf(CH_MESHMAN, "Level of detail of skin %s has an empty mesh slot: not saved\n", SkinName(m_pSkin));
            return false;
        }
        mesh->GenerateBoundingBoxes();
        // Save stands first in the && so that the remaining meshes are still written after one has
        // failed.
        saved = mesh->Save(writer) && saved;
    }
    return saved && writer->IsOk();
    unguard;
}

cModelLOD* cModelLOD::Clone(cModelSkin* newSkin)
{
    guard(cModelLOD::Clone);
    cModelLOD* clone = CreateInstanceLike<cModelLOD>(this);
    if (!clone)
        return nullptr;
    // The clone belongs to the new skin, so that its meshes never reach into a skin freed before them.
    clone->m_pSkin = newSkin ? newSkin : m_pSkin;
    clone->m_fSwitchDist = m_fSwitchDist;
    clone->Create(m_wMeshCount);
    // A mesh that cannot be cloned raises: the clone goes with what it holds so far.
    struct tDrop
    {
        cModelLOD* m_pLOD;
        ~tDrop()
        {
            if (m_pLOD)
                m_pLOD->Destroy();
        }
    } drop = { clone };
    for (uint16_t i = 0; i < m_wMeshCount; i++) {
        tassert(m_ppMeshes[i] != NULL);
        if (m_ppMeshes[i])
            clone->m_ppMeshes[i] = m_ppMeshes[i]->Clone(clone);
    }
    // Disarms the guard: from here the caller has the clone.
    drop.m_pLOD = nullptr;
    return clone;
    unguard;
}

void cModelLOD::SetScale(const tVect3& scale)
{
    float matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    // Multiplies the first three rows by their axis factor: a scale of (2, 1, 1) turns only
    // matrix[0] from 1 into 2, and the fourth row stays as it is.
    for (int column = 0; column < 4; column++) {
        matrix[0 * 4 + column] *= scale.x;
        matrix[1 * 4 + column] *= scale.y;
        matrix[2 * 4 + column] *= scale.z;
    }
    for (uint16_t i = 0; i < m_wMeshCount; i++)
        if (m_ppMeshes[i])
            m_ppMeshes[i]->TransformGeometry(matrix);
}
