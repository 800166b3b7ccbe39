/*
 * Finds, loads, hands out and frees models, with the cached definitions in m_ModelDefs and the
 * skins and instances in the lists of their definition. A request looks in the cache first and
 * only then fills a new object from a file, a pack part or an archive. Removal runs the other way:
 * RemoveModel takes the instance out, Remove decides whether its skin or definition can go too,
 * and RemoveModelDef frees a definition after emptying it. BeginPrecache and EndPrecache enclose a
 * cycle at whose end the definitions that report themselves unused are dropped.
 */
#include "engine/model/ModelManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/shader/ShaderManager.h"

cModelManager* g_pModelManager = nullptr;
int32_t rDrawTotalAABB = 0;
int32_t rDrawSkel = 0;
int32_t rDrawModel = 1;
int32_t rDrawBound = 0;
int32_t rDrawAxis = 0;
float rLodLevel = 0.0f;
float rShadowLod = 1.0f;

namespace {

// Made after the stream data, pipelines, shaders, textures and the light engine; released first.
constexpr tRenderManager kModelManagerLife = RenderManagerOf<cModelManager, &g_pModelManager>(40);
// The comma expression makes the registration run as part of static initialisation; the bool
// exists only to carry it.
[[maybe_unused]] const bool s_bRegistered = (RegisterRenderManager(&kModelManagerLife), true);

// Makes the models whose names begin with '~'; while it is null such names are treated like any
// other.
cModelManager::tBrushModelSource s_pfnBrushModels = nullptr;

bool HasSlash(const char* name)
{
    return strchr(name, '/') || strchr(name, '\\');
}

// The shader load bracket of the shader manager, when there is one.
class cShaderLoadBracket
{
public:
    cShaderLoadBracket()
    {
        if (g_pShaderManager)
            g_pShaderManager->BeginShadersLoad();
    }
    // As a destructor this closes the bracket on every way out, early returns and raised errors
    // included.
    ~cShaderLoadBracket()
    {
        if (g_pShaderManager)
            g_pShaderManager->EndShadersLoad();
    }
    cShaderLoadBracket(const cShaderLoadBracket&) = delete;
    cShaderLoadBracket& operator=(const cShaderLoadBracket&) = delete;
};

// The file title of a path (no folder, no extension) with ".ap", in upper case.
void AnimPakName(const char* path, char* out, size_t size)
{
    const char* title = path;
    // Each separator moves the title to the character after it, so the last one wins:
    // "models/hero/Walk.fast.x" gives the title "Walk.fast.x". The cut below is at the last dot,
    // and the result is "WALK.FAST.AP".
    for (const char* c = path; *c; c++)
        if (*c == '/' || *c == '\\' || *c == ':')
            title = c + 1;
    size_t n = strlen(title);
    if (const char* dot = strrchr(title, '.'))
        n = size_t(dot - title);
    snprintf(out, size, "%.*s.ap", int(n), title);
    for (char* c = out; *c; c++)
        if (*c >= 'a' && *c <= 'z')
            *c = char(*c - 'a' + 'A');
}

} // namespace

cModelManager::cModelManager() : m_ModelDefs(512, 256) {}

cModelManager::~cModelManager()
{
    SetVisibleStaticModelCount(0);
    // Static models and the cache go before the loop below, which takes what ClearCache leaves:
    // the definitions flagged FLAG_KEEP.
    DeleteStaticModels();
    ClearCache();
    // The kept definitions go with the manager: nothing else holds them.
    while (m_ModelDefs.GetCount() > 0)
        RemoveModelDef(GetModelDef(m_ModelDefs.GetCount() - 1));
}

cModelDef* cModelManager::NewModelDef()
{
    return new cModelDef;
}

cModelSkin* cModelManager::NewModelSkin(cModelDef* def)
{
    return new cModelSkin(def);
}

void cModelManager::SetBrushModelSource(tBrushModelSource source)
{
    s_pfnBrushModels = source;
}

