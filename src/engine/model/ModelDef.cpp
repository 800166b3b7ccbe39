/*
 * Loads, holds and saves a model with its skeleton, parts, data pool, skins, animation paks and
 * live instances. Precache opens the file and calls Load, which walks the chunks and ties bones to
 * parts once they are all read; Write sends the chunks back with the data pool ahead of the parts
 * that refer to it. Replicators found by type id or name make the objects, and hook tables do the
 * work on parts and the dynamic skeleton. While part records are read or written, the model is the
 * current data owner.
 */
#include "engine/model/ModelDef.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/DynaSkeletonHooks.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelReplicator.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"

namespace {

// What Write compares m_Matrix with to decide whether a matrix chunk is needed.
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// ReadString hands over an allocated text, which is copied and freed here. A null text becomes an
// empty string.
std::string TakeString(cModelFileLoad* reader)
{
    char* text = nullptr;
    reader->ReadString(&text);
    std::string out = text ? text : "";
    if (text)
        cDebugSystem::SafeFree(text);
    return out;
}

// Keeps the current owner of model data to one chunk, also when a part throws.
struct tCurrentDef
{
    explicit tCurrentDef(cModelDef* def) { SetCurrentModelDef(def); }
    ~tCurrentDef() { ResetCurrentDataPool(); }
};

} // namespace

cModelDef::~cModelDef()
{
    // RemoveInstance takes the model out of the list before destroying it, so the list shrinks on
    // each pass and the loop ends. The skin loop works the same way.
    while (!m_Instances.empty())
        RemoveInstance(m_Instances.back());
    while (!m_Skins.empty())
        RemoveSkin(m_Skins.back());
    // Paks still in the list belong to the model; one taken out with RemoveAnimPak is not
    // destroyed here.
    for (cModelAnimPak* pak : m_AnimPaks)
        pak->Destroy();
    if (const auto destroy = cModel::GetPartHooks().Destroy)
        for (cModelPart* part : m_Parts)
            destroy(part);
    m_Parts.clear();
    if (m_pDynaSkel && GetDynaSkeletonHooks().Destroy)
        GetDynaSkeletonHooks().Destroy(m_pDynaSkel);
    m_pDynaSkel = nullptr;
    if (m_pSkeleton)
        m_pSkeleton->Destroy();
}

void cModelDef::SetName(const char* name)
{
    char work[MODEL_PATH_SIZE];
    snprintf(work, sizeof work, "%s", name ? name : "");
    // NormalizeModelPath works on the copy in the buffer. If it refuses the path, the name is
    // stored as it was given, without the cut to the buffer's size.
    m_Name = NormalizeModelPath(work, sizeof work) ? work : (name ? name : "");
}

