/*
 * Loads, saves, clones and looks after a skin: its make-ups, its levels of detail with their
 * meshes, and optional skeleton sizes. Precache resolves a path and opens a reader, and Load takes
 * the header, the make-ups and then chunks up to the end chunk, before it precaches the model the
 * skin belongs to and joins it. Write puts out the same layout, so the two must change together. A
 * skin owns its levels, while a clone borrows make-ups and skeleton sizes from its source, which
 * must therefore outlive it.
 */
#include "engine/model/ModelSkin.h"

#include <cstring>
#include <memory>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelReplicator.h"
#include "engine/model/ModelUtil.h"

namespace {

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// Letters A to Z alike in either case, whatever the locale; every other byte as it is.
bool SameAsciiNoCase(const char* a, const char* b)
{
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b))
            return false;
    // At least one string has ended here, and they match only if both have: "Default" against
    // "Defaults" compares the terminator with 's' and fails.
    return *a == *b;
}

// Destroys the reader on every way out when the caller asked for it.
struct tReaderOwner
{
    cModelFileLoad* m_pReader;
    bool m_bDestroy;
    ~tReaderOwner() { Drop(); }
    void Drop()
    {
        if (m_bDestroy)
            delete m_pReader;
        // Cleared so that the destructor does not delete the reader again after an early Drop.
        m_bDestroy = false;
    }
};

// The skin's name while a file loads, put back on every way out.
struct tNameSwap
{
    std::string& m_Name;
    std::string m_Old;
    // The old name is copied in the initialiser list, before the body overwrites the string it
    // refers to.
    tNameSwap(std::string& name, const char* during) : m_Name(name), m_Old(name) { m_Name = during; }
    ~tNameSwap() { m_Name = m_Old; }
};

// The meshes carried by a matrix for the length of one save, then given back
// their vertices and boxes as they were.
class cTransformedMeshes
{
public:
    // Each mesh is copied before it is transformed. Restoring the copied bytes is exact, whereas
    // transforming back by the opposite matrix would leave rounding errors in the floats.
    cTransformedMeshes(const std::vector<cModelLOD*>& lods, const float* matrix)
    {
        for (cModelLOD* lod : lods)
            for (cMesh* mesh : lod->Meshes()) {
                if (!mesh || !mesh->m_pVertices)
                    continue;
                tKept kept = { mesh, {}, {} };
                const uint8_t* vertices = mesh->m_pVertices;
                // The size is in bytes: 100 vertices of 32 bytes keep 3200.
                kept.m_Vertices.assign(vertices, vertices + size_t(mesh->m_wVertCount) * mesh->GetVertSize());
                if (mesh->m_pBoneBoxes)
                    kept.m_Boxes.assign(mesh->m_pBoneBoxes, mesh->m_pBoneBoxes + mesh->m_wBoneCount);
                m_Kept.push_back(std::move(kept));
                mesh->TransformGeometry(matrix);
            }
    }
    // Copies back into the meshes' present buffers, so no mesh may be destroyed or have its
    // vertices or boxes reallocated while this object lives.
    ~cTransformedMeshes()
    {
        for (const tKept& kept : m_Kept) {
            memcpy(kept.m_pMesh->m_pVertices, kept.m_Vertices.data(), kept.m_Vertices.size());
            if (kept.m_pMesh->m_pBoneBoxes && !kept.m_Boxes.empty())
                memcpy(kept.m_pMesh->m_pBoneBoxes, kept.m_Boxes.data(), kept.m_Boxes.size() * sizeof(tAABB));
        }
    }
    cTransformedMeshes(const cTransformedMeshes&) = delete;
    cTransformedMeshes& operator=(const cTransformedMeshes&) = delete;

private:
    struct tKept
    {
        cMesh* m_pMesh;
        std::vector<uint8_t> m_Vertices;
        std::vector<tAABB> m_Boxes;
    };
    std::vector<tKept> m_Kept;
};

} // namespace