// Three kinds of name are served in turn: '~' names by the brush source, model files by an
// instance of their definition, and the rest as a skin path with a make-up name. A null return
// means nothing was made for the caller.
cModel* cModelManager::GetModel(const char* name, int flags)
{
    guard(cModelManager::GetModel);
    if (!name || !*name)
        return nullptr;
    // The source gets the name without its '~', but the model is then named with it. If the source
    // has no such model, the name goes on to the file cases below.
    if (name[0] == '~' && s_pfnBrushModels)
        if (cModel* brush = s_pfnBrushModels(name + 1)) {
            brush->SetName(name);
            return brush;
        }
    if (!HasSlash(name))
        return nullptr;
    // A name that is itself a model file carries no skin or make-up, so the instance is returned
    // without a SetSkin.
    if (GetModelFileType(name) == ModelSignature("QVMF")) {
        cModelDef* def = PrecacheModel(name);
        if (!def) {
            Printf(CH_MESHMAN, "WARNING: Model %s not found!\n", name);
            return nullptr;
        }
        cModel* model = def->CreateInstance(flags);
        if (model)
            model->SetName(name);
        return model;
    }
    char skinPath[MODEL_PATH_SIZE], makeupName[MODEL_PATH_SIZE];
    if (!SplitModelName(name, skinPath, sizeof skinPath, makeupName, sizeof makeupName))
        return nullptr;
    cModelSkin* skin = PrecacheSkin(skinPath);
    if (!skin) {
        Printf(CH_MESHMAN, "WARNING: Skin %s not found!\n", skinPath);
        return nullptr;
    }
    // Tested before an instance exists, so a wrong make-up name costs no creation and removal.
    if (!skin->GetMakeup(makeupName)) {
        Printf(CH_MESHMAN, "WARNING: Makeup %s not found in skin file %s!\n", makeupName, skinPath);
        return nullptr;
    }
    if (!skin->m_pDef)
        return nullptr;

    // The copy flag holds for this call only, and an error from the instance
    // neither leaves it set nor leaves the instance behind.
    struct tCallScope
    {
        cModelManager* m_pManager;
        cModelSkin* m_pSkin;
        uint32_t m_dwFlags;
        cModel* m_pModel = nullptr;
        ~tCallScope()
        {
            m_pSkin->m_dwFlags = m_dwFlags;
            // Release is 0 here: only the unfinished instance goes, while the skin and definition
            // just precached stay in the cache.
            if (m_pModel)
                m_pManager->RemoveModel(&m_pModel, 0);
        }
    } scope = { this, skin, skin->m_dwFlags };
    // The flag is set on the cached skin, which other models may share, and so the old flag word
    // is kept in scope first.
    if (flags & MODEL_PRIVATE_SKIN)
        skin->m_dwFlags |= cModelSkin::FLAG_PRIVATE_COPY;
    scope.m_pModel = skin->m_pDef->CreateInstance(flags);
    if (!scope.m_pModel || !scope.m_pModel->SetSkin(name, flags))
        return nullptr;
    cModel* model = scope.m_pModel;
    // Takes the model out of the guard; otherwise the scope's end would remove the model being
    // returned.
    scope.m_pModel = nullptr;
    model->SetName(name);
    return model;
    unguard;
}

// Clears the caller's pointer and destroys the instance. With release set, it then offers the
// skin, and the skin of the first-person model, to Remove, which frees them only if nothing else
// needs them.
void cModelManager::RemoveModel(cModel** pointer, int release)
{
    guard(cModelManager::RemoveModel);
    if (!pointer || !*pointer)
        return;
    cModel* model = *pointer;
    *pointer = nullptr;
    model->UnlinkFromParent();
    if (model->GetModelType() != cModel::MODEL_MESH) {
        // An instance of another kind that a definition made leaves its list too.
        if (model->m_pDef && model->m_pDef->HasInstance(model))
            model->m_pDef->RemoveInstance(model);
        else
            model->Destroy();
        return;
    }
    cModelSkin* skin = model->m_pSkin;
    // A skin with a source is a copy; the decisions below concern the source.
    if (skin && skin->m_pSource)
        skin = skin->m_pSource;
    cModelDef* def = skin && skin->m_pDef ? skin->m_pDef : model->m_pDef;
    cModelSkin* first = nullptr;
    // Must be read before the instance is destroyed, because the first-person model is reached
    // through it.
    if (release)
        if (cModel* firstModel = model->Get1stPersonModel())
            first = firstModel->m_pSkin;
    const bool firstOfDef = first && first->m_pDef == def;
    if (def)
        def->RemoveInstance(model);
    else
        model->Destroy();
    if (!release)
        return;
    // With both skins in one definition, the first call must not drop the definition: it may have
    // no instances left, and freeing it would free the other skin before the second call reads it.
    // Only the last call may drop it.
    if (firstOfDef) {
        if (first != skin)
            Remove(first, false);
        Remove(skin, true);
    } else {
        if (first)
            Remove(first, true);
        if (skin != first)
            Remove(skin, true);
    }
    unguard;
}

