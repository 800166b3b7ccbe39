/*
 * Reads, holds and writes lists of animations, reaching what an animation can do through the hook
 * table s_Hooks, whose entries are tested for null before use. Load walks the chunks and leaves
 * the list chunk to ReadLists, which makes each animation from its type id and passes it to
 * AddAnim. Write sends the same layout back, and Save runs it for a named file. While list records
 * are read or written the pak is the current data owner, so hooks can resolve and save pool data;
 * the pool therefore has to be loaded before the lists.
 */
#include "engine/model/ModelAnimPak.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelFile.h"

// Ties the class name to CreateModel, so a pak can be made through its replicator as well.
cModelReplicator cModelAnimPak::s_Replicator("ModelAnimPak", cModelAnimPak::CreateModel, nullptr);

namespace {

tPakAnimHooks s_Hooks;

// Keeps the pak the current owner of model data for one chunk, also when a record throws.
struct tCurrentPak
{
    explicit tCurrentPak(cModelAnimPak* pak) { SetCurrentAnimPak(pak); }
    // Leaves no owner at all rather than putting back an earlier one, so a scope opened inside
    // another ends the outer one's ownership too.
    ~tCurrentPak() { ResetCurrentDataPool(); }
    tCurrentPak(const tCurrentPak&) = delete;
    tCurrentPak& operator=(const tCurrentPak&) = delete;
};

// An animation being read, destroyed unless a list takes it.
struct tHeldAnim
{
    cModelAnim* m_pAnim;
    ~tHeldAnim()
    {
        // Runs after a thrown error and after a refused AddAnim; once Release was called the
        // pointer is null and nothing is destroyed.
        if (m_pAnim && s_Hooks.Destroy)
            s_Hooks.Destroy(m_pAnim);
    }
    cModelAnim* Release()
    {
        cModelAnim* anim = m_pAnim;
        m_pAnim = nullptr;
        return anim;
    }
};

// Frees the old text before it copies the new one, so text must not point into *slot. Null and ""
// both leave the slot null, which is how the destructor frees its strings.
void StoreText(char** slot, const char* text)
{
    if (*slot) {
        cDebugSystem::SafeFree(*slot);
        *slot = nullptr;
    }
    if (text && *text)
        *slot = sstrdup(text);
}

} // namespace

void* cModelAnimPak::CreateModel()
{
    cModelAnimPak* pak = new cModelAnimPak;
    NewHelper(pak);
    return pak;
}

void cModelAnimPak::SetAnimHooks(const tPakAnimHooks* hooks)
{
    // The table is copied, so the caller's struct may go away afterwards. Null puts the default
    // entries back, all of them null.
    s_Hooks = hooks ? *hooks : tPakAnimHooks();
}

const tPakAnimHooks& cModelAnimPak::GetAnimHooks()
{
    return s_Hooks;
}

cModelAnimPak::~cModelAnimPak()
{
    StoreText(&m_pName, nullptr);
    StoreText(&m_p1stPersonFile, nullptr);
    // Last first: an animation shares the controls of a base that stands before it.
    for (int l = 0; l < m_Lists.GetCount(); l++) {
        tAnimList* list = m_Lists[l];
        for (int i = list->GetCount() - 1; i >= 0; i--) {
            cModelAnim*& anim = *list->GetAt(i);
            if (anim && s_Hooks.Destroy)
                s_Hooks.Destroy(anim);
            anim = nullptr;
        }
        delete list;
    }
    m_Lists.Reset();
}

void cModelAnimPak::Destroy()
{
    // Matches the NewHelper call in CreateModel and gets the pointer while the object still
    // exists.
    DeleteHelper(this);
    delete this;
}

void cModelAnimPak::SetName(const char* name)
{
    StoreText(&m_pName, name);
}

void cModelAnimPak::Set1stPersonFile(const char* name)
{
    StoreText(&m_p1stPersonFile, name);
}

