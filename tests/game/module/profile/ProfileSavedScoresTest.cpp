/*
 * Builds save files slot by slot and checks what a profile manager reads back from them, along
 * with the ranked lists made from such results. SaveSlot dumps a career through the fixture's menu
 * manager, adds a chunk with the name and times, and writes the bytes into the directory that same
 * manager was given for its saves. g_pMenuManager points to that manager for as long as the
 * fixture lives.
 */
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileFixture.h"
#include "support/Files.h"

namespace {

// Save slots written into a directory of the test's own.
class SavedScores : public test::cProfileTest
{
protected:
    SavedScores()
    {
        m_Menus.SetSaveDirectory((m_Home.Path() / "Saves").c_str());
        g_pMenuManager = &m_Menus;
    }
    // Runs before m_Menus is destroyed, so the global does not outlive the object it points to.
    ~SavedScores() override { g_pMenuManager = nullptr; }

    // The career of the given name and creation time, saved at the given time into the slot.
    void SaveSlot(int slot, const char* name, uint32_t created, uint32_t saved, cProfileManager& career,
                  bool damageScores = false)
    {
        career.DumpGame(m_Menus);
        cByteStream profile;
        profile.WriteString(name);
        // The save time stands before the creation time here, the reverse of the parameter order.
        const uint32_t fields[] = { 1, saved, created };
        profile.InternalWrite(12, fields);
        m_Menus.SaveChunck(profile, 0, 2);
        cByteStream file;
        m_Menus.SaveChuncks(file);
        m_Menus.FreeChuncks();
        std::string bytes(reinterpret_cast<const char*>(file.GetBuffer()), size_t(file.GetSize()));
        // With the name "Eve" the changed byte is 1 + 72 + 3 + 1 + 12 + 2 = 91, so chunk 0 stays
        // readable and only the scores fail.
        if (damageScores) {
            // Chunk 1's body follows the count, nine headers and chunk 0's body.
            bytes[1 + 9 * 8 + strlen(name) + 1 + 12 + 2] ^= 0x10;
        }
        std::filesystem::create_directories(m_Home.Path() / "Saves");
        test::WriteFile(m_Home.Path() / "Saves" / ("QX_" + std::to_string(slot)), bytes);
    }
    static void Catch(cProfileManager& career, int species, float weight)
    {
        career.AddScore(Fish(species, weight));
    }

    test::cTempDir m_Home;
    cMenuManager m_Menus;
};

TEST_F(SavedScores, NoSavesListEightEmptySlots)
{
    ASSERT_NE(m_Profile.GetSavedProfileList(), nullptr);
    EXPECT_EQ(m_Profile.m_pSavedProfiles->GetCount(), 8);
    EXPECT_FALSE(m_Profile.HasSaves());
    EXPECT_FALSE(m_Profile.HasSavedScores());
    // -3 and 12 lie outside the eight slots and still answer as empty.
    for (int slot : { -3, 0, 7, 12 })
        EXPECT_TRUE(m_Profile.IsEmptySlot(slot)) << slot;
}

TEST_F(SavedScores, ACareerCountsOnceFromItsLatestSave)
{
    cProfileManager bob, ann;
    g_pProfileManager = nullptr;
    Catch(bob, 1, 2.0f);
    SaveSlot(2, "Bob", 1000, 50, bob);
    Catch(bob, 1, 3.0f);
    SaveSlot(5, "Bob", 1000, 60, bob);
    Catch(ann, 1, 2.5f);
    SaveSlot(0, "Ann", 2000, 55, ann);
    // Ann's scores again under another name, with one byte changed: had they been read, 2.5 would
    // be listed twice.
    SaveSlot(6, "Eve", 3000, 70, ann, true);
    g_pProfileManager = &m_Profile;

    m_Profile.FillSavedProfiles();
    EXPECT_TRUE(m_Profile.HasSaves());
    EXPECT_FALSE(m_Profile.IsEmptySlot(2));
    EXPECT_TRUE(m_Profile.IsEmptySlot(3));
    EXPECT_STREQ(m_Profile.m_pSavedProfiles->GetAt(6)->m_szDisplayName, "Eve") << "listed though its scores fail";
    EXPECT_EQ(m_Profile.m_pSavedProfiles->GetAt(6)->m_pScores, nullptr);
    EXPECT_EQ(m_Profile.FindProfileScores(1000), 2);
    // Slots 2 and 5 both hold Bob's 2.0, so reading both would give four lines. The later save
    // counts, 60 against 50, which leaves 3.0, 2.5 and 2.0.
    const tSavedHighScore* bass = m_Profile.GetScoresForFish(1);
    ASSERT_NE(bass, nullptr);
    ASSERT_EQ(bass->m_dwCount, 3u) << "Bob's two from slot 5 and Ann's one";
    EXPECT_FLOAT_EQ(bass->m_aEntries[0].m_Capture.m_fWeight, 3.0f);
    EXPECT_STREQ(bass->m_aEntries[0].m_szName, "Bob");
    EXPECT_STREQ(bass->m_aEntries[1].m_szName, "Ann");
    EXPECT_TRUE(m_Profile.HasSavedScores());
    int indexes[8];
    // Room for seven is refused although only four entries come back, so the caller has to offer
    // one index for each of the eight slots.
    EXPECT_EQ(m_Profile.GetLastUniqueSavesList(indexes, 7), -1);
    EXPECT_EQ(m_Profile.GetLastUniqueSavesList(indexes, 8), 4) << "empty slots, Ann, Bob and Eve";
}

TEST_F(SavedScores, TenLinesKeepOnlyHeavierCatches)
{
    m_Profile.LoadSavedScores();
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(m_Profile.AddSavedHighScore("A", 0, Fish(2, float(i))), 1);
    // The list holds 10 down to 1. Another 1.0 only equals the last line and is turned away; 1.5
    // pushes it out.
    const struct { float weight; int taken; float tenth; } cases[] = { { 1.0f, 0, 1.0f }, { 1.5f, 1, 1.5f } };
    for (const auto& c : cases) {
        EXPECT_EQ(m_Profile.AddSavedHighScore("B", 0, Fish(2, c.weight)), c.taken) << c.weight;
        EXPECT_FLOAT_EQ(m_Profile.GetScoresForFish(2)->m_aEntries[9].m_Capture.m_fWeight, c.tenth) << c.weight;
    }
    tSessionScore session = {};
    for (uint32_t n = 1; n <= 10; ++n) {
        session.m_dwCount = n;
        m_Profile.AddSavedFNumberScore("A", 0, session);
    }
    // Equal to the lowest of the ten counts, so refused; 11 then goes to the top.
    session.m_dwCount = 1;
    EXPECT_EQ(m_Profile.AddSavedFNumberScore("B", 0, session), 0);
    session.m_dwCount = 11;
    EXPECT_EQ(m_Profile.AddSavedFNumberScore("B", 0, session), 1);
    EXPECT_EQ(m_Profile.m_pSavedByNumber->GetAt(0)->m_Score.m_dwCount, 11u);
}

} // namespace