// Compares against the instance lists of the cached definitions and does not read through the
// pointer here. A model that no cached definition lists counts as not valid.
bool cModelManager::IsModelValid(const cModel* model) const
{
    if (!model)
        return false;
    for (int i = 0; i < m_ModelDefs.GetCount(); i++)
        if (GetModelDef(i)->HasInstance(model))
            return true;
    return false;
}

// Brings in all that a later GetModel of this name needs: the skin, its make-up, the animation
// paks named with it and the first-person skin. A false return leaves in the cache whatever was
// loaded up to then.
bool cModelManager::Precache(const char* name)
{
    guard(cModelManager::Precache);
    if (!name || !*name || !HasSlash(name))
        return false;
    if (name[0] == '~')
        return true;
    char skinPath[MODEL_PATH_SIZE], makeupName[MODEL_PATH_SIZE];
    if (!SplitModelName(name, skinPath, sizeof skinPath, makeupName, sizeof makeupName))
        return false;
    cModelSkin* skin = PrecacheSkin(skinPath);
    if (!skin || !skin->PrecacheMakeup(makeupName))
        return false;
    cModelDef* def = skin->m_pDef;
    char pak[MODEL_PATH_SIZE];
    // Asks for pak 0, 1, 2 and so on until the name has no more; without any, the loop body never
    // runs.
    for (int i = 0; SplitModelAnimPak(name, i, pak, sizeof pak); i++) {
        if (!def)
            return false;
        if (def->GetAnimPak(pak))
            continue;
        char candidates[3][MODEL_PATH_SIZE];
        // The pak is tried relative to the skin, then relative to the definition, then under the
        // name as given. The first that exists and opens is used, so a pak beside the skin hides
        // one beside the definition.
        GetAbsoluteModelPath(candidates[0], sizeof candidates[0], skinPath, pak);
        GetAbsoluteModelPath(candidates[1], sizeof candidates[1], def->GetName(), pak);
        snprintf(candidates[2], sizeof candidates[2], "%s", pak);
        cModelFileLoadPak reader;
        for (const char* candidate : { candidates[0], candidates[1], candidates[2] })
            if (*candidate && g_pFileManager && g_pFileManager->FileExists(candidate) && reader.Open(candidate))
                break;
        // A named pak that is in none of the three places raises an error instead of returning
        // false.
        if (!reader.IsOk())
            error_exit(CH_MESHMAN, "Could not precache animation pak: %s\n", pak);
        cModelAnimPak* animPak = CreateInstanceByName<cModelAnimPak>("ModelAnimPak");
        if (!animPak)
            return false;
        animPak->SetName(pak);
        // The definition gets the pak before it is read, so an error raised while loading does not
        // leave the pak without a holder.
        def->AddAnimPak(animPak);
        animPak->Load(&reader);
    }
    // The first-person skin is wanted with the same make-up name, so a skin file without that
    // make-up makes the whole call fail.
    if (!skin->m_FirstPersonSkin.empty() && !(m_wLoadFlags & LOAD_NO_FIRST_PERSON)) {
        char first[MODEL_PATH_SIZE];
        snprintf(first, sizeof first, "%s", skin->m_FirstPersonSkin.c_str());
        if (!NormalizeModelPath(first, sizeof first))
            return false;
        cModelSkin* firstSkin = PrecacheSkin(first);
        return firstSkin && firstSkin->PrecacheMakeup(makeupName);
    }
    return true;
    unguard;
}