bool cModelAnimPak::AddAnim(uint16_t listIndex, cModelAnim* anim)
{
    if (listIndex >= MAX_LISTS) {
        Printf(CH_MESHMAN, "Animation pak %s: no animation list %u, a pak holds lists 0 to %u\n", GetName(),
               unsigned(listIndex), unsigned(MAX_LISTS - 1));
        return false;
    }
    if (!anim)
        return false;
    // Both refusals above come first, so a rejected call makes no lists. On an empty pak, index 2
    // makes lists 0, 1 and 2, the first two empty.
    while (GetListCount() <= listIndex)
        m_Lists.Push(new tAnimList(16, 16));
    tAnimList* list = m_Lists[listIndex];
    // The file counts a list's animations in 16 bits.
    if (list->GetCount() >= NO_INDEX) {
        Printf(CH_MESHMAN, "Animation pak %s: animation list %u holds %u animations already\n", GetName(),
               unsigned(listIndex), unsigned(NO_INDEX));
        return false;
    }
    // A list filled here holds at most 65535 animations, so its last position is 0xFFFE and cannot
    // be mistaken for NO_INDEX.
    list->Add(anim);
    return true;
}

uint16_t cModelAnimPak::GetAnimIndex(uint16_t listIndex, const cModelAnim* anim) const
{
    if (listIndex >= GetListCount())
        return NO_INDEX;
    const tAnimList* list = m_Lists[listIndex];
    // Compares addresses; the first match wins if the same animation was added twice.
    for (int i = 0; i < list->GetCount(); i++)
        if (*list->GetAt(i) == anim)
            return uint16_t(i);
    return NO_INDEX;
}

uint16_t cModelAnimPak::GetAnimCount(uint16_t listIndex) const
{
    return listIndex < GetListCount() ? uint16_t(m_Lists[listIndex]->GetCount()) : 0;
}

cModelAnim* cModelAnimPak::GetAnim(uint16_t listIndex, uint16_t index) const
{
    // GetAnimCount gives 0 for a list that does not exist, so this one comparison covers a bad
    // list as well as a bad position.
    return index < GetAnimCount(listIndex) ? *m_Lists[listIndex]->GetAt(index) : nullptr;
}

bool cModelAnimPak::Load(cModelFileLoad* reader)
{
    guard(cModelAnimPak::Load);
    if (!reader->CheckHeader(SIGNATURE, VERSION, GetName(), "animation pak"))
        return false;
    reader->ReadString(&m_p1stPersonFile);
    for (;;) {
        // No bytes left for the next chunk's header counts as an end before the end chunk.
        const uint16_t id = reader->IsEOF() ? 0 : reader->BeginChunk();
        // The end chunk may be the last thing in the file, so having no bytes left is an error
        // only after another id.
        if (reader->IsEOF() && id != MCT_END) {
            Printf(CH_MESHMAN, "Unexpected end of file in animation pak %s\n", GetName());
            ModelErrorExit();
        }
        switch (id) {
        case MCT_END:
            reader->EndChunk();
            return true;
        case MCT_DATAPOOL:
            // A second data pool chunk replaces the first, since Read drops the old block.
            cDataPool::Read(reader, &m_DataPool.m_Pool);
            break;
        case MCT_ANIMLISTS:
            ReadLists(reader);
            break;
        default:
            Printf(CH_MESHMAN, "Invalid chunk in animation pak file %s: %x\n", GetName(), unsigned(id));
            break;
        }
        reader->EndChunk();
    }
    unguard;
}

void cModelAnimPak::ReadLists(cModelFileLoad* reader)
{
    const tCurrentPak current(this);
    const uint8_t count = reader->ReadU8();
    if (count > MAX_LISTS)
        Printf(CH_MESHMAN, "Animation pak %s names %u animation lists: the lists past the %u a pak holds are left out\n",
               GetName(), unsigned(count), unsigned(MAX_LISTS));
    // With a count of 6, lists 0 to 3 are read and the bytes of the other two are left for
    // EndChunk in Load to pass over.
    const uint16_t lists = count < MAX_LISTS ? count : MAX_LISTS;
    for (uint16_t l = 0; l < lists; l++) {
        // A list the file names exists, also when it is empty.
        while (GetListCount() <= l)
            m_Lists.Push(new tAnimList(16, 16));
        const uint16_t n = reader->ReadU16();
        // Each record holds at least its base index and its type id.
        reader->CheckCount(n, 4, "Animation pak animation");
        for (uint16_t i = 0; i < n; i++) {
            // A position in the same list: in record 3 the values 0 to 2 name a base, while 3 or
            // 0xFFFF leaves the animation without one. The base is set before the record is read,
            // so the Load hook can already use it.
            const uint16_t base = reader->ReadU16();
            const uint16_t typeId = ReadModelTypeId(reader);
            const cModelReplicator* replicator = cModelReplicator::Find(typeId);
            // CreateInstance returns an untyped pointer, so the kind is tested first to make the
            // cast valid. An unknown id, a wrong kind and a failed creation all end as null here.
            tHeldAnim held{ replicator && replicator->IsKindOf(ANIM_KIND)
                                ? static_cast<cModelAnim*>(replicator->CreateInstance())
                                : nullptr };
            if (!held.m_pAnim) {
                Printf(CH_MESHMAN,
                       "Animation %u of list %u in animation pak %s has type id %04x, which is no bone animation\n",
                       unsigned(i), unsigned(l), GetName(), unsigned(typeId));
                ModelErrorExit();
            }
            // Only an animation read before this record can be its base.
            if (base < i && s_Hooks.SetBaseAnim)
                s_Hooks.SetBaseAnim(held.m_pAnim, GetAnim(l, base));
            if (s_Hooks.Load)
                s_Hooks.Load(held.m_pAnim, reader);
            // Ownership changes hands only once the add has succeeded.
            if (AddAnim(l, held.m_pAnim))
                held.Release();
        }
    }
}