// Levels belong to this skin even when it is a clone, so they go first. A clone stops there,
// because its skeleton sizes and make-ups are the source's, and releasing them here would take
// them from a skin still using them.
cModelSkin::~cModelSkin()
{
    for (cModelLOD* lod : m_LODs)
        if (lod)
            lod->Destroy();
    m_LODs.clear();
    if (m_pSource)
        return;
    if (m_pSkeletonSizes)
        m_pSkeletonSizes->Destroy();
    m_pSkeletonSizes = nullptr;
    for (cModelMakeup* makeup : m_Makeups)
        if (makeup)
            makeup->Release();
    m_Makeups.clear();
}

void cModelSkin::SetName(const char* name)
{
    char work[MODEL_PATH_SIZE];
    snprintf(work, sizeof work, "%s", name ? name : "");
    // If the path cannot be normalised, the name is taken as given, straight from the argument and
    // so not cut to the buffer's size.
    m_Name = NormalizeModelPath(work, sizeof work) ? work : (name ? name : "");
}

void cModelSkin::SetSkin1stPerson(const char* name)
{
    m_FirstPersonSkin = name ? name : "";
}

// ---- loading

bool cModelSkin::Precache(const char* path)
{
    guard(cModelSkin::Precache);
    // A bare name without a slash of either kind is refused before the file system is asked.
    if (!path || (!strchr(path, '/') && !strchr(path, '\\')))
        return false;
    char file[MODEL_PATH_SIZE];
    // The path is copied first so that file holds something usable when there is no model manager
    // to resolve it.
    snprintf(file, sizeof file, "%s", path);
    if (g_pModelManager)
        g_pModelManager->ProcessModelPath(path, file, sizeof file, const_cast<char*>("QVSF"));
    if (!g_pFileManager || !g_pFileManager->FileExists(file))
        return false;
    auto* reader = new cModelFileLoadPak(file);
    // Load has not taken the reader yet, so it is deleted here before the error is raised.
    if (!reader->IsOk()) {
        delete reader;
        if (strcmp(file, path) != 0)
            Printf(CH_MESHMAN, "File %s aka %s\n", path, file);
        error_exit(CH_MESHMAN, "Could not open file %s\n", path);
    }
    // Load names the skin in its messages and finds the model's path from GetName, so the resolved
    // file name has to stand in until Load returns.
    const tNameSwap during(m_Name, file);
    reader->SetFileName(m_Name.c_str());
    return Load(reader, true);
    unguard;
}