// Returns the cached definition or loads a new one. MarkUsed is called on a cache hit and after a
// load, to tell the current precache cycle that the definition is needed.
cModelDef* cModelManager::PrecacheModel(const char* name)
{
    guard(cModelManager::PrecacheModel);
    int position = 0;
    if (cModelDef* cached = SearchModelDef(name, &position)) {
        cached->MarkUsed();
        return cached;
    }
    cModelDef* def = NewModelDef();
    def->SetName(name);
    // Searched again under the name as the definition stores it, which can differ from the one
    // given. If that form is cached, the new object is surplus and is deleted.
    if (cModelDef* cached = SearchModelDef(def->GetName(), &position)) {
        tassert(SearchModelDef(def->GetName(), &position) == NULL);
        delete def;
        return cached;
    }
    AddModelDef(def, position);
    if (!def->Precache(name)) {
        // The definition is already in the list, so it must leave through RemoveModelDef; a plain
        // delete would keep a dead pointer there.
        RemoveModelDef(def);
        return nullptr;
    }
    def->MarkUsed();
    return def;
    unguard;
}

cModelSkin* cModelManager::PrecacheSkin(const char* name)
{
    guard(cModelManager::PrecacheSkin);
    int position = -1;
    if (cModelSkin* cached = SearchSkin(name, &position)) {
        if (cached->m_pDef)
            cached->m_pDef->MarkUsed();
        return cached;
    }
    // Opened only after the cache has missed, and closed on each return or error below.
    const cShaderLoadBracket bracket;
    cModelSkin* skin = NewModelSkin(nullptr);
    skin->SetName(name);
    // The stored form of the name may be cached although the given form was not, so the lookup is
    // repeated before loading.
    if (cModelSkin* cached = SearchSkin(skin->GetName(), &position)) {
        tassert(SearchSkin(skin->GetName(), &position) == NULL);
        delete skin;
        return cached;
    }
    AddSkin(skin, position);
    bool loaded = false;
    try {
        loaded = skin->Precache(name);
    } catch (...) {
        // Frees the skin only if it has not reached a definition; one that has is left in that
        // definition's hands.
        DropLooseSkin(skin);
        throw;
    }
    if (!loaded || !skin->m_pDef) {
        // A skin that did not reach a definition belongs to nothing that would free it.
        if (skin->m_pDef)
            RemoveSkin(skin);
        else
            DropLooseSkin(skin);
        return nullptr;
    }
    skin->m_pDef->MarkUsed();
    return skin;
    unguard;
}

// Deletes a skin that no definition holds and leaves any other alone, so callers may use it
// without knowing how far loading got.
void cModelManager::DropLooseSkin(cModelSkin* skin)
{
    if (!skin->m_pDef)
        delete skin;
}

// Makes a skin from an already open file. A skin cached under the same stored name is returned as
// it is, and the file is then not read.
cModelSkin* cModelManager::PrecacheSkin(const char* name, cFile* file)
{
    guard(cModelManager::PrecacheSkin);
    cModelSkin* skin = NewModelSkin(nullptr);
    skin->SetName(name);
    int position = -1;
    if (cModelSkin* cached = SearchSkin(skin->GetName(), &position)) {
        delete skin;
        return cached;
    }
    AddSkin(skin, position);
    const cShaderLoadBracket bracket;
    cModelFileLoadPak reader(file);
    reader.SetFileName(skin->GetName());
    try {
        // A part with no file behind it makes no skin.
        if (reader.IsOk())
            skin->Load(&reader, false);
    } catch (...) {
        DropLooseSkin(skin);
        throw;
    }
    // A part that did not make a skin of a definition gives none.
    if (!skin->m_pDef) {
        DropLooseSkin(skin);
        return nullptr;
    }
    return skin;
    unguard;
}

// Makes a definition from an already open file, unless one of that name is cached. A definition
// whose load fails is reported but stays in the cache.
void cModelManager::PrecacheModel(const char* name, cFile* file)
{
    guard(cModelManager::PrecacheModel);
    cModelDef* def = NewModelDef();
    def->SetName(name);
    int position = 0;
    if (SearchModelDef(def->GetName(), &position)) {
        delete def;
        return;
    }
    AddModelDef(def, position);
    cModelFileLoadPak reader(file);
    reader.SetFileName(def->GetName());
    // A part with no file behind it stays an empty definition.
    if (reader.IsOk() && !def->Load(&reader))
        Printf(CH_MESHMAN, "Model %s not loaded from its pack\n", def->GetName());
    if (def->m_pSkeleton)
        def->m_pSkeleton->PostLoad();
    unguard;
}