void cModelAnimPak::SetScale(const tVect3& scale)
{
    if (!s_Hooks.SetScale)
        return;
    for (uint16_t l = 0; l < GetListCount(); l++)
        for (uint16_t i = 0; i < GetAnimCount(l); i++)
            s_Hooks.SetScale(GetAnim(l, i), scale);
}

bool cModelAnimPak::Save(const char* fileName)
{
    guard(cModelAnimPak::Save);
    if (!fileName || !*fileName) {
        Printf(CH_MESHMAN, "Animation pak %s not saved: no file name\n", GetName());
        return false;
    }
    const bool saved = SaveModelFileBeside(fileName, [&](cModelFileSave* writer) { return Write(writer); });
    if (!saved) {
        Printf(CH_MESHMAN, "Animation pak %s not saved to %s\n", GetName(), fileName);
        return false;
    }
    return true;
    unguard;
}

bool cModelAnimPak::Write(cModelFileSave* writer)
{
    guard(cModelAnimPak::Write);
    writer->WriteHeader(SIGNATURE, VERSION);
    writer->WriteString(m_p1stPersonFile);
    // The pool goes out before the lists, because the animation records are resolved against it
    // when they are read back.
    writer->BeginChunk(MCT_DATAPOOL);
    WriteDataPool(writer, &m_DataPool.m_Pool);
    writer->EndChunk();
    bool saved = true;
    {
        const tCurrentPak current(this);
        const uint8_t lists = uint8_t(GetListCount());
        writer->BeginChunk(MCT_ANIMLISTS);
        writer->Write(&lists, 1);
        for (uint16_t l = 0; l < lists; l++) {
            const uint16_t wAnimCount = GetAnimCount(l);
            writer->WriteU16(wAnimCount);
            for (uint16_t i = 0; i < wAnimCount; i++) {
                cModelAnim* anim = GetAnim(l, i);
                const cModelAnim* base = s_Hooks.GetBaseAnim ? s_Hooks.GetBaseAnim(anim) : nullptr;
                // A base that stands in another list is not found and gives NO_INDEX although base
                // is set, which is the mismatch the check below reports.
                uint16_t wBaseAnim = base ? GetAnimIndex(l, base) : NO_INDEX;
                // A base must stand in the same list; continued, the record has none.
                if (!((wBaseAnim == NO_INDEX && !base) || (wBaseAnim < wAnimCount && base))) {
                    cDebugSystem::AssertHelper("(wBaseAnim == 0xffff && pAnim->GetBaseAnim() == NULL) || "
                                               "(wBaseAnim < wAnimCount && pAnim->GetBaseAnim() != NULL)",
                                               __FILE__, __LINE__);
                    wBaseAnim = NO_INDEX;
                }
                writer->WriteU16(wBaseAnim);
                // A missing hook counts as a failure. The loop still goes on to the remaining
                // animations, and Write returns false at the end.
                if (!s_Hooks.Save || !s_Hooks.Save(anim, writer))
                    saved = false;
            }
        }
        writer->EndChunk();
        // The end chunk keeps its length 0.
        writer->BeginChunk(MCT_END);
    }
    if (!saved)
        Printf(CH_MESHMAN, "Animation pak %s: an animation did not save\n", GetName());
    return writer->IsOk() && saved;
    unguard;
}