// False can come after part of the skin was read. What was loaded stays in the skin and is freed
// by its destructor, so a failed skin should not be loaded a second time.
bool cModelSkin::Load(cModelFileLoad* reader, bool destroyReader)
{
    guard(cModelSkin::Load);
    tReaderOwner owner = { reader, destroyReader };
    if (!reader->CheckHeader(SIGNATURE, VERSION, GetName(), "skin"))
        return false;
    m_dwFlags = reader->ReadU32();
    char modelFile[256];
    reader->ReadStaticString(modelFile);
    char* firstPerson = nullptr;
    reader->ReadString(&firstPerson);
    SetSkin1stPerson(firstPerson);
    // SetSkin1stPerson has copied the text into a string, so the reader's allocation can go.
    if (firstPerson)
        cDebugSystem::SafeFree(firstPerson);
    const uint16_t makeups = reader->ReadU16();
    for (uint16_t i = 0; i < makeups; i++) {
        // The make-up is in the list before it is loaded, so the skin already owns it if loading
        // raises.
        if (cModelMakeup* makeup = CreateMakeup()) {
            makeup->Load(reader);
            continue;
        }
        // Past the skin's make-ups: read over, not kept.
        const std::unique_ptr<cModelMakeup> extra(new cModelMakeup);
        // The file's make-ups follow one another, so an unwanted one must still be read for the
        // next read to start in the right place.
        extra->Load(reader);
    }
    for (bool end = false; !end;) {
        if (reader->IsEOF())
            error_exit(CH_MESHMAN, "Unexpected end of file in skin %s\n", GetName());
        const uint16_t id = reader->BeginChunk();
        // Reading the end chunk's header may itself reach the end of the file, which is normal;
        // with another id it means the file was cut short.
        if (reader->IsEOF() && id != MCT_END)
            error_exit(CH_MESHMAN, "Unexpected end of file in skin %s\n", GetName());
        switch (id) {
        case MCT_END:
            end = true;
            break;
        case MCT_SKELETON:
            LoadExtraBones(reader);
            break;
        case MCT_LODS:
            if (!LoadLODs(reader))
                return false;
            break;
        default:
            // An unknown chunk is only reported; EndChunk below passes over its contents and
            // loading goes on.
            Printf(CH_MESHMAN, "Invalid chunk in skin file %s: %x\n", GetName(), unsigned(id));
            break;
        }
        reader->EndChunk();
    }
    // The reader is finished with, so if it is owned it goes now and is not held while the model
    // loads.
    owner.Drop();
    // Waits until the chunks are read: make-ups come before the levels in the file, so the meshes
    // were unknown when a shader was refused.
    ReportRefusedShaders();

    char modelPath[MODEL_PATH_SIZE];
    GetAbsoluteModelPath(modelPath, sizeof modelPath, GetName(), modelFile);
    // Without a manager or a model path there is no model, and the load fails.
    cModelDef* def = g_pModelManager && *modelPath ? g_pModelManager->PrecacheModel(modelPath) : nullptr;
    if (!def)
        return false;
    m_pDef = def;
    def->AddSkin(this);
    // These steps need the model's own skeleton, so they cannot be done in LoadExtraBones, where
    // the model is not yet known.
    if (m_pSkeletonSizes) {
        m_pSkeletonSizes->ComputeRelativePelvisHeight(def->m_pSkeleton);
        m_pSkeletonSizes->PostLoad();
        def->AddSkeleton(m_pSkeletonSizes);
    }
    return true;
    unguard;
}

// Matches each refused entry against the shader slots of the meshes. If entry 2 was refused and
// two meshes have slot 2, two lines are logged; if none has, a single line says that no mesh draws
// with it.
void cModelSkin::ReportRefusedShaders() const
{
    for (const cModelMakeup* makeup : m_Makeups)
        for (const tMakeupRefusal& refused : makeup->m_Refused) {
            bool dressed = false;
            for (size_t level = 0; level < m_LODs.size(); ++level) {
                const auto meshes = m_LODs[level]->Meshes();
                for (size_t i = 0; i < meshes.size(); ++i)
                    if (meshes[i] && meshes[i]->m_wShaderSlot == refused.m_wEntry) {
                        Printf(CH_MESHMAN, "Skin %s: mesh %zu of level of detail %zu: makeup %s %s; %s is taken\n",
                               GetName(), i, level, makeup->GetName(), refused.m_Why.c_str(),
                               makeup->m_Shaders[refused.m_wEntry].m_szName);
                        dressed = true;
                    }
            }
            if (!dressed)
                Printf(CH_MESHMAN, "Skin %s: makeup %s %s; no mesh draws with it\n", GetName(), makeup->GetName(),
                       refused.m_Why.c_str());
        }
}

void cModelSkin::LoadExtraBones(cModelFileLoad* reader)
{
    guard(cModelSkin::LoadExtraBones);
    const uint16_t typeId = ReadModelTypeId(reader);
    const cModelReplicator* replicator = cModelReplicator::Find(typeId);
    // CreateInstance returns a void pointer, so this check is what makes the cast below valid.
    // Returning early is harmless to the rest of the file, as Load ends the chunk.
    if (!replicator || !replicator->IsKindOf(MODEL_REPLICATOR(cBoneSkeleton))) {
        Printf(CH_MESHMAN, "Skeleton type %x of no class in skin file %s: skipped\n", unsigned(typeId), GetName());
        return;
    }
    // The first skeleton wins; replacing it here would lose the pointer to it.
    if (m_pSkeletonSizes) {
        Printf(CH_MESHMAN, "Second skeleton in skin file %s: skipped\n", GetName());
        return;
    }
    m_pSkeletonSizes = static_cast<cBoneSkeleton*>(replicator->CreateInstance());
    if (m_pSkeletonSizes)
        m_pSkeletonSizes->Load(reader);
    unguard;
}