// Adds a pak read from an open file to the skin's definition. Its name is built from the path's
// title alone, so two paths with the same title in different folders count as one pak and the
// second is ignored.
void cModelManager::PrecacheAnimPak(cModelSkin* skin, const char* path, cFile* file)
{
    guard(cModelManager::PrecacheAnimPak);
    if (!skin || !path || !*path || !skin->m_pDef)
        return;
    char name[MODEL_PATH_SIZE];
    AnimPakName(path, name, sizeof name);
    cModelDef* def = skin->m_pDef;
    if (def->GetAnimPak(name))
        return;
    cModelAnimPak* pak = CreateInstanceByName<cModelAnimPak>("ModelAnimPak");
    if (!pak)
        return;
    pak->SetName(name);
    def->AddAnimPak(pak);
    cModelFileLoadPak reader(file);
    reader.SetFileName(name);
    // A part with no file behind it stays an empty pak.
    if (reader.IsOk())
        pak->Load(&reader);
    unguard;
}

// Reads a header and then a run of records, each a signature, a name and a body. A file that
// cannot be opened raises an error.
bool cModelManager::PrecacheArchive(const char* fileName)
{
    guard(cModelManager::PrecacheArchive);
    cModelFileLoadPak reader(fileName);
    if (!reader.IsOk())
        error_exit(CH_MESHMAN, "Could not open file %s\n", fileName ? fileName : "");
    reader.CheckHeader(ModelSignature("QVMA"), 0x0100, fileName, "model archive");
    std::vector<cBoneSkeleton*> skeletons;
    // A signature takes 4 bytes, so a shorter rest ends the loop instead of being read as a
    // record.
    while (!reader.IsEOF() && reader.GetRemaining() >= 4) {
        const uint32_t signature = reader.ReadU32();
        char name[256];
        int position = -1;
        if (signature == ModelSignature("QVSF")) {
            reader.ReadStaticString(name);
            cModelSkin* skin = NewModelSkin(nullptr);
            skin->SetName(name);
            tassert(SearchSkin(skin->GetName(), &position) == NULL);
            AddSkin(skin, position);
            try {
                skin->Load(&reader, false);
            } catch (...) {
                DropLooseSkin(skin);
                throw;
            }
            // A skin that found no definition is dropped and the archive goes on. For the others
            // the skeleton is only collected here, to be finished after the loop.
            if (!skin->m_pDef)
                DropLooseSkin(skin);
            else if (skin->m_pSkeletonSizes)
                skeletons.push_back(skin->m_pSkeletonSizes);
        } else if (signature == ModelSignature("QVMF")) {
            reader.ReadStaticString(name);
            cModelDef* def = NewModelDef();
            def->SetName(name);
            tassert(SearchModelDef(def->GetName(), &position) == NULL);
            AddModelDef(def, position);
            def->Load(&reader);
            if (def->m_pSkeleton)
                skeletons.push_back(def->m_pSkeleton);
        } else {
            // The length of an unknown record is not known, so reading cannot skip it. What came
            // before is kept and the call still returns true.
            break;
        }
    }
    // References between bones resolve once everything of the archive is in.
    for (cBoneSkeleton* skeleton : skeletons)
        skeleton->PostLoad();
    return true;
    unguard;
}

void cModelManager::BeginPrecache()
{
    if (!(m_wState & STATE_PRECACHE))
        return;
    for (int i = 0; i < m_ModelDefs.GetCount(); i++)
        GetModelDef(i)->BeginPrecache();
}

// Definitions whose own EndPrecache answers true are removed together with their skins and
// instances. Without STATE_PRECACHE neither this nor BeginPrecache does anything.
void cModelManager::EndPrecache()
{
    guard(cModelManager::EndPrecache);
    if (!(m_wState & STATE_PRECACHE))
        return;
    Printf(CH_MESHMAN, "EndPrecache.\n");
    // A removal moves the next definition into the place examined.
    for (int i = 0; i < m_ModelDefs.GetCount();) {
        cModelDef* def = GetModelDef(i);
        if (def->EndPrecache())
            RemoveModelDef(def);
        else
            i++;
    }
    unguard;
}

