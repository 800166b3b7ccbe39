// The careers kept in the save slots, as the profile and high-score menus list
// them: one description per slot, and the best catches of all careers merged.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"

namespace {

// The number serves both as the size of the slot list and as the capacity handed to
// GetLastUniqueSavesList, which refuses an array smaller than the list.
constexpr int kSavedSlots = 8;
constexpr uint8_t kEmptySlot = 255;

// Comparing is safer than returning a difference: weights of 10.5 and 10.2 differ by 0.3, which as
// an int would be 0 and make them equal for qsort.
template <typename K>
int Descending(K a, K b)
{
    return a > b ? -1 : (a < b ? 1 : 0);
}

// At most SAVED_NAME_SIZE - 1 characters, the rest of the field zero as it is saved.
void CopyName(char (&to)[SAVED_NAME_SIZE], const char* name)
{
    const char* from = name ? name : "";
    // Clearing the whole field also supplies the terminator, since at most SAVED_NAME_SIZE - 1
    // bytes are copied over it.
    memset(to, 0, sizeof(to));
    memcpy(to, from, strnlen(from, SAVED_NAME_SIZE - 1));
}

// A saved profile owns its three lists through plain pointers, so they have to be deleted before
// the record goes. The pointers are null for slots without scores, which delete accepts.
void FreeLists(tSavedProfile& record)
{
    delete record.m_pScores;
    delete record.m_pByNumber;
    delete record.m_pByWeight;
    record.m_pScores = nullptr;
    record.m_pByNumber = record.m_pByWeight = nullptr;
}

// A session line into a list of at most ten, kept largest first by the key.
template <typename K>
int AddSession(cList<tSavedSessionScore>* list, const char* name, uint8_t character, const tSessionScore& session,
               K key, int (*compare)(const void*, const void*))
{
    if (!list)
        return 0;
    tSavedSessionScore line = {};
    CopyName(line.m_szName, name);
    line.m_byCharacter = character;
    line.m_Score = session;
    // While there is room every session is taken, whatever its size; only a full list makes it
    // compete.
    if (list->GetCount() < SAVED_SCORE_LINES) {
        list->Add(line);
    } else {
        tSavedSessionScore& tenth = *list->GetAt(SAVED_SCORE_LINES - 1);
        // The list is sorted after each change, so the last line is the smallest and the only one
        // to beat. If it weighs 12.0, a session of 12.5 replaces it and one of 12.0 is refused, so
        // earlier lines win ties. Written with the negation, the test also refuses a NaN.
        if (!(key(session) > key(tenth.m_Score)))
            return 0;
        tenth = line;
    }
    // The new line is always put at the end and moves to its place here. Key and compare must look
    // at the same value, or the last line would no longer be the smallest.
    qsort(list->GetAt(0), size_t(list->GetCount()), sizeof(tSavedSessionScore), compare);
    return 1;
}

} // namespace

cList<tSavedProfile>* cProfileManager::GetSavedProfileList()
{
    // The slots are read only when there is no list yet or ForgetSavedProfiles has marked it as
    // out of date; otherwise the list is returned as it stands. It still belongs to the manager,
    // and the next refill deletes it.
    if (!m_pSavedProfiles || m_bySavedProfile)
        FillSavedProfiles();
    m_bySavedProfile = 0;
    return m_pSavedProfiles;
}

void cProfileManager::FillSavedProfiles()
{
    guard(cProfileManager::FillSavedProfiles);
    ClearSavedProfiles();
    m_pSavedProfiles = new cList<tSavedProfile>(kSavedSlots, kSavedSlots);
    // Every slot adds exactly one record, readable or not, so an index into the list is also the
    // slot number.
    for (int slot = 0; slot < kSavedSlots; ++slot) {
        tSavedProfile record = {};
        // The slot counts as empty until LoadProfScores reads a character into the record, so each
        // way of failing leaves it marked empty.
        record.m_byCharacter = kEmptySlot;
        if (g_pMenuManager) {
            // The menu manager's chunks are dropped before each slot, so that a file which does
            // not load cannot be listed with the scores of the slot before it.
            g_pMenuManager->FreeChuncks();
            cByteStream file;
            if (g_pMenuManager->LoadPC(slot, file) == SAVE_CODE_LOADED) {
                g_pMenuManager->LoadChuncks(file);
                LoadProfScores(record, slot);
            }
        }
        // The copy in the list takes over the lists that the local record points to;
        // ClearSavedProfiles frees them later.
        m_pSavedProfiles->Add(record);
    }
    if (g_pMenuManager)
        g_pMenuManager->FreeChuncks();
    m_bySavedProfile = 0;
    // The merged scores are built from the finished slot list, so this must come after the loop.
    LoadSavedScores();
    unguard;
}