bool cModelSkin::LoadLODs(cModelFileLoad* reader)
{
    guard(cModelSkin::LoadLODs);
    uint16_t count = reader->ReadU16();
    // The rest of the chunk is skipped by its end.
    if (g_pModelManager && (g_pModelManager->m_wLoadFlags & cModelManager::LOAD_FIRST_LOD) && count > 1)
        count = 1;
    for (uint16_t i = 0; i < count; i++) {
        // Too many levels do not fail the skin: it keeps the first MAX_LODS, and the end of the
        // chunk skips the others.
        if (m_LODs.size() >= MAX_LODS) {
            Printf(CH_MESHMAN, "Levels of detail of skin %s past the %u a skin holds: skipped\n", GetName(),
                   MAX_LODS);
            break;
        }
        const uint16_t typeId = ReadModelTypeId(reader);
        const cModelReplicator* replicator = cModelReplicator::Find(typeId);
        // Unlike an unknown skeleton, an unknown level refuses the whole skin: levels follow one
        // another within one chunk, and nothing here tells where the next would begin.
        if (!replicator || !replicator->IsKindOf(MODEL_REPLICATOR(cModelLOD))) {
            Printf(CH_MESHMAN, "Level of detail type %x of no class in skin file %s: refused\n", unsigned(typeId),
                   GetName());
            return false;
        }
        auto* lod = static_cast<cModelLOD*>(replicator->CreateInstance());
        if (!lod)
            return false;
        // Added before loading, so that the level knows its skin while it reads and is destroyed
        // with the skin if reading fails. The count was checked above, so it is not refused.
        CreateLOD(lod);
        if (!lod->Load(reader))
            return false;
    }
    return true;
    unguard;
}

// ---- saving

void cModelSkin::CheckForSave(const char* fileName)
{
    guard(cModelSkin::CheckForSave);
    if (m_LODs.empty())
        Printf(CH_MESHMAN, "TIP: Skin with no meshes! You should make this a skinless model!!!!\n");
    // GetMakeup also precaches the make-up. A skin without a "Default" make-up skips the shader
    // check.
    cModelMakeup* makeup = GetMakeup("Default");
    if (!makeup)
        return;
    const uint16_t wShaderCount = makeup->GetShaderCount();
    // Counts the meshes per shader over all levels: with three shaders and meshes in slots 0, 0
    // and 2 the counts are 2, 0 and 1, and shader 1 is reported.
    std::vector<uint32_t> users(wShaderCount, 0);
    for (const cModelLOD* lod : m_LODs)
        for (const cMesh* mesh : lod->Meshes()) {
            if (!mesh)
                continue;
            const uint16_t wShaderIndex = mesh->m_wShaderSlot;
            tassert(wShaderIndex < wShaderCount);
            // Tested again so that a continued assertion does not write past the end of users.
            if (wShaderIndex < wShaderCount)
                users[wShaderIndex]++;
        }
    bool unused = false;
    for (uint16_t i = 0; i < wShaderCount; i++)
        if (users[i] == 0) {
            Printf(CH_MESHMAN, "ERROR: Shader %s in default makeup but never used!\n", makeup->m_Shaders[i].m_szName);
            unused = true;
        }
    // Raised after the loop, so that every unused shader is listed first.
    if (unused)
        error_exit(CH_MESHMAN, "Error in default makeup definition of skin %s!\n", fileName ? fileName : "");
    unguard;
}

bool cModelSkin::Save(const char* fileName, const char* modelName)
{
    guard(cModelSkin::Save);
    if (!fileName || !*fileName) {
        Printf(CH_MESHMAN, "Skin %s not saved: no file name\n", GetName());
        return false;
    }
    CheckForSave(fileName);
    // Write's result is handed back through the callback, so a part that fails to save counts as a
    // failed file.
    const bool saved = SaveModelFileBeside(fileName, [&](cModelFileSave* writer) { return Write(writer, modelName); });
    if (!saved) {
        Printf(CH_MESHMAN, "Skin %s not saved to %s\n", GetName(), fileName);
        return false;
    }
    return true;
    unguard;
}