bool cModelDef::Load(cModelFileLoad* reader)
{
    guard(cModelDef::Load);
    if (!reader->CheckHeader(SIGNATURE, VERSION, GetName(), "model"))
        return false;
    // This value is read only to get past it; Write puts 0 in its place. The 16-bit word after it
    // is kept and written back unchanged.
    reader->ReadU32();
    m_wFileWord = reader->ReadU16();
    for (bool end = false; !end;) {
        // No bytes left for the next chunk's id: the id reported is 0.
        if (reader->IsEOF())
            error_exit(CH_MESHMAN, "Unexpected end of file in model %s after chunk %x\n", GetName(), 0u);
        const uint16_t id = reader->BeginChunk();
        // The end chunk may be the last thing in the file, so running out of bytes is an error
        // only after another id.
        if (reader->IsEOF() && id != MCT_END)
            error_exit(CH_MESHMAN, "Unexpected end of file in model %s after chunk %x\n", GetName(), unsigned(id));
        switch (id) {
        case MCT_END:
            end = true;
            break;
        case MCT_SKELETON: {
            const uint16_t typeId = ReadModelTypeId(reader);
            // The kind is tested before the cast, as CreateInstance returns an untyped pointer. A
            // break from here leaves the rest of the record to EndChunk, so the next chunk is
            // still found.
            const cModelReplicator* replicator = cModelReplicator::Find(typeId);
            if (!replicator || !replicator->IsKindOf("BoneSkeleton")) {
                Printf(CH_MESHMAN, "Skeleton type %x of no class in model file %s: skipped\n", unsigned(typeId),
                       GetName());
                break;
            }
            // The first skeleton wins, unlike custom properties and the data pool, where a later
            // chunk replaces the earlier one.
            if (m_pSkeleton) {
                Printf(CH_MESHMAN, "Second skeleton in model file %s: skipped\n", GetName());
                break;
            }
            m_pSkeleton = static_cast<cBoneSkeleton*>(replicator->CreateInstance());
            m_pSkeleton->Load(reader);
            break;
        }
        case MCT_DYNASKELETON:
            LoadDynaSkeleton(reader);
            break;
        case MCT_PARTS:
            LoadParts(reader);
            break;
        case MCT_CLASS:
            m_InstanceClass = TakeString(reader);
            break;
        case MCT_CUSTOMPROPS: {
            // A second chunk replaces the first.
            m_CustomProps.clear();
            const uint16_t count = reader->ReadU16();
            // A property takes at least two bytes, one for each string, so a count of 300 needs
            // 600 bytes in the chunk. Testing this before the resize keeps a damaged count from
            // allocating entries that cannot be filled.
            reader->CheckCount(count, 2, "Custom property");
            m_CustomProps.resize(count);
            for (tCustomProp& prop : m_CustomProps) {
                prop.m_Key = TakeString(reader);
                prop.m_Value = TakeString(reader);
            }
            break;
        }
        case MCT_DATAPOOL:
            cDataPool::Read(reader, &m_DataPool.m_Pool);
            break;
        case MCT_MATRIX:
            // Sixteen floats in array order, the same order in which Write stores their bits.
            for (float& element : m_Matrix)
                element = reader->ReadF32();
            break;
        default:
            Printf(CH_MESHMAN, "Invalid chunk %x in model file %s\n", unsigned(id), GetName());
            break;
        }
        // The end chunk is not closed, just as Write leaves it open.
        if (!end)
            reader->EndChunk();
    }
    // Done after the loop because it needs both the skeleton and the parts, and their chunks may
    // come in either order. A model without a skeleton skips it.
    if (m_pSkeleton) {
        if (const auto gather = cModel::GetPartHooks().FastGatherBones)
            for (uint16_t i = 0; i < GetPartCount(); i++)
                gather(m_Parts[i], this, uint8_t(i));
        // Counted from zero again, so a second Load does not add to an earlier table. The table
        // keeps bone indexes, not pointers.
        m_nLightBones = 0;
        for (uint16_t i = 0; i < m_pSkeleton->GetBoneCount(); i++) {
            const cBoneStatic* bone = m_pSkeleton->BoneAt(i);
            if (!bone || !bone->IsKindOf("BoneLight"))
                continue;
            // The loop goes on past the limit, so each further light bone is reported with its own
            // index.
            if (m_nLightBones >= MAX_LIGHT_BONES) {
                Printf(CH_MESHMAN, "Light bone %d of model %s past the %u a model holds: left out\n", int(i), GetName(),
                       MAX_LIGHT_BONES);
                continue;
            }
            m_aLightBones[m_nLightBones++] = uint8_t(i);
        }
    }
    return true;
    unguard;
}