void cProfileManager::ClearSavedProfiles()
{
    if (!m_pSavedProfiles)
        return;
    // The lists inside the records go first, since deleting the outer list would lose the only
    // pointers to them.
    for (int i = 0; i < m_pSavedProfiles->GetCount(); ++i)
        FreeLists(*m_pSavedProfiles->GetAt(i));
    delete m_pSavedProfiles;
    m_pSavedProfiles = nullptr;
}

void cProfileManager::LoadProfScores(tSavedProfile& record, int)
{
    guard(cProfileManager::LoadProfScores);
    // A chunk that fails its check sum is as missing: a damaged slot lists no scores.
    if (!g_pMenuManager || !g_pMenuManager->VerifyChunck(0, 2))
        return;
    // LoadProfile writes a terminator at index 10, so SAVED_NAME_SIZE must be at least 11.
    char name[SAVED_NAME_SIZE] = {};
    LoadProfile(*g_pMenuManager->GetChunckStream(0), name, &record.m_byCharacter, &record.m_dwSaved,
                &record.m_dwCreated);
    CopyName(record.m_szProfileName, name);
    memcpy(record.m_szDisplayName, record.m_szProfileName, SAVED_NAME_SIZE);
    // A slot whose profile is sound but whose scores are not is still listed by name and times,
    // with all three list pointers null.
    if (!g_pMenuManager->VerifyChunck(1, 3))
        return;
    // The three lists are created together, so a reader that finds m_pScores set may use the other
    // two without a test. EachSavedCareer relies on this.
    record.m_pScores = new cList<tFishScore>(16, 16);
    record.m_pByNumber = new cList<tSessionScore>(10, 10);
    record.m_pByWeight = new cList<tSessionScore>(10, 10);
    LoadScores(*g_pMenuManager->GetChunckStream(1), *record.m_pScores, *record.m_pByNumber, *record.m_pByWeight);
    unguard;
}

bool cProfileManager::IsEmptySlot(int slot) const
{
    if (!m_pSavedProfiles || m_pSavedProfiles->GetCount() == 0)
        return true;
    // A slot out of range is moved to the nearest one: with 8 records, -1 asks about slot 0 and 12
    // about slot 7.
    slot = std::clamp(slot, 0, m_pSavedProfiles->GetCount() - 1);
    return m_pSavedProfiles->GetAt(slot)->m_byCharacter == kEmptySlot;
}

bool cProfileManager::IsSlotEmpty(int slot)
{
    // The list is brought up to date first, which may read all the slots; IsEmptySlot alone
    // answers from the list as it is.
    GetSavedProfileList();
    return IsEmptySlot(slot);
}

void cProfileManager::ForgetSavedProfiles()
{
    // Only the mark is set. The old list stays in place, and the const methods go on answering
    // from it until GetSavedProfileList refills it.
    m_bySavedProfile = 1;
}

bool cProfileManager::HasSaves() const
{
    for (int i = 0; m_pSavedProfiles && i < m_pSavedProfiles->GetCount(); ++i)
        if (m_pSavedProfiles->GetAt(i)->m_byCharacter != kEmptySlot)
            return true;
    return false;
}

// Fills indexes with one slot per career, told apart by creation time, and returns their number,
// or -1 when the array could not hold a whole slot list. With creation times 100, 200, 100 and
// save times 10, 20, 30, slot 2 replaces slot 0 and the result is 2, 1. Empty slots all have
// creation time 0 and so share one entry, which callers must sort out themselves.
int cProfileManager::GetLastUniqueSavesList(int indexes[], int capacity) const
{
    if (!m_pSavedProfiles)
        return 0;
    if (capacity < m_pSavedProfiles->GetCount())
        return -1;
    int chosen = 0;
    for (int i = 0; i < m_pSavedProfiles->GetCount(); ++i) {
        const tSavedProfile& record = *m_pSavedProfiles->GetAt(i);
        int same = 0;
        while (same < chosen && m_pSavedProfiles->GetAt(indexes[same])->m_dwCreated != record.m_dwCreated)
            ++same;
        if (same == chosen)
            indexes[chosen++] = i;
        else if (record.m_dwSaved > m_pSavedProfiles->GetAt(indexes[same])->m_dwSaved)
            indexes[same] = i;
    }
    return chosen;
}