bool cModelSkin::Write(cModelFileSave* writer, const char* modelName)
{
    guard(cModelSkin::Write);
    // The comparison is exact, and a skin without a model counts as identity and is written as it
    // stands.
    bool identity = true;
    if (m_pDef)
        for (int i = 0; i < 16; i++)
            identity = identity && m_pDef->m_Matrix[i] == kIdentity[i];
    // Declared outside the branch because it must live until the levels are written; its
    // destructor restores the meshes on return. With a model matrix that doubles sizes, a vertex
    // at 10 is written as 5 and is 10 again afterwards.
    std::unique_ptr<cTransformedMeshes> transformed;
    if (!identity) {
        float inverse[16];
        ModelMatInv(inverse, m_pDef->m_Matrix);
        transformed = std::make_unique<cTransformedMeshes>(m_LODs, inverse);
    }
    writer->WriteHeader(SIGNATURE, VERSION);
    writer->WriteU32(m_dwFlags);
    writer->WriteString(modelName);
    writer->WriteString(m_FirstPersonSkin.c_str());
    // Load reads this many make-ups directly after the count, before the first chunk.
    writer->WriteU16(uint16_t(m_Makeups.size()));
    for (const cModelMakeup* makeup : m_Makeups)
        makeup->Save(writer);
    bool saved = true;
    if (m_pSkeletonSizes) {
        writer->BeginChunk(MCT_SKELETON);
        // Save stands left of && so that it runs whatever saved already holds; the same order
        // below writes every level even after one has failed.
        saved = m_pSkeletonSizes->Save(writer) && saved;
        writer->EndChunk();
    }
    writer->BeginChunk(MCT_LODS);
    writer->WriteU16(uint16_t(m_LODs.size()));
    for (cModelLOD* lod : m_LODs)
        saved = lod->Save(writer) && saved;
    writer->EndChunk();
    // The end chunk keeps its length 0.
    writer->BeginChunk(MCT_END);
    return saved && writer->IsOk();
    unguard;
}

// ---- make-ups and levels

cModelMakeup* cModelSkin::FindMakeup(const char* name) const
{
    // No name means the first make-up, or null if the skin has none.
    if (!name || !*name)
        return m_Makeups.empty() ? nullptr : m_Makeups[0];
    for (cModelMakeup* makeup : m_Makeups)
        if (makeup && SameAsciiNoCase(makeup->GetName(), name))
            return makeup;
    return nullptr;
}

cModelMakeup* cModelSkin::GetMakeup(const char* name)
{
    cModelMakeup* makeup = FindMakeup(name);
    // Precaching is left until a make-up is asked for; FindMakeup alone does not trigger it.
    if (makeup && !makeup->IsPrecached())
        makeup->Precache();
    return makeup;
}

bool cModelSkin::PrecacheMakeup(const char* name)
{
    if (!name || !*name) {
        // Without a name every make-up is precached and the answer is true, whatever the single
        // results were.
        for (cModelMakeup* makeup : m_Makeups)
            makeup->Precache();
        return true;
    }
    cModelMakeup* makeup = GetMakeup(name);
    // A name the skin does not have counts as success, since there is nothing to precache.
    return makeup ? makeup->Precache() : true;
}

// The new make-up belongs to the skin, which releases it in its destructor; the caller gets a
// pointer to use, or null when the skin is full.
cModelMakeup* cModelSkin::CreateMakeup()
{
    if (m_Makeups.size() >= MAX_MAKEUPS) {
        Printf(CH_MESHMAN, "Makeup refused by skin %s: it holds %u makeups already\n", GetName(), MAX_MAKEUPS);
        return nullptr;
    }
    auto* makeup = new cModelMakeup;
    m_Makeups.push_back(makeup);
    return makeup;
}