// Skips the record, with the model left unchanged, when its class is unknown, no Load hook is set
// or the model has a dynamic skeleton already. EndChunk in Load then passes over the unread bytes.
void cModelDef::LoadDynaSkeleton(cModelFileLoad* reader)
{
    guard(cModelDef::LoadDynaSkeleton);
    const uint16_t typeId = ReadModelTypeId(reader);
    const cModelReplicator* replicator = cModelReplicator::Find(typeId);
    const tDynaSkeletonHooks& hooks = GetDynaSkeletonHooks();
    if (!replicator || !replicator->IsKindOf("DynaSkeletonBase") || !hooks.Load) {
        Printf(CH_MESHMAN, "Dynamic skeleton type %x of no class in model file %s: skipped\n", unsigned(typeId),
               GetName());
        return;
    }
    if (m_pDynaSkel) {
        Printf(CH_MESHMAN, "Second dynamic skeleton in model file %s: skipped\n", GetName());
        return;
    }
    auto* skeleton = static_cast<cDynaSkeleton*>(replicator->CreateInstance());
    if (!skeleton)
        return;
    bool loaded = false;
    // Nothing owns the new skeleton yet, so it has to be destroyed here before the error goes on
    // to the caller.
    try {
        loaded = hooks.Load(skeleton, reader);
    } catch (...) {
        if (hooks.Destroy)
            hooks.Destroy(skeleton);
        throw;
    }
    // The member is set only after a successful load, so it does not point to a half-read
    // skeleton.
    if (loaded)
        m_pDynaSkel = skeleton;
    else if (hooks.Destroy)
        hooks.Destroy(skeleton);
    unguard;
}

void cModelDef::LoadParts(cModelFileLoad* reader)
{
    guard(cModelDef::LoadParts);
    // Lets the Load hook resolve pool offsets against this model's pool, which must have been read
    // by then.
    const tCurrentDef current(this);
    const uint16_t count = reader->ReadU16();
    // Each part is counted as at least 8 bytes, so a count of 100 needs 800 bytes in the chunk.
    reader->CheckCount(count, 8, "Model part");
    const auto load = cModel::GetPartHooks().Load;
    for (uint16_t i = 0; i < count; i++) {
        if (reader->BeginChunk() != MCT_PART) {
            // The negated text is false by itself, so the assertion always fires here and shows
            // the expected condition.
            tassert(!"pFile->BeginChunk() == MCT_PART");
            error_exit(CH_MESHMAN, "Chunk %d of the parts of model %s is no part\n", int(i), GetName());
        }
        const uint16_t typeId = ReadModelTypeId(reader);
        const cModelReplicator* replicator = cModelReplicator::Find(typeId);
        // A part of unknown or unfitting class is still read, as a plain ModelPart, so that part
        // indexes keep matching the file.
        if (!replicator || !replicator->IsKindOf("ModelPart"))
            replicator = cModelReplicator::Find("ModelPart");
        auto* part = replicator ? static_cast<cModelPart*>(replicator->CreateInstance()) : nullptr;
        if (!part)
            error_exit(CH_MESHMAN, "No model part class to read model %s\n", GetName());
        // Added before it is read, so that the model already owns the part if the hook throws.
        AddPart(part);
        if (load)
            load(part, reader);
        // Closes the part's own chunk, nested in the parts chunk, and so passes over whatever the
        // hook did not read. The next BeginChunk then starts at the next part.
        reader->EndChunk();
    }
    unguard;
}

bool cModelDef::Save(const char* fileName)
{
    guard(cModelDef::Save);
    if (!fileName || !*fileName) {
        Printf(CH_MESHMAN, "Model %s not saved: no file name\n", GetName());
        return false;
    }
    // Write's result is handed to SaveModelFileBeside, so a part or skeleton that fails makes the
    // whole save fail, even if the bytes were written.
    const bool saved = SaveModelFileBeside(fileName, [&](cModelFileSave* writer) { return Write(writer); });
    if (!saved) {
        Printf(CH_MESHMAN, "Model %s not saved to %s\n", GetName(), fileName);
        return false;
    }
    return true;
    unguard;
}

