/*
 * Tests saving and loading a game through the console commands sv_save and sv_load. The fixture
 * starts a small level with known entities, brushes, strings and client name, so that a save has
 * known contents. A separate reader walks the saved bytes and gives both the field values and
 * their offsets. Tests use those offsets to overwrite, cut or insert bytes, then load the result
 * and check the server's state, its log and the module calls. Loads of intact files are checked by
 * starting another map in between, so that what comes back must come from the file.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/system/Random.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/server/GameManagerSp.h"
#include "support/server/GameWorld.h"

namespace {

using tList = std::vector<std::string>;
using tRecords = std::vector<std::pair<int, std::string>>;

// The saved game read field by field as the format lays it out, apart from the
// server's own reader. Entity blocks are opaque here: the tail is read from the end.
struct tSaveFile
{
    std::string m_Bytes;
    // True when Walk got to the end. After a failed walk the fields read before the failure keep
    // their values and the others their defaults.
    bool m_bOk = false;
    // The read position, which Number, Text and Walk move forward together.
    size_t m_nAt = 0;

    uint32_t m_dwSeed = 0;
    tList m_Vars;
    // Offset of the 0xFF byte that closes the variables, so a record inserted here becomes the
    // last of them.
    size_t m_nVarsEnd = 0;
    tRecords m_Configs;
    size_t m_nConfigsAt = 0;
    std::vector<int32_t> m_OpenBrushes;
    std::string m_LightStates;
    tRecords m_Slots;
    // The offset is that of the 16-bit slot number; the class name starts 2 bytes later.
    std::vector<size_t> m_SlotAt; // of each slot record
    std::vector<int32_t> m_ClassBlock;
    float m_fClock = 0.0f;
    uint32_t m_dwClients = 0;
    std::string m_Record;

    // Walk is called in the body because it fills the vectors and texts declared after m_bOk; in
    // the initialiser list it would run before they are constructed.
    explicit tSaveFile(std::string bytes) : m_Bytes(std::move(bytes)) { m_bOk = Walk(); }

    bool Has(size_t count) const { return m_nAt + count <= m_Bytes.size(); }
    uint32_t Le(size_t at, int bytes) const
    {
        // Puts bytes together lowest first: 0x2A, 0x01 gives 0x2A + 0x100 = 298. The cast to
        // uint8_t keeps a byte of 0x80 or more from spreading its sign over the higher bits. The
        // range is not checked here, so callers make sure of it first.
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint32_t(uint8_t(m_Bytes[at + i])) << (8 * i);
        return value;
    }
    bool Number(int bytes, uint32_t& value)
    {
        // On a short file neither the position nor the value changes.
        if (!Has(bytes))
            return false;
        value = Le(m_nAt, bytes);
        m_nAt += bytes;
        return true;
    }
    bool Text(std::string& text)
    {
        // The zero must lie within the file. The position ends up past it, and an empty text is
        // accepted and takes up one byte.
        const size_t end = m_Bytes.find('\0', m_nAt);
        if (end == std::string::npos)
            return false;
        text = m_Bytes.substr(m_nAt, end - m_nAt);
        m_nAt = end + 1;
        return true;
    }
    // Records of a 16-bit number and a text up to the number 0xFFFF, and where
    // each starts when asked.
    bool NumberedTexts(tRecords& records, std::vector<size_t>* starts)
    {
        uint32_t value;
        std::string text;
        for (;;) {
            // Taken before the number is read, since Number moves the position.
            const size_t at = m_nAt;
            if (!Number(2, value))
                return false;
            // The end mark is consumed too, so the position is then at the field that follows the
            // list.
            if (value == 0xFFFF)
                return true;
            if (!Text(text))
                return false;
            records.emplace_back(int(value), text);
            if (starts)
                starts->push_back(at);
        }
    }
    // Reads from the front up to the class block, then jumps to the fixed-size tail, because the
    // length of the entity blocks between them is not known here. Any field that does not fit ends
    // the walk with false.
    bool Walk()
    {
        uint32_t value;
        std::string text;
        if (!Number(4, m_dwSeed))
            return false;
        for (;;) {
            // Set on each pass before the kind byte is read, so the last value it gets is the
            // offset of the end mark.
            m_nVarsEnd = m_nAt;
            if (!Number(1, value))
                return false;
            if (value == 0xFF)
                break;
            // A variable record is a kind byte of 0 and a text; another kind cannot be stepped
            // over and ends the walk.
            if (value != 0 || !Text(text))
                return false;
            m_Vars.push_back(text);
        }
        m_nConfigsAt = m_nAt;
        if (!NumberedTexts(m_Configs, nullptr))
            return false;
        uint32_t count;
        if (!Number(4, count))
            return false;
        // Nothing is reserved from the count, so one that is too large fails at the first number
        // missing from the file.
        for (uint32_t i = 0; i < count; ++i) {
            if (!Number(4, value))
                return false;
            m_OpenBrushes.push_back(int32_t(value));
        }
        // A byte count and then that many raw bytes. The count is checked against the file because
        // substr would quietly return fewer.
        if (!Number(4, count) || !Has(count))
            return false;
        m_LightStates = m_Bytes.substr(m_nAt, count);
        m_nAt += count;
        if (!NumberedTexts(m_Slots, &m_SlotAt))
            return false;
        for (int i = 0; i < 3; ++i) {
            if (!Number(4, value))
                return false;
            m_ClassBlock.push_back(int32_t(value));
        }
        // The tail is 4 bytes of clock, 4 of client count and a 604-byte client record, 612 in
        // all. The check keeps the subtraction below from wrapping and the tail from overlapping
        // what was already read.
        if (m_Bytes.size() < m_nAt + 612)
            return false;
        const size_t tail = m_Bytes.size() - 612;
        const uint32_t clock = Le(tail, 4);
        // The clock is stored as the bits of a float, so they are copied, not converted as a
        // number.
        memcpy(&m_fClock, &clock, 4);
        m_dwClients = Le(tail + 4, 4);
        m_Record = m_Bytes.substr(tail + 8);
        return true;
    }
    // The text of the record's zero-terminated field at that offset.
    std::string RecordText(size_t at) const { return std::string(m_Record.c_str() + at); }
    // The client count lies 4 bytes into the 612-byte tail: in a file of 1000 bytes the clock is
    // at 388 and the count at 392.
    size_t ClientsAt() const { return m_Bytes.size() - 608; }
};

class SpServerSaveTest : public ::testing::Test
{
protected:
    SpServerSaveTest()
    {
        // Four rooms: a floor brush each.
        tools::tRoomsPlan t1;
        t1.m_nRooms = 4;
        // The entity without a name leaves slot 1 empty, so the saved and loaded slots must keep a
        // gap: 0 and 2 are in use.
        t1.m_EntityText = "entity(\"test_a\") property(\"k\",\"v\") entity(\"\") entity(\"test_b\")";
        m_World.WriteLevel("t1", tools::RoomsLevel(t1));
        m_World.WriteMap("t2", "entity(\"test_b\") entity(\"test_b\")");
        m_World.Start("t1");
        // Brushes 1 and 3 are open. The extra bit on brush 3 shows that the open flag is tested by
        // itself, not the whole word.
        SetBrushes({ 0, BSP_BRUSH_OPEN, 0, BSP_BRUSH_OPEN | 1 });
        m_Server.SetConfigString(2, "second");
        m_Server.PrecacheModel("models/boat");
        m_Server.SetClientStatsName(0, "angler");
        m_Server.GetEntity(0)->m_vPos = tVect3(1.0f, 2.0f, 3.0f);
        for (int i = 0; i < 3; ++i)
            m_Server.Update(0.25f);
    }

    std::string Saved(const std::string& name) { return test::ReadFile(m_World.SavePath(name)); }
    // The content words of the level's first brushes; the rest keep theirs.
    static void SetBrushes(const std::vector<uint32_t>& contents)
    {
        ASSERT_GE(g_pLevel->m_Brushes.size(), contents.size());
        for (size_t i = 0; i < contents.size(); ++i)
            g_pLevel->m_Brushes[i].m_dwContents = contents[i];
    }
    void WriteSave(const std::string& name, const std::string& bytes)
    {
        test::WriteFile(m_World.SavePath(name), bytes);
    }
    std::vector<std::string> ConfigStrings()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < cSpServer::CONFIG_STRINGS; ++i)
            texts.push_back(m_Server.GetConfigString(i));
        return texts;
    }

    test::cGameWorld m_World;
    cSpServer& m_Server = test::cGameWorld::Server();
    test::cTestModules& m_Modules = m_World.Modules();
};

} // namespace

TEST_F(SpServerSaveTest, TheFileHoldsItsFieldsInOrder)
{
    // Set right before the save, so that the word in the file can be compared with a known number.
    SetRandomSeed(4242);
    test::cGameWorld::Exec("sv_save s1");
    const tSaveFile file(Saved("s1"));
    ASSERT_TRUE(file.m_bOk);

    EXPECT_EQ(file.m_dwSeed, 4242u);
    EXPECT_EQ(file.m_Vars, (tList{ "cfVersion 'Server v2.5'", "cfServerName 'DefaultServer'", "cfMapName 't1'",
                                   "cfMaxClients 1", "cfNumClients 1", "cfNeedPassword 0", "cfLobby 0" }));
    std::vector<int> indices;
    for (const auto& record : file.m_Configs)
        indices.push_back(record.first);
    // The list is shorter than the table, so each text carries its index. The ninth record is
    // string 154, the first model, whose name was stored in capitals.
    EXPECT_EQ(indices, (std::vector<int>{ 0, 2, 6, 149, 150, 151, 152, 153, 154 }));
    EXPECT_EQ(file.m_Configs[0].second, "t1");
    EXPECT_EQ(file.m_Configs[8].second, "MODELS/BOAT");
    EXPECT_EQ(file.m_OpenBrushes, (std::vector<int32_t>{ 1, 3 }));
    EXPECT_EQ(file.m_LightStates, "") << "no switchable light lights a surface";
    // The empty slot 1 has no record; the slot number in front of each class name keeps the gap.
    EXPECT_EQ(file.m_Slots, (tRecords{ { 0, "test_a" }, { 2, "test_b" } }));
    EXPECT_EQ(file.m_ClassBlock, (std::vector<int32_t>{ 0, 0, 0 }));
    EXPECT_FLOAT_EQ(file.m_fClock, m_Server.GetGameClock());
    EXPECT_EQ(file.m_dwClients, 1u);
    ASSERT_EQ(file.m_Record.size(), 604u);
    EXPECT_EQ(file.RecordText(8), "angler");
    EXPECT_EQ(file.RecordText(348), "127.0.0.1:8888");
    // The address is 14 characters long, so from byte 362 to the end of the record there must be
    // nothing but zeros.
    EXPECT_EQ(file.m_Record.find_first_not_of('\0', 348 + 14), std::string::npos);

    EXPECT_EQ(m_Modules.m_Chat, (std::vector<std::pair<std::string, int>>{ { "Game saved.", 0 } }));
    // The save is first written under this name, and a finished one must not leave it behind.
    EXPECT_FALSE(std::filesystem::exists(m_World.SavePath("s1.tmp")));
}

TEST_F(SpServerSaveTest, ALoadBringsTheSavedGameBack)
{
    test::cGameWorld::Exec("sv_save s1");
    const std::vector<std::string> configs = ConfigStrings();
    const uint32_t seed = GetRandomSeed();
    const float clock = m_Server.GetGameClock();
    // A copy, because the server's own data is overwritten by the game started next. The later
    // memcmp compares all its bytes.
    const tClientData data = *m_Server.GetClientData(0);
    const int models = m_Server.GetModelCount();

    // Another game, another seed, another name.
    m_World.Start("t2");
    // Differs from the saved seed for every value, as the sum wraps in unsigned arithmetic.
    SetRandomSeed(seed + 1);
    m_Server.SetClientStatsName(0, "other");
    m_Server.Update(1.0f);

    test::cGameWorld::Exec("sv_load s1");
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    EXPECT_EQ(m_Server.ClGetState(), cSpServer::CLIENT_INGAME);
    EXPECT_EQ(test::cGameWorld::Slots(), (tList{ "test_a", "", "test_b" }));
    const tVect3& position = m_Server.GetEntity(0)->m_vPos;
    EXPECT_EQ(std::vector<float>({ position.x, position.y, position.z }), std::vector<float>({ 1.0f, 2.0f, 3.0f }));
    // The stamps must be those of the level loaded now, not of the one the entities were saved in.
    for (int slot : { 0, 2 })
        EXPECT_EQ(m_Server.GetEntity(slot)->m_nLevelStamp, g_nWorldLoadCount) << slot;
    // The saved map is a new level, into which each entity is linked once.
    EXPECT_EQ(g_pLevel->GetLinkCount(GetBspSide(), cBspTree::LINKS_ENT_CACHE), 2);
    EXPECT_EQ(ConfigStrings(), configs);
    EXPECT_EQ(GetRandomSeed(), seed);
    EXPECT_FLOAT_EQ(m_Server.GetGameClock(), clock);
    EXPECT_STREQ(m_Server.GetClientName(0), "angler");
    EXPECT_EQ(memcmp(m_Server.GetClientData(0), &data, sizeof(data)), 0);
    EXPECT_EQ(m_Server.IsSavedGame(), 1);
    // The saved brushes are open again; a level's brushes open no portal.
    SetBrushes({ 0, 0, 0, 0 });
    test::cGameWorld::Exec("sv_load s1");
    EXPECT_EQ(g_pLevel->m_Brushes[1].m_dwContents, BSP_BRUSH_OPEN);
    EXPECT_EQ(g_pLevel->m_Brushes[2].m_dwContents, 0u);
    EXPECT_EQ(g_pLevel->m_Brushes[3].m_dwContents, BSP_BRUSH_OPEN);

    // The precache goes on after the restored models, not over them.
    EXPECT_EQ(m_Server.GetModelCount(), models);
    m_Server.PrecacheModel("models/lure");
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MODELS), "MODELS/BOAT");
    EXPECT_STREQ(m_Server.GetConfigString(cSpServer::CONFIG_MODELS + models), "MODELS/LURE");

    // A restart starts the map fresh from its entity text.
    m_Server.RestartGame();
    EXPECT_EQ(m_Server.IsSavedGame(), 0);
    // The save had moved this entity to x = 1; 0 shows that the restart did not take it from the
    // save.
    EXPECT_EQ(m_Server.GetEntity(0)->m_vPos.x, 0.0f);
}

TEST_F(SpServerSaveTest, AFileThatCannotBeLoadedLeavesTheServerListening)
{
    test::cGameWorld::Exec("sv_save s1");
    const tSaveFile good(Saved("s1"));
    ASSERT_TRUE(good.m_bOk);
    ASSERT_EQ(good.m_Slots.size(), 2u);
    const std::string bytes = good.m_Bytes;
    // Overwrites bytes in a copy and keeps the length as long as the piece fits, so the offsets
    // found in the good file hold for the changed one.
    auto with = [&](size_t at, const std::string& piece) {
        return std::string(bytes).replace(at, piece.size(), piece);
    };
    // A record with number 0 and 1296 characters without their own end. The first zero after it is
    // a byte of the old first record, so a reader that accepted the text would go on in the middle
    // of that record.
    const std::string longText = std::string(2, '\0') + std::string(1296, 'x');
    const size_t mapName = bytes.find("cfMapName 't1'");
    const size_t version = bytes.find("cfVersion 'Server v2.5'");
    const size_t slot2 = good.m_SlotAt[1];
    // From the second slot record: 2 bytes of number, 7 of \"test_b\" with its zero and 2 of end
    // mark lead to the first of the three class numbers.
    const size_t classBlock = slot2 + 2 + 7 + 2;
    // Pieces with a zero byte are given a length, or they would end at it. The slot bytes 00 04
    // read as 0x0400 = 1024. Cutting 610 bytes from the end leaves 2 of the clock's 4. Offset 4,
    // just past the seed, is the kind byte of the first variable record. The replacement names are
    // as long as the old ones, so later fields stay where they were.
    const struct
    {
        const char* name;
        std::string file;
        int error;
        const char* logged;
    } cases[] = {
        { "a slot past the table", with(slot2, std::string("\x00\x04", 2)), cSpServer::ERROR_UNKNOWN,
          "damaged at the entity slots" },
        { "an unknown class", with(slot2 + 2, "test_z"), cSpServer::ERROR_UNKNOWN,
          "it holds the class 'test_z', which this program does not have" },
        { "two clients", with(good.ClientsAt(), std::string("\x02", 1)), cSpServer::ERROR_UNKNOWN,
          "damaged at the clients" },
        { "script objects", with(classBlock, std::string("\x01", 1)), cSpServer::ERROR_UNKNOWN,
          "damaged at the script classes" },
        { "cut in the config strings", bytes.substr(0, good.m_nConfigsAt + 5), cSpServer::ERROR_UNKNOWN,
          "damaged at the config strings" },
        // A text that does not end within its limit would leave its rest to be read as what follows.
        { "a text past its limit", std::string(bytes).insert(good.m_nConfigsAt, longText), cSpServer::ERROR_UNKNOWN,
          "damaged at the config strings" },
        { "cut before the clock", bytes.substr(0, bytes.size() - 610), cSpServer::ERROR_UNKNOWN,
          "damaged at the game clock" },
        { "a map that is gone", with(mapName, "cfMapName 't9'"), cSpServer::ERROR_LOAD_MAP,
          "its map 't9' does not start" },
        // The head's words written over: a record of no kind, another version, the version's name.
        { "a variable record of kind 7", with(4, std::string("\x07", 1)), cSpServer::ERROR_UNKNOWN,
          "damaged at the console variables" },
        { "another version", with(version, "cfVersion 'Server v2.6'"), cSpServer::ERROR_UNKNOWN,
          "saved game not loaded: its cfVersion is 'Server v2.6', where this server is 'Server v2.5'\n" },
        { "no version", with(version, "cfVersixx"), cSpServer::ERROR_UNKNOWN,
          "saved game not loaded: its cfVersion is missing, where this server is 'Server v2.5'\n" },
    };
    for (const auto& c : cases) {
        // Gives each case a running game, since the case before it ended with no level.
        m_World.Start("t2");
        WriteSave("bad", c.file);
        m_World.Log().Clear();
        test::cGameWorld::Exec("sv_load bad");

        EXPECT_TRUE(m_World.Log().Has(c.logged)) << c.name << "\n" << m_World.Log().Get();
        EXPECT_EQ(m_Server.GetState(), cSpServer::Server_Listening) << c.name;
        EXPECT_EQ(m_Server.GetError(), c.error) << c.name;
        EXPECT_EQ(m_Server.m_nCount, 0) << c.name;
        // Entities that were made before the damage was met must be destroyed as well, not just
        // dropped from the table.
        EXPECT_EQ(test::cLevelEntity::s_nLive, 0) << c.name;
        EXPECT_TRUE(m_Server.GetSavedClients().empty()) << c.name;
        // The map the load started ends as a stop ends it: the rules give back what they took.
        EXPECT_EQ(m_Modules.Count("MOD_SvClearGameRules"), m_Modules.Count("MOD_SvSetGameRules")) << c.name;
        EXPECT_EQ(g_pLevel, nullptr) << c.name;
        // An update with no level loaded has to get through.
        m_Server.UpdateGame(0.1f);
    }
    // The server starts the next map as ever.
    m_World.Start("t1");
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    EXPECT_EQ(test::cGameWorld::Slots(), (tList{ "test_a", "", "test_b" }));
}

// Damaged variable records: each is refused with a line naming the variable and its value,
// the variable keeps its own, and the game loads.
TEST_F(SpServerSaveTest, ADamagedVariableRecordIsNamedAndKeepsTheVariable)
{
    test::cGameWorld::Exec("sv_save s1");
    const tSaveFile good(Saved("s1"));
    ASSERT_TRUE(good.m_bOk);
    // Each name and the space after it take 13 bytes, so name + 13 is the opening quote, name + 14
    // the first letter of the value, and clients + 13 the digit.
    const size_t name = good.m_Bytes.find("cfServerName 'DefaultServer'");
    const size_t clients = good.m_Bytes.find("cfMaxClients 1");
    const struct
    {
        size_t m_nAt;
        std::string m_Piece;
        // Null for a piece that is not refused: the changed client maximum loads without a line.
        const char* m_pszLine;
    } cases[] = {
        { name, "cfSe\xde\xad\xbe\xef",
          "saved game: its variable record 'cfSe\xde\xad\xbe\xefName 'DefaultServer'' is refused: it names no variable "
          "a save holds\n" },
        { name + 14, "\x01\x02\x03\x04",
          "saved game: its cfServerName value is refused: it holds control bytes; it keeps 'DefaultServer'\n" },
        { name + 13, "Lake",
          "saved game: its cfServerName LakeaultServer' is refused: it does not read back the same; it keeps "
          "'DefaultServer'\n" },
        { clients + 13, "9", nullptr },
    };
    for (const auto& c : cases) {
        m_World.Log().Clear();
        WriteSave("vars", std::string(good.m_Bytes).replace(c.m_nAt, c.m_Piece.size(), c.m_Piece));
        test::cGameWorld::Exec("sv_load vars");
        EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted) << c.m_Piece;
        EXPECT_STREQ(g_pConsole->FindSlot("cfServerName")->GetString(), "DefaultServer") << c.m_Piece;
        // Counts the refusals, so one damaged record must not cause the records around it to be
        // refused too.
        EXPECT_EQ(m_World.Log().Count("is refused"), c.m_pszLine ? 1 : 0) << m_World.Log().Get();
        if (c.m_pszLine) {
            EXPECT_TRUE(m_World.Log().Has(c.m_pszLine)) << m_World.Log().Get();
        }
    }
}

// The head's seed word is the generator's whole state: every value of it is one the game
// can have saved, so a word written over is taken as it stands, the sequence going on from it.
TEST_F(SpServerSaveTest, EverySeedWordIsTakenAsTheGeneratorsState)
{
    test::cGameWorld::Exec("sv_save s1");
    const tSaveFile good(Saved("s1"));
    ASSERT_TRUE(good.m_bOk);
    for (const uint32_t seed : { 0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu }) {
        std::string bytes = good.m_Bytes;
        // The seed is the first word of the file, lowest byte first.
        for (int i = 0; i < 4; ++i)
            bytes[size_t(i)] = char(seed >> (8 * i));
        WriteSave("seed", bytes);
        // Puts the generator in another state, so the seed read back can only be the file's.
        SetRandomSeed(seed + 1);
        m_World.Log().Clear();
        test::cGameWorld::Exec("sv_load seed");
        EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted) << seed;
        EXPECT_EQ(GetRandomSeed(), seed);
        // Drawn after the state is checked, because a draw moves it on. The expected value is bits
        // 16 to 30 of the next state: seed 0 gives 2531011 >> 16 = 38, and seed 1 gives 2745024 >>
        // 16 = 41.
        EXPECT_EQ(RandomInt(), int(((seed * 214013u + 2531011u) >> 16) & 0x7fff)) << seed;
        EXPECT_EQ(m_World.Log().Count("not loaded"), 0) << m_World.Log().Get();
    }
}

TEST_F(SpServerSaveTest, ASaveSetsOnlyTheVariablesSavesHold)
{
    test::cGameWorld::Exec("sv_save s1");
    const tSaveFile good(Saved("s1"));
    ASSERT_TRUE(good.m_bOk);
    std::string records;
    // Builds whole records of kind byte, text and zero, so the file stays well formed and it is
    // the names and values that are judged. They cover a variable that saves do not hold, an
    // unknown one, one that is set, a client count and a name without a value.
    for (const char* text : { "sv_fps 7", "nosuchvar 1", "cfServerName 'Lake'", "cfNumClients 5", "novalue" })
        records += std::string(1, '\0') + text + std::string(1, '\0');
    // Inserted behind the real records, so the second cfServerName is read after the first and its
    // value stays.
    WriteSave("vars", std::string(good.m_Bytes).insert(good.m_nVarsEnd, records));

    test::cGameWorld::Exec("sv_load vars");
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    EXPECT_EQ(g_pConsole->FindSlot("sv_fps")->GetNumber(), 100.0f);
    EXPECT_STREQ(g_pConsole->FindSlot("cfServerName")->GetString(), "Lake");
    // The client count is a saved variable, yet after the load it matches the one client that
    // joined, not the 5 in the file.
    EXPECT_EQ(g_pConsole->FindSlot("cfNumClients")->GetNumber(), 1.0f);
    EXPECT_EQ(m_Server.GetJoinedClientCount(), 1);
}

TEST_F(SpServerSaveTest, SaveNamesStayInTheSaveDirectory)
{
    // A climb to the parent, an absolute path, a drive prefix, and a climb hidden behind a
    // directory with either kind of slash.
    for (const char* name : { "../escaped", "/tmp/escaped", "C:escaped", "a/../../escaped", "a\\..\\..\\escaped" }) {
        m_World.Log().Clear();
        g_pConsole->RealExec((std::string("sv_save ") + name).c_str());
        g_pConsole->RealExec((std::string("sv_load ") + name).c_str());
        // Two lines for a name: the save and the load must both refuse it.
        EXPECT_EQ(m_World.Log().Count("refused: saves stay in '../Saves'"), 2) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("../escaped"));
    EXPECT_FALSE(std::filesystem::exists("escaped"));
    EXPECT_TRUE(m_Modules.m_Chat.empty());
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);

    // The backslash is turned into a slash, as the log shows. A save does not create the
    // directory, so this one fails and the same command succeeds once the directory exists.
    test::cGameWorld::Exec("sv_save Slot\\s1");
    EXPECT_TRUE(m_World.Log().Has("game not saved: '../Saves/Slot/s1' could not be written"));
    std::filesystem::create_directories(m_World.SavePath("Slot"));
    test::cGameWorld::Exec("sv_save Slot\\s1");
    EXPECT_TRUE(std::filesystem::exists(m_World.SavePath("Slot/s1")));
    EXPECT_EQ(m_Modules.m_Chat,
              (std::vector<std::pair<std::string, int>>{ { "Game not saved.", 0 }, { "Game saved.", 0 } }));
}

TEST_F(SpServerSaveTest, AFailedSaveKeepsTheOldOne)
{
    WriteSave("s1", "the old save");
    // A directory with the temporary file's name cannot be opened for writing, which makes the
    // save fail before it touches the old file.
    std::filesystem::create_directories(m_World.SavePath("s1.tmp"));
    test::cGameWorld::Exec("sv_save s1");
    EXPECT_EQ(Saved("s1"), "the old save");
    EXPECT_EQ(m_Modules.m_Chat, (std::vector<std::pair<std::string, int>>{ { "Game not saved.", 0 } }));

    std::filesystem::remove(m_World.SavePath("s1.tmp"));
    test::cGameWorld::Exec("sv_save s1");
    EXPECT_TRUE(tSaveFile(Saved("s1")).m_bOk);
}

// A body in the manager's table is saved with the manager's block and comes back to its
// entity, in its slot and where it was.
TEST_F(SpServerSaveTest, ABodyComesBackWhereItWasSaved)
{
    auto* entity = new test::cLevelEntity;
    entity->m_pPhysObj = new cPhysicsObject(4, 0);
    entity->m_pPhysObj->SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
    // The slot and the body's index are kept as numbers, since the objects after the load are new
    // ones and have to be looked up.
    const int slot = m_Server.AddEntity(entity);
    ASSERT_NE(slot, -1);
    entity->m_pPhysObj->SetPosition(tVect3(4.0f, 5.0f, 6.0f));
    const int bodySlot = entity->m_pPhysObj->m_pBody->m_nObjIndex;
    // Adding the entity has put its body in the manager's table, without which there would be
    // nothing for the manager's block to save.
    ASSERT_EQ(m_Server.m_pPhysManager->GetObject(bodySlot), entity->m_pPhysObj);
    test::cGameWorld::Exec("sv_save s1");
    ASSERT_TRUE(tSaveFile(Saved("s1")).m_bOk);
    // The length of 20 takes in the zero after the 19 characters, so the label must be found as a
    // terminated text.
    EXPECT_NE(Saved("s1").find(std::string("PhysMan objects out\0", 20)), std::string::npos);

    m_World.Start("t2");
    test::cGameWorld::Exec("sv_load s1");
    ASSERT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    cObjEntity* loaded = m_Server.GetEntity(slot);
    ASSERT_NE(loaded, nullptr);
    cPhysicsObject* body = loaded->m_pPhysObj;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(m_Server.m_pPhysManager->GetObject(bodySlot), body);
    // The links have to be right both ways: from entity to body and from body to entity.
    EXPECT_EQ(body->m_pEntity, loaded);
    const tVect3& at = body->m_pBody->m_vPosition;
    EXPECT_EQ(std::vector<float>({ at.x, at.y, at.z }), std::vector<float>({ 4.0f, 5.0f, 6.0f }));
    EXPECT_FALSE(m_World.Log().Has("[PHYS")) << m_World.Log().Get();
}

// A game holding a joint saves it whole: its record comes back with its body.
TEST_F(SpServerSaveTest, AGameWithJointsIsSavedWhole)
{
    WriteSave("s1", "the old save");
    auto* entity = new test::cLevelEntity;
    entity->m_pPhysObj = new cPhysicsObject(4, 0);
    entity->m_pPhysObj->SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
    // Placed before the hinge is set up: 2 units from the origin, through which the axis passes,
    // which is the radius expected after the load.
    entity->m_pPhysObj->SetPosition(tVect3(2.0f, 0.0f, 0.0f));
    ASSERT_NE(m_Server.AddEntity(entity), -1);
    const int bodySlot = entity->m_pPhysObj->m_pBody->m_nObjIndex;
    auto* joint = new cJoint(cJoint::TYPE_HINGE);
    // No first body is given, and the loaded hinge must report that it owns that body itself.
    joint->SetBodies(nullptr, entity->m_pPhysObj);
    auto* hinge = static_cast<cHinge*>(joint->m_pConstraint);
    hinge->SetAngleConstraint(0.0f, 90.0f);
    hinge->Init(g_vAxisY, g_vZero);
    ASSERT_EQ(m_Server.m_pPhysManager->AddJoint(joint), 1);
    test::cGameWorld::Exec("sv_save s1");
    // The text written at the start would not pass the walk, so this also shows that it was
    // replaced.
    ASSERT_TRUE(tSaveFile(Saved("s1")).m_bOk);
    EXPECT_EQ(m_Modules.m_Chat, (std::vector<std::pair<std::string, int>>{ { "Game saved.", 0 } }));
    EXPECT_FALSE(std::filesystem::exists(m_World.SavePath("s1.tmp")));

    m_World.Start("t2");
    test::cGameWorld::Exec("sv_load s1");
    ASSERT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    cPhysManager* manager = m_Server.m_pPhysManager;
    ASSERT_EQ(manager->m_nJoints, 1);
    // The kind of constraint must survive as well; the cast gives null for any other kind.
    const auto* loaded = dynamic_cast<const cHinge*>(manager->GetJoint(0)->m_pConstraint);
    ASSERT_NE(loaded, nullptr);
    // The hinge must point to the body the manager now holds in the saved index, not to a second
    // copy of it.
    EXPECT_EQ(loaded->m_pSecond, manager->GetObject(bodySlot));
    EXPECT_TRUE(loaded->OwnsFirstBody());
    EXPECT_EQ(loaded->m_fUpper, 90.0f);
    EXPECT_EQ(loaded->m_fRadius, 2.0f);
    EXPECT_FALSE(m_World.Log().Has("[PHYS")) << m_World.Log().Get();
}

TEST_F(SpServerSaveTest, CommandsWithNothingToDoDoNothing)
{
    // No file, then an empty one: the running game stays; the empty file shows the loading screen.
    m_Modules.m_Calls.clear();
    m_World.Log().Clear();
    test::cGameWorld::Exec("sv_load nosuch");
    EXPECT_EQ(m_World.Log().Count("saved game 'nosuch' not found (no file '"), 1) << m_World.Log().Get();
    WriteSave("empty", "");
    test::cGameWorld::Exec("sv_load empty");
    EXPECT_EQ(m_Modules.m_LoadingScreens, tList{ "on:empty" });
    EXPECT_EQ(m_World.Log().Count("saved game 'empty' is empty: nothing is loaded\n"), 1) << m_World.Log().Get();
    EXPECT_EQ(m_Modules.Count("MOD_SvClearGameRules"), 0);
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    EXPECT_EQ(m_Server.m_nCount, 3);

    // Outside a started game nothing is saved, which the command says in the log alone.
    m_Server.StopGame();
    cByteStream stream;
    // Three bytes written beforehand show that a refused save neither adds to the stream nor
    // empties it.
    stream.InternalWrite(3, "abc");
    EXPECT_EQ(m_Server.SaveGame(&stream), 0);
    EXPECT_EQ(stream.GetSize(), 3);
    test::cGameWorld::Exec("sv_save s2");
    EXPECT_FALSE(std::filesystem::exists(m_World.SavePath("s2")));
    EXPECT_TRUE(m_Modules.m_Chat.empty());
    // One line for two attempts: the command writes it, while the direct call to SaveGame reports
    // by its result of 0.
    EXPECT_EQ(m_World.Log().Count("game not saved: no game is running"), 1);
}

TEST_F(SpServerSaveTest, AStartWhoseGameRulesRaiseEndsItsMap)
{
    // Raises in the middle of the map start, when the old game has ended and the new one is not
    // yet running.
    m_Modules.m_SetGameRules = [] { error_exit_in("SetGameRules", CH_SERVER, "the rules raise\n"); };
    m_Modules.m_Calls.clear();
    m_World.Log().Clear();
    test::cGameWorld::Exec("spmap t2");
    EXPECT_TRUE(m_World.Log().Has("command 'spmap' failed")) << m_World.Log().Get();
    // The running game's end, then the refused start's.
    EXPECT_EQ(m_Modules.Count("MOD_SvSetGameRules"), 1);
    // The calls were cleared after the fixture's start, so its setting of the rules is not counted
    // while its clearing is: one set against two clears.
    EXPECT_EQ(m_Modules.Count("MOD_SvClearGameRules"), 2);
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_Listening);
    EXPECT_EQ(m_Server.m_nCount, 0);
    EXPECT_EQ(test::cLevelEntity::s_nLive, 0);
    EXPECT_EQ(g_pLevel, nullptr);

    // The stop ends nothing twice, and the next start plays.
    m_Modules.m_SetGameRules = nullptr;
    m_Server.StopServer();
    EXPECT_EQ(m_Modules.Count("MOD_SvClearGameRules"), 2);
    m_World.Start("t1");
    EXPECT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    EXPECT_EQ(test::cGameWorld::Slots(), (tList{ "test_a", "", "test_b" }));
}

TEST_F(SpServerSaveTest, WhatTheGameStartPutInASavedSlotLeavesTheLevelBeforeTheLoad)
{
    // The game's rules add an entity at each game start, the load's too, into the slot the
    // save holds it in.
    int made = 0;
    m_Modules.m_SetGameRules = [this, &made] {
        ++made;
        m_Server.AddEntity(cObjManager::CreateEntity("test_b", 0));
    };
    // Starts the map again so that the callback runs for it; the fixture's own start came before
    // it was set.
    m_World.Start("t1");
    test::cGameWorld::Exec("sv_save s1");
    const tList saved = test::cGameWorld::Slots();
    test::cGameWorld::Exec("sv_load s1");
    ASSERT_EQ(m_Server.GetState(), cSpServer::Server_GameStarted);
    // Shows that the load really ran the callback, or the comparison of slots would prove nothing.
    ASSERT_EQ(made, 2) << "the load's game start added one";
    EXPECT_EQ(test::cGameWorld::Slots(), saved);
    // The level links each entity of the loaded game once, and no other.
    int entities = 0;
    for (const std::string& name : saved)
        entities += name.empty() ? 0 : 1;
    // An entity from the game start that was replaced in its slot but left in the level would make
    // the link count larger than the number of named slots.
    EXPECT_EQ(g_pLevel->GetLinkCount(GetBspSide(), cBspTree::LINKS_ENT_CACHE), entities);
}