// On true the skin takes over the make-up and will release it. On false it stays with the caller.
bool cModelSkin::AddMakeup(cModelMakeup* makeup)
{
    if (!makeup)
        return false;
    if (m_Makeups.size() >= MAX_MAKEUPS) {
        Printf(CH_MESHMAN, "Makeup %s refused by skin %s: it holds %u makeups already\n", makeup->GetName(), GetName(),
               MAX_MAKEUPS);
        return false;
    }
    m_Makeups.push_back(makeup);
    return true;
}

// On true the level belongs to the skin and points back to it. On false the level is unchanged and
// still the caller's.
bool cModelSkin::CreateLOD(cModelLOD* lod)
{
    if (!lod)
        return false;
    if (m_LODs.size() >= MAX_LODS) {
        Printf(CH_MESHMAN, "Level of detail refused by skin %s: it holds %u levels already\n", GetName(), MAX_LODS);
        return false;
    }
    lod->m_pSkin = this;
    m_LODs.push_back(lod);
    return true;
}

void cModelSkin::RemoveLOD(cModelLOD* lod)
{
    for (auto at = m_LODs.begin(); at != m_LODs.end(); ++at)
        if (*at == lod) {
            // Taken out before it is destroyed, so the list does not hold a dead level. Erasing
            // invalidates the iterator, hence the return. A level that is not in the list is left
            // alone.
            m_LODs.erase(at);
            lod->Destroy();
            return;
        }
}

// ---- instances

cModelSkin* cModelSkin::Clone()
{
    guard(cModelSkin::Clone);
    // Without the flag all users share this one skin, so the result may be the skin itself and
    // must not be destroyed as if it were a copy.
    if (!(m_dwFlags & FLAG_PRIVATE_COPY))
        return this;
    // A level that cannot be cloned raises: the clone goes with the levels made so far.
    std::unique_ptr<cModelSkin> clone(new cModelSkin(m_pDef));
    // Set before the shared pointers are copied: if cloning a level raises, the clone's destructor
    // sees the source and leaves the make-ups and skeleton sizes to it.
    clone->m_pSource = this;
    clone->m_pSkeletonSizes = m_pSkeletonSizes;
    clone->m_Name = m_Name;
    clone->m_FirstPersonSkin = m_FirstPersonSkin;
    // Copies the pointers without taking references, which matches the destructor's not releasing
    // them for a clone.
    clone->m_Makeups = m_Makeups;
    for (cModelLOD* lod : m_LODs)
        if (cModelLOD* copy = lod->Clone(clone.get()))
            clone->m_LODs.push_back(copy);
    return clone.release();
    unguard;
}

void cModelSkin::BeginPrecache()
{
    for (cModelMakeup* makeup : m_Makeups)
        makeup->BeginPrecache();
}

bool cModelSkin::EndPrecache()
{
    bool unused = true;
    // EndPrecache stands left of && so that every make-up gets the call even after one has
    // answered false. With no make-ups the result is true.
    for (cModelMakeup* makeup : m_Makeups)
        unused = makeup->EndPrecache() && unused;
    return unused;
}

void cModelSkin::SetScale(const tVect3* scale)
{
    // The pointer is read for each level, so it must not be null once the skin has one.
    for (cModelLOD* lod : m_LODs)
        lod->SetScale(*scale);
}

void cModelSkin::RegenMeshRenderers()
{
    for (cModelLOD* lod : m_LODs)
        for (cMesh* mesh : lod->Meshes())
            if (mesh)
                mesh->CreateMeshRenderer();
}

void cModelSkin::Dump() const
{
    Printf(CH_MESHMAN, m_pSource ? "\tSkin: %s (clone)\n" : "\tSkin: %s\n", GetName());
    Printf(CH_MESHMAN, "\tMakeup count: %d\n", int(m_Makeups.size()));
    for (const cModelMakeup* makeup : m_Makeups)
        makeup->Dump();
}

// Joins the skin to a model without loading anything. Null just clears the pointer.
void cModelSkin::AttachTo(cModelDef* def)
{
    m_pDef = def;
    if (def)
        def->AddSkin(this);
}