bool cModelDef::Write(cModelFileSave* writer)
{
    guard(cModelDef::Write);
    // This changes the model itself and not only the file: after a save, an empty class name stays
    // "ModelMesh". CreateInstance falls back to the same class.
    if (m_InstanceClass.empty())
        m_InstanceClass = "ModelMesh";
    writer->WriteHeader(SIGNATURE, VERSION);
    writer->WriteU32(0);
    writer->WriteU16(m_wFileWord);
    // A skeleton without bones is no record its Load takes: the file goes without one.
    bool skeletonSaved = true;
    if (m_pSkeleton && m_pSkeleton->GetBoneCount() > 0) {
        writer->BeginChunk(MCT_SKELETON);
        skeletonSaved = m_pSkeleton->Save(writer);
        writer->EndChunk();
    }
    writer->BeginChunk(MCT_CLASS);
    writer->WriteString(m_InstanceClass.c_str());
    writer->EndChunk();
    // Stands ahead of the parts chunk, because the Load hook resolves part data against the pool
    // as it reads each part.
    writer->BeginChunk(MCT_DATAPOOL);
    WriteDataPool(writer, &m_DataPool.m_Pool);
    writer->EndChunk();
    bool partsSaved = true;
    if (!m_Parts.empty()) {
        // The Save hook turns pool pointers into offsets through the current owner, so this has to
        // last for the whole loop.
        const tCurrentDef current(this);
        const auto save = cModel::GetPartHooks().Save;
        writer->BeginChunk(MCT_PARTS);
        writer->WriteU16(GetPartCount());
        for (cModelPart* part : m_Parts) {
            writer->BeginChunk(MCT_PART);
            // A missing hook counts as a failure. The chunk is closed either way, so the parts
            // that follow keep their place in the file.
            if (!save || !save(part, writer))
                partsSaved = false;
            writer->EndChunk();
        }
        writer->EndChunk();
    }
    bool dynaSaved = true;
    if (m_pDynaSkel && GetDynaSkeletonHooks().Save) {
        writer->BeginChunk(MCT_DYNASKELETON);
        dynaSaved = GetDynaSkeletonHooks().Save(m_pDynaSkel, writer);
        writer->EndChunk();
        if (!dynaSaved)
            Printf(CH_MESHMAN, "Model %s: the dynamic skeleton did not save\n", GetName());
    }
    // An identity matrix is left out of the file. The comparison is exact, so a single element of
    // 1.0001 in place of 1 is enough to have all sixteen written.
    bool identity = true;
    for (int i = 0; i < 16; i++)
        identity = identity && m_Matrix[i] == kIdentity[i];
    if (!identity) {
        writer->BeginChunk(MCT_MATRIX);
        for (const float element : m_Matrix) {
            uint32_t bits;
            // Copies the bit pattern, so the float is stored exactly and not converted to an
            // integer.
            memcpy(&bits, &element, sizeof bits);
            writer->WriteU32(bits);
        }
        writer->EndChunk();
    }
    if (!m_CustomProps.empty()) {
        writer->BeginChunk(MCT_CUSTOMPROPS);
        writer->WriteU16(uint16_t(m_CustomProps.size()));
        for (const tCustomProp& prop : m_CustomProps) {
            writer->WriteString(prop.m_Key.c_str());
            writer->WriteString(prop.m_Value.c_str());
        }
        writer->EndChunk();
    }
    // The end chunk keeps its length 0.
    writer->BeginChunk(MCT_END);
    if (!partsSaved)
        Printf(CH_MESHMAN, "Model %s: a part did not save\n", GetName());
    if (!skeletonSaved)
        Printf(CH_MESHMAN, "Model %s: the skeleton did not save\n", GetName());
    // Failures are gathered up to here instead of returning early, so one run reports each of them
    // and still writes the end chunk.
    return writer->IsOk() && partsSaved && skeletonSaved && dynaSaved;
    unguard;
}