void cProfileManager::ClearSavedScores()
{
    // Unlike the saved profiles, these lists are deleted without a walk through their entries,
    // which hold copies of names and captures.
    delete m_pSavedHighScores;
    delete m_pSavedByNumber;
    delete m_pSavedByWeight;
    m_pSavedHighScores = nullptr;
    m_pSavedByNumber = m_pSavedByWeight = nullptr;
}

void cProfileManager::LoadSavedScores()
{
    ClearSavedScores();
    // All three lists must exist before the filling starts, because the methods that add to them
    // do nothing when theirs is null.
    m_pSavedHighScores = new cList<tSavedHighScore>(18, 18);
    m_pSavedByNumber = new cList<tSavedSessionScore>(10, 10);
    m_pSavedByWeight = new cList<tSavedSessionScore>(10, 10);
    LoadSavedHighScores();
    LoadSavedFNumberScores();
    LoadSavedFWeightScores();
}

namespace {

// Each career once, from its latest save, when it has score lists.
template <class F>
void EachSavedCareer(const cProfileManager& profile, F visit)
{
    int chosen[kSavedSlots];
    const int count = profile.GetLastUniqueSavesList(chosen, kSavedSlots);
    for (int i = 0; i < count; ++i) {
        const tSavedProfile& record = *profile.m_pSavedProfiles->GetAt(chosen[i]);
        // As an int8_t the 255 of an empty slot becomes -1 and is passed over, as is any character
        // above 127.
        if (int8_t(record.m_byCharacter) >= 0 && record.m_pScores)
            visit(record);
    }
}

} // namespace

void cProfileManager::LoadSavedHighScores()
{
    EachSavedCareer(*this, [this](const tSavedProfile& record) {
        for (int s = 0; s < record.m_pScores->GetCount(); ++s) {
            // The captures of every career are handed over one by one, so that the catches of
            // different players compete within a species.
            const tFishScore& score = *record.m_pScores->GetAt(s);
            for (int c = 0; c < std::min<int>(score.m_byValid, FISH_SCORE_CAPTURES); ++c)
                AddSavedHighScore(record.m_szProfileName, record.m_byCharacter, score.m_aCaptures[c]);
        }
    });
}

void cProfileManager::LoadSavedFNumberScores()
{
    EachSavedCareer(*this, [this](const tSavedProfile& record) {
        for (int i = 0; i < record.m_pByNumber->GetCount(); ++i)
            AddSavedFNumberScore(record.m_szProfileName, record.m_byCharacter, *record.m_pByNumber->GetAt(i));
    });
}

void cProfileManager::LoadSavedFWeightScores()
{
    EachSavedCareer(*this, [this](const tSavedProfile& record) {
        for (int i = 0; i < record.m_pByWeight->GetCount(); ++i)
            AddSavedFWeightScore(record.m_szProfileName, record.m_byCharacter, *record.m_pByWeight->GetAt(i));
    });
}

// Finds the species' entry or adds an empty one, and returns its index either way. The list must
// exist; AddSavedHighScore checks that before calling.
int cProfileManager::GetFishSavedScore(uint32_t fishType)
{
    for (int i = 0; i < m_pSavedHighScores->GetCount(); ++i)
        if (m_pSavedHighScores->GetAt(i)->m_dwFishType == fishType)
            return i;
    tSavedHighScore fresh = {};
    fresh.m_dwFishType = fishType;
    return m_pSavedHighScores->Add(fresh);
}

int cProfileManager::AddSavedHighScore(const char* name, uint8_t character, const tCaptureRecord& capture)
{
    if (!m_pSavedHighScores)
        return 0;
    // The reference is taken after the search, which may itself have added the species and so
    // changed the list.
    tSavedHighScore& species = *m_pSavedHighScores->GetAt(GetFishSavedScore(uint32_t(capture.m_nSpecies)));
    tSavedCapture entry = {};
    CopyName(entry.m_szName, name);
    entry.m_byCharacter = character;
    entry.m_Capture = capture;
    if (species.m_dwCount < SAVED_SCORE_LINES) {
        species.m_aEntries[species.m_dwCount++] = entry;
    } else {
        tSavedCapture& tenth = species.m_aEntries[SAVED_SCORE_LINES - 1];
        // As in the session lists, the entries are kept sorted, so only the last has to be beaten
        // and an equal weight is refused.
        if (!(capture.m_fWeight > tenth.m_Capture.m_fWeight))
            return 0;
        tenth = entry;
    }
    qsort(species.m_aEntries, species.m_dwCount, sizeof(tSavedCapture), SortSavedHighScoresCallback);
    return 1;
}