void cModelManager::ClearCache()
{
    guard(cModelManager::ClearCache);
    m_wState |= STATE_CLEARING;
    for (int i = 0; i < m_ModelDefs.GetCount();) {
        cModelDef* def = GetModelDef(i);
        // A kept definition is stepped over; after a removal the index stays, since the next
        // definition has moved into its place.
        if (def->m_wFlags & cModelDef::FLAG_KEEP)
            i++;
        else
            RemoveModelDef(def);
    }
    m_wState &= ~STATE_CLEARING;
    unguard;
}

// Frees a skin that has fallen out of use. If the definition has no instances at all, dropDef
// decides: true frees the whole definition, false leaves definition and skin as they are.
void cModelManager::Remove(cModelSkin* skin, bool dropDef)
{
    guard(cModelManager::Remove);
    if (!skin || !skin->m_pDef)
        return;
    cModelDef* def = skin->m_pDef;
    if (def->m_Instances.empty()) {
        int position = 0;
        // Only a definition that the cache really holds under its name is removed.
        if (dropDef && SearchModelDef(def->GetName(), &position) == def)
            RemoveModelDef(def);
        return;
    }
    bool used = false;
    // An instance uses the skin either directly or through a copy whose m_pSource is this skin.
    for (const cModel* instance : def->m_Instances)
        if (instance->m_pSkin && (instance->m_pSkin == skin || instance->m_pSkin->m_pSource == skin))
            used = true;
    // A source skin stays while the definition still holds a copy of it, as the copy's m_pSource
    // would otherwise point at freed memory.
    if (!skin->m_pSource)
        for (const cModelSkin* other : def->m_Skins)
            if (other->m_pSource == skin)
                return;
    if (!used)
        RemoveSkin(skin);
    unguard;
}

cModelDef* cModelManager::FindModelDef(const char* name) const
{
    int position = 0;
    return SearchModelDef(name, &position);
}

cModelSkin* cModelManager::FindModelSkin(const char* name) const
{
    for (int i = 0; i < m_ModelDefs.GetCount(); i++)
        if (cModelSkin* skin = GetModelDef(i)->GetSkin(name))
            return skin;
    return nullptr;
}

// Compares names exactly, case included. On a miss, position is set to the count, the place where
// AddModelDef then appends: with 3 definitions it is 3.
cModelDef* cModelManager::SearchModelDef(const char* name, int* position) const
{
    const int count = m_ModelDefs.GetCount();
    *position = count;
    if (!name)
        return nullptr;
    for (int i = 0; i < count; i++)
        if (strcmp(GetModelDef(i)->GetName(), name) == 0) {
            *position = i;
            return GetModelDef(i);
        }
    return nullptr;
}

cModelSkin* cModelManager::SearchSkin(const char* name, int* position) const
{
    *position = -1;
    // Skins lie in the lists of their definitions, so there is no single slot to report and
    // position stays -1.
    return name ? FindModelSkin(name) : nullptr;
}

void cModelManager::AddModelDef(cModelDef* def, int position)
{
    m_ModelDefs.InsertAt(position, def);
}

// Empties the definition, takes it out of the list and deletes it; the pointer is dead for the
// caller afterwards.
void cModelManager::RemoveModelDef(cModelDef* def)
{
    guard(cModelManager::RemoveModelDef);
    if (!def)
        return;
    int position = 0;
    // Position is of use only if the name leads to this very definition. If another of the same
    // name is found first, the list is searched by pointer below.
    const bool cached = SearchModelDef(def->GetName(), &position) == def;
    tassert(SearchModelDef(def->GetName(), &position) == def);
    // Instances go before the skins they may still refer to. Both loops count on the call to
    // shorten the list each time.
    while (!def->m_Instances.empty())
        def->RemoveInstance(def->m_Instances.back());
    while (!def->m_Skins.empty())
        def->RemoveSkin(def->m_Skins.back());
    if (cached)
        m_ModelDefs.Remove(position);
    else
        for (int i = 0; i < m_ModelDefs.GetCount(); i++)
            if (GetModelDef(i) == def) {
                m_ModelDefs.Remove(i);
                break;
            }
    delete def;
    unguard;
}

// A skin in a definition must leave through it, so that the definition's list keeps no pointer to
// a deleted skin.
void cModelManager::RemoveSkin(cModelSkin* skin)
{
    if (!skin)
        return;
    if (skin->m_pDef)
        skin->m_pDef->RemoveSkin(skin);
    else
        delete skin;
}