// Returns false only when Load refuses the header; a file that cannot be opened or is damaged
// raises the model error instead.
bool cModelDef::Precache(const char* name)
{
    guard(cModelDef::Precache);
    char path[MODEL_PATH_SIZE];
    // The path starts as the name itself, so it is usable even without a model manager to rewrite
    // it.
    snprintf(path, sizeof path, "%s", name ? name : "");
    if (g_pModelManager)
        g_pModelManager->ProcessModelPath(name ? name : "", path, sizeof path, const_cast<char*>("QVMF"));
    bool loaded = false;
    {
        // The block ends the reader's life before the skeleton's PostLoad runs.
        cModelFileLoadPak reader(path);
        if (!reader.IsOk()) {
            // The second name is worth printing only when the manager changed the path.
            if (strcmp(path, name ? name : "") != 0)
                Printf(CH_MESHMAN, "File %s aka %s\n", name ? name : "", path);
            error_exit(CH_MESHMAN, "Could not open file %s\n", name ? name : "");
        }
        loaded = Load(&reader);
    }
    if (!loaded)
        return false;
    if (m_pSkeleton)
        m_pSkeleton->PostLoad();
    return true;
    unguard;
}

void cModelDef::Dump()
{
    Printf(CH_MESHMAN, "Model:       %s\n", GetName());
    Printf(CH_MESHMAN, "Clone count: %d\n", int(m_Instances.size()));
    Printf(CH_MESHMAN, "Skin count:  %d\n", int(m_Skins.size()));
}

void cModelDef::RegenMeshRenderers()
{
    for (cModelSkin* skin : m_Skins)
        skin->RegenMeshRenderers();
}

cModel* cModelDef::CreateInstance(int flags)
{
    guard(cModelDef::CreateInstance);
    const cModelReplicator* replicator = nullptr;
    // The flag skips the model's own class. An unknown class name ends at the same fallback, so a
    // misspelt one still gives a plain mesh.
    if (!(flags & CREATE_DEFAULT_CLASS))
        replicator = cModelReplicator::Find(m_InstanceClass.c_str());
    if (!replicator)
        replicator = cModelReplicator::Find("ModelMesh");
    // The leading :: picks the global template; without it the name would mean this method.
    cModelMesh* model = ::CreateInstance<cModelMesh>(replicator);
    if (!model)
        return nullptr;
    // The instance joins the list only after Create succeeds, so a failed one is destroyed
    // directly and not through RemoveInstance.
    if (!model->Create(this, flags)) {
        model->Destroy();
        return nullptr;
    }
    m_Instances.push_back(model);
    m_bUsed = true;
    return model;
    unguard;
}

// Destroys the model even if it is not in the list, so the caller must not use the pointer
// afterwards.
void cModelDef::RemoveInstance(cModel* model)
{
    if (!model)
        return;
    const auto at = std::find(m_Instances.begin(), m_Instances.end(), model);
    if (at != m_Instances.end())
        m_Instances.erase(at);
    model->Destroy();
}

bool cModelDef::HasInstance(const cModel* model) const
{
    return std::find(m_Instances.begin(), m_Instances.end(), model) != m_Instances.end();
}

cModelSkin* cModelDef::GetSkin(const char* name) const
{
    if (!name)
        return nullptr;
    // Names are compared without regard to case, and the first match in the order of adding wins.
    for (cModelSkin* skin : m_Skins)
        if (strcasecmp(skin->GetName(), name) == 0)
            return skin;
    return nullptr;
}

cModelMakeup* cModelDef::GetMakeup(const char* name) const
{
    // The skins are asked in order, so if two of them have a makeup of this name, the earlier
    // skin's is returned.
    for (cModelSkin* skin : m_Skins)
        if (cModelMakeup* makeup = skin->FindMakeup(name))
            return makeup;
    return nullptr;
}

void cModelDef::AddSkin(cModelSkin* skin)
{
    // A skin is listed once at most. The destructor deletes each entry, so a second one for the
    // same skin would delete it twice.
    if (skin && std::find(m_Skins.begin(), m_Skins.end(), skin) == m_Skins.end())
        m_Skins.push_back(skin);
}