int cProfileManager::AddSavedFNumberScore(const char* name, uint8_t character, const tSessionScore& session)
{
    // The key casts the count to int32_t just as SortSavedFishNumberCallback does, so entry and
    // sorting follow the same order.
    return AddSession(m_pSavedByNumber, name, character, session,
                      [](const tSessionScore& s) { return int32_t(s.m_dwCount); }, SortSavedFishNumberCallback);
}

int cProfileManager::AddSavedFWeightScore(const char* name, uint8_t character, const tSessionScore& session)
{
    return AddSession(m_pSavedByWeight, name, character, session,
                      [](const tSessionScore& s) { return s.m_fWeight; }, SortSavedFishWeightCallback);
}

int cProfileManager::SortSavedHighScoresCallback(const void* first, const void* second)
{
    return Descending(static_cast<const tSavedCapture*>(first)->m_Capture.m_fWeight,
                      static_cast<const tSavedCapture*>(second)->m_Capture.m_fWeight);
}

int cProfileManager::SortSavedFishNumberCallback(const void* first, const void* second)
{
    return Descending(int32_t(static_cast<const tSavedSessionScore*>(first)->m_Score.m_dwCount),
                      int32_t(static_cast<const tSavedSessionScore*>(second)->m_Score.m_dwCount));
}

int cProfileManager::SortSavedFishWeightCallback(const void* first, const void* second)
{
    return Descending(static_cast<const tSavedSessionScore*>(first)->m_Score.m_fWeight,
                      static_cast<const tSavedSessionScore*>(second)->m_Score.m_fWeight);
}

// The pointer leads into the manager's own list and is good only until the saved scores are loaded
// or cleared again. Null means that no saved career has a catch of this type.
tSavedHighScore* cProfileManager::GetScoresForFish(uint32_t fishType) const
{
    for (int i = 0; m_pSavedHighScores && i < m_pSavedHighScores->GetCount(); ++i)
        if (m_pSavedHighScores->GetAt(i)->m_dwFishType == fishType)
            return m_pSavedHighScores->GetAt(i);
    return nullptr;
}

bool cProfileManager::HasSavedScores()
{
    // Refilling the slots also rebuilds the merged scores, so the answer reflects the saves after
    // a ForgetSavedProfiles.
    GetSavedProfileList();
    return m_pSavedHighScores && m_pSavedHighScores->GetCount() > 0;
}

bool cProfileManager::IsFishTypeInHighScores(uint32_t fishType) const
{
    // The first capture stands for the whole record, since all captures of a record are of one
    // species.
    for (int i = 0; i < m_FishScores.GetCount(); ++i)
        if (uint32_t(m_FishScores.GetAt(i)->m_aCaptures[0].m_nSpecies) == fishType)
            return true;
    return false;
}

float cProfileManager::GetTotalScoresWeight() const
{
    float total = 0.0f;
    for (int i = 0; i < m_FishScores.GetCount(); ++i)
        total += m_FishScores.GetAt(i)->m_fTotalWeight;
    return total;
}

// Several slots may hold saves of one career; the lowest of them is returned, not the latest, and
// -1 when there is none.
int cProfileManager::FindProfileScores(uint32_t creationTime) const
{
    for (int i = 0; m_pSavedProfiles && i < m_pSavedProfiles->GetCount(); ++i)
        if (m_pSavedProfiles->GetAt(i)->m_dwCreated == creationTime)
            return i;
    return -1;
}

void cProfileManager::InsertFishScores(const tFishScore& record, cList<tFishScore>& list)
{
    // Without a valid capture there is no species to compare by, so the record is added without a
    // search.
    if (record.m_byValid == 0) {
        list.Add(record);
        return;
    }
    // A species already in the list gains another record only when the new one counts more
    // catches: 15 against 12 is added, 12 against 12 is not.
    const tFishScore* kept = FindFishScore(record.m_aCaptures[0].m_nSpecies, list);
    if (!kept || kept->m_dwCaught < record.m_dwCaught)
        list.Add(record);
}

// The time of the catch identifies the fish. The result is the index of the species' record, not
// of the capture within it.
int cProfileManager::IsFishInScores(uint32_t catchTime, cList<tFishScore>& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const tFishScore& score = *list.GetAt(i);
        for (int c = 0; c < std::min<int>(score.m_byValid, FISH_SCORE_CAPTURES); ++c)
            if (uint32_t(score.m_aCaptures[c].m_nDate) == catchTime)
                return i;
    }
    return -1;
}

// A session is recognised by the time of its summary, and the first match is returned.
int cProfileManager::IsCaptureInScores(uint32_t time, cList<tSessionScore>& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_dwTime == time)
            return i;
    return -1;
}