void cModelManager::Dump()
{
    Printf(CH_MESHMAN, "Dump:\n");
    Printf(CH_MESHMAN, "Model defs: %d\n", m_ModelDefs.GetCount());
    for (int i = 0; i < m_ModelDefs.GetCount(); i++)
        GetModelDef(i)->Dump();
    Printf(CH_MESHMAN, "Dump done.\n");
}

void cModelManager::RegenMeshRenderers()
{
    for (int i = 0; i < m_ModelDefs.GetCount(); i++)
        GetModelDef(i)->RegenMeshRenderers();
}

// The hook, when set, has full charge of the output. Otherwise the path is copied, cut to outSize,
// with null giving an empty string.
void cModelManager::ProcessModelPath(const char* path, char* out, size_t outSize, void* extra) const
{
    if (m_pfnPathHook)
        m_pfnPathHook(path, out, outSize, extra);
    else if (outSize)
        snprintf(out, outSize, "%s", path ? path : "");
}

// Makes a separate model showing only the meshes that hang on one bone. The first call for a bone
// adds a skin with just those meshes to the definition; later calls find that skin by name and
// only make a new model.
cModel* cModelManager::CreateModelFromMesh(cModel* instance, int boneIndex)
{
    guard(cModelManager::CreateModelFromMesh);
    if (!instance || !instance->m_pSkin || !instance->m_pDef)
        return nullptr;
    cModelSkin* source = instance->m_pSkin;
    cModelDef* def = instance->m_pDef;
    char name[MODEL_PATH_SIZE];
    snprintf(name, sizeof name, "%s_Mesh%d", source->GetName(), boneIndex);
    // Skins are stored normalised: the piece's skin is looked up under that form, or every call would add one.
    cModelSkin* piece = NewModelSkin(def);
    piece->SetName(name);
    if (!def->GetSkin(piece->GetName())) {
        // Only the meshes of level 0 are looked at, so the piece has a single level of detail.
        cModelLOD* lod0 = source->GetLOD(0);
        cModelLOD* lod = lod0 ? CreateInstanceLike<cModelLOD>(lod0) : nullptr;
        if (lod)
            for (cMesh* mesh : lod0->Meshes())
                if (mesh && mesh->GetFirstBone() == boneIndex) {
                    // AddMesh takes over a reference, and the source level keeps its own, so the
                    // shared mesh needs one more.
                    mesh->AddRef();
                    lod->AddMesh(mesh);
                }
        // No mesh on this bone means no piece: the level and the skin made for it are freed and
        // the definition stays unchanged.
        if (!lod || lod->GetMeshCount() == 0) {
            if (lod)
                lod->Destroy();
            delete piece;
            return nullptr;
        }
        piece->CreateLOD(lod);
        // Make-ups are shared with the source skin; a reference is added only for those the piece
        // accepted.
        for (cModelMakeup* makeup : source->m_Makeups)
            if (piece->AddMakeup(makeup))
                makeup->AddRef();
        def->AddSkin(piece);
    } else {
        delete piece;
    }
    cModel* model = GetModel(instance->GetName(), 0);
    if (!model)
        return nullptr;
    char skinName[MODEL_PATH_SIZE * 2];
    // Appends the make-up's name after '$', so that bone 3 of skin S with make-up M gives
    // "S_Mesh3$M". Without a make-up the part after '$' is empty.
    snprintf(skinName, sizeof skinName, "%s_Mesh%d%c%s", source->GetName(), boneIndex, '$',
             instance->m_pMakeup ? instance->m_pMakeup->GetName() : "");
    model->SetSkin(skinName, 0);
    if (cBoneSkeleton* skeleton = model->m_pSkeleton)
        for (int i = 0; i < skeleton->GetBoneCount(); i++) {
            cBoneStatic* bone = skeleton->BoneAt(i);
            // Position and rotation are zeroed for each bone, but the box is emptied only for the
            // others, so the chosen bone keeps its own.
            bone->SetPosRel(&g_vZero);
            bone->SetRotRelAngles(&g_vZero);
            if (i != boneIndex) {
                const tAABB none(0, 0, 0, 0, 0, 0);
                bone->SetInitBound_AABB(&none);
            }
        }
    return model;
    unguard;
}