void cModelDef::RemoveSkin(cModelSkin* skin)
{
    const auto at = std::find(m_Skins.begin(), m_Skins.end(), skin);
    if (at != m_Skins.end())
        m_Skins.erase(at);
    // Deletes the skin whether or not it was listed; null is harmless here.
    delete skin;
}

cModelAnimPak* cModelDef::GetAnimPak(const char* name) const
{
    if (!name)
        return nullptr;
    // A pak without a name compares as "", so an empty name finds the first unnamed one.
    for (cModelAnimPak* pak : m_AnimPaks)
        if (strcasecmp(pak->GetName(), name) == 0)
            return pak;
    return nullptr;
}

// On success the model takes over the pak and destroys it in its destructor. On false the caller
// keeps it.
bool cModelDef::AddAnimPak(cModelAnimPak* pak)
{
    if (!pak)
        return false;
    if (m_AnimPaks.size() >= MAX_ANIM_PAKS) {
        Printf(CH_MESHMAN, "Animation pak %s refused: model %s holds %u paks already\n", pak->GetName(), GetName(),
               MAX_ANIM_PAKS);
        return false;
    }
    m_AnimPaks.push_back(pak);
    return true;
}

// Takes the pak out of the list without destroying it, so the caller has to see to that. The last
// entry fills the hole, which changes the order: removing the second of A, B, C, D leaves A, D, C.
void cModelDef::RemoveAnimPak(cModelAnimPak* pak)
{
    const auto at = std::find(m_AnimPaks.begin(), m_AnimPaks.end(), pak);
    if (at == m_AnimPaks.end())
        return;
    *at = m_AnimPaks.back();
    m_AnimPaks.pop_back();
}

void cModelDef::SetMeshClass(const char* className)
{
    // Null is stored as an empty name, which Write later turns into "ModelMesh".
    m_InstanceClass = className ? className : "";
}

// scale must not be null. The bone positions are multiplied as they stand: a bone at (1, 2, 3)
// with scale (2, 2, 1) moves to (2, 4, 3).
void cModelDef::SetScale(const tVect3* scale)
{
    m_vScale = *scale;
    if (const auto setScale = cModel::GetPartHooks().SetScale)
        for (cModelPart* part : m_Parts)
            setScale(part, *scale);
    if (!m_pSkeleton)
        return;
    for (uint16_t i = 0; i < m_pSkeleton->GetBoneCount(); i++) {
        cBoneStatic* bone = m_pSkeleton->BoneAt(i);
        if (!bone)
            continue;
        tVect3 pos;
        bone->GetPosRel(&pos);
        pos = tVect3(pos.x * scale->x, pos.y * scale->y, pos.z * scale->z);
        bone->SetPosRel(&pos);
        // The matrix has to be rebuilt from the new position first, because the inverse taken
        // below is made from m_TM.
        bone->MakeTMCurrent();
        float inverse[16];
        MatInverse(inverse, bone->m_TM);
        bone->SetInvInitTM(inverse);
    }
}

// Keys are unique here and compared with regard to case. A null value is stored as empty, which
// GetCustomProp reports as null, though the key stays in the list and is still saved.
void cModelDef::SetCustomProp(const char* key, const char* value)
{
    if (!key)
        return;
    for (tCustomProp& prop : m_CustomProps)
        if (prop.m_Key == key) {
            prop.m_Value = value ? value : "";
            return;
        }
    m_CustomProps.push_back({ key, value ? value : "" });
}

// The pointer leads into the stored string, so it is good only until that property or the list
// changes.
const char* cModelDef::GetCustomProp(const char* key) const
{
    if (!key)
        return nullptr;
    for (const tCustomProp& prop : m_CustomProps)
        if (prop.m_Key == key)
            return prop.m_Value.empty() ? nullptr : prop.m_Value.c_str();
    return nullptr;
}

// Clones into the model's skeleton the bones of other that it lacks by name; bones of the same
// name are left as they are, and other keeps its own.
void cModelDef::AddSkeleton(cBoneSkeleton* other)
{
    if (!other || !m_pSkeleton)
        return;
    bool added = false;
    for (uint16_t i = 0; i < other->GetBoneCount(); i++) {
        cBoneStatic* source = other->BoneAt(i);
        if (!source || m_pSkeleton->GetBone(source->GetName()))
            continue;
        cBoneStatic* clone = source->Clone(m_pSkeleton, true);
        // A clone the skeleton did not take has no owner, so it is destroyed here.
        if (!clone || !m_pSkeleton->AddBone(clone)) {
            if (clone)
                clone->Destroy();
            continue;
        }
        // The parent is looked up by name in the model's skeleton, since source's own parent
        // belongs to other. It is found if it was there before or was cloned earlier in this loop,
        // so parents need to stand before their children.
        if (source->m_pParent)
            if (cBoneStatic* parent = m_pSkeleton->GetBone(source->m_pParent->GetName()))
                parent->AddChild(clone);
        added = true;
    }
    // Built once, after the last bone is linked, starting from bone 0.
    if (cBoneStatic* root = m_pSkeleton->BoneAt(0))
        root->BuildMasks();
    // Parts gather their bones again only if a bone was really added.
    if (added)
        if (const auto gather = cModel::GetPartHooks().GatherBones)
            for (uint16_t i = 0; i < GetPartCount(); i++)
                gather(m_Parts[i], this, uint8_t(i));
}

void cModelDef::GenerateAnimBounds(cModel* instance)
{
    if ((m_wFlags & FLAG_BOUNDS_MADE) || !instance)
        return;
    // Set before the work, so the bounds are made once per model, from the first instance given.
    // Later calls return at once, whatever instance they bring.
    m_wFlags |= FLAG_BOUNDS_MADE;
    if (const auto generate = cModel::GetPartHooks().GenerateAnimBounds)
        for (int i = 0; i < instance->GetPartCount(); i++)
            if (cModelPart* part = instance->GetPart(i))
                generate(part);
}

cModelPart* cModelDef::FindPart(const char* name) const
{
    const auto getName = cModel::GetPartHooks().GetName;
    if (!name || !getName)
        return nullptr;
    // The hook may return null for a part without a name, which is passed over. Case matters here,
    // unlike for skins and paks.
    for (cModelPart* part : m_Parts)
        if (const char* partName = getName(part); partName && strcmp(partName, name) == 0)
            return part;
    return nullptr;
}

cDynaSkeleton* cModelDef::CreateDynaSkel(const cModelReplicator* type)
{
    guard(cModelDef::CreateDynaSkel);
    // An existing dynamic skeleton is returned even if it is of another type than the one asked
    // for.
    if (m_pDynaSkel)
        return m_pDynaSkel;
    if (!type || !type->IsKindOf("DynaSkeletonBase")) {
        Printf(CH_MESHMAN, "Model %s: no dynamic skeleton class %s\n", GetName(), type ? type->GetName() : "");
        return nullptr;
    }
    m_pDynaSkel = static_cast<cDynaSkeleton*>(type->CreateInstance());
    return m_pDynaSkel;
    unguard;
}

cModelPart* cModelDef::CreateModelPart(const char* className)
{
    const cModelReplicator* replicator = cModelReplicator::Find(className ? className : "");
    // Unlike LoadParts, an unknown class does not fall back to ModelPart: the caller gets null and
    // a message.
    if (!replicator || !replicator->IsKindOf("ModelPart")) {
        Printf(CH_MESHMAN, "Model %s: no part class %s\n", GetName(), className ? className : "");
        return nullptr;
    }
    auto* part = static_cast<cModelPart*>(replicator->CreateInstance());
    if (!part)
        return nullptr;
    // The model owns the part from here on; the returned pointer is for use only.
    AddPart(part);
    return part;
}

void cModelDef::AddPart(cModelPart* part)
{
    // Null is kept out, so the loops over m_Parts can hand their entries to the hooks without a
    // test.
    if (part)
        m_Parts.push_back(part);
}
