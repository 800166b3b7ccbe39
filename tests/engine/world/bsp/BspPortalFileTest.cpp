// The portal file beside a level file: read under its load flag, written back
// byte for byte, and every damaged file refused with the level load.

#include "engine/world/bsp/BspTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/Files.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Has the level builder write a level and its portal file into a temporary folder, then loads the
// pair with and without the portal flag. The undamaged pair is checked through the log, the loaded
// arrays and a second save whose bytes must match the first. The damage test overwrites or cuts
// the file at offsets computed from its layout and expects each load to fail with nothing kept.
// The file is found by the level's path with its ending changed to .prt, so both must stand side
// by side.
constexpr int kWithPortals = BSP_LOAD_MAP | BSP_LOAD_PORTALS;

class BspPortalFileTest : public ::testing::Test
{
protected:

    // A level of rooms and its portal file, written into the folder as NAME.bsp and NAME.prt.
    std::string Write(int rooms, const char* name, std::string* portals)
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = rooms;
        cBspTree level;
        std::string why;
        EXPECT_TRUE(tools::BuildRooms(level, plan, why)) << why;
        // Level and portal file come from the same tree, so the id in the one fits the other.
        const std::string bytes = tools::SaveLevel(level, why);
        *portals = tools::SavePortalFile(level, why);
        EXPECT_FALSE(portals->empty()) << why;
        test::WriteFile(m_Dir / (std::string(name) + ".bsp"), bytes);
        test::WriteFile(m_Dir / (std::string(name) + ".prt"), *portals);
        return m_Dir / (std::string(name) + ".bsp");
    }

    test::cTempDir m_Dir;
    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
};

} // namespace

TEST_F(BspPortalFileTest, ReadUnderItsFlagAndSavedBackByteForByte)
{
    // Three rooms give two portals; a single room gives none and covers a file without windings.
    for (const int rooms : { 3, 1 }) {
        std::string portals;
        const std::string path = Write(rooms, "rooms", &portals);
        cBspTree level;
        m_Log.Clear();
        ASSERT_EQ(level.Load(path.c_str(), BSP_LOAD_MAP, 0), 1);
        EXPECT_FALSE(level.m_bPortalFile) << "the map loader's flags read no portal file";
        // The same object is loaded a second time, so this also shows that a load replaces what an
        // earlier one left.
        ASSERT_EQ(level.Load(path.c_str(), kWithPortals, 0), 1) << m_Log.Get();
        ASSERT_TRUE(level.m_bPortalFile);
        EXPECT_TRUE(m_Log.Has("prt file: " + (m_Dir / "rooms.prt") + "\n"));
        EXPECT_TRUE(m_Log.Has("reading leaf hulls\n"));
        size_t hullPlanes = 0;
        for (const tBspLeafHull& hull : level.m_LeafHulls)
            hullPlanes += size_t(hull.m_nNumPlanes);
        // Each hull takes 8 bytes and each plane index 2. A single room has one hull without
        // planes, so its hull part is 8 bytes and its whole file 16.
        const size_t hullBytes = 8 * size_t(rooms) + 2 * hullPlanes;
        EXPECT_TRUE(m_Log.Has("size = " + std::to_string(hullBytes) + "\n"));
        ASSERT_EQ(level.m_PortalWindings.size(), size_t(rooms - 1));
        if (rooms == 1)
            EXPECT_EQ(portals.size(), 8 + hullBytes) << "no portals: the header and the hulls";
        else
            EXPECT_EQ(level.m_PortalWindings[1].m_pPoints[2].x, 2 * 512.0f);
        EXPECT_EQ(level.m_LeafHulls.back().m_nNumPlanes, rooms - 1);

        // Saved again beside another name, the same bytes.
        m_Log.Clear();
        const std::string again = m_Dir / "again.bsp";
        // The argument names the level file; the portal file is written beside it with the other
        // ending.
        ASSERT_EQ(level.SavePrtFile(again.c_str()), 1);
        EXPECT_EQ(test::ReadFile(m_Dir / "again.prt"), portals);
        // The log was cleared before saving, so it can be compared whole and any extra line fails.
        EXPECT_EQ(m_Log.Get(), "saving portal file...\nprt file: " + (m_Dir / "again.prt") + "\ndone\n");
        level.Free();
        EXPECT_FALSE(level.m_bPortalFile);
        EXPECT_TRUE(level.m_PortalPoints.empty());
    }
}

TEST_F(BspPortalFileTest, ADamagedPortalFileFailsTheLoad)
{
    std::string portals;
    const std::string path = Write(3, "rooms", &portals);
    // The layout of three rooms: 2 windings of 4 points, then 3 hulls.
    const size_t points = 8 + 2 * 36, hulls = points + 8 * 12, lists = hulls + 3 * 8;
    auto patched = [&](size_t at, uint32_t value) {
        // Works on a copy and writes the value low byte first, so 0x12EFCDAB goes in as AB, CD,
        // EF, 12.
        std::string bytes = portals;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(value >> (8 * i));
        return bytes;
    };
    // The count of points sits 4 bytes into a winding, at offset 12. The huge counts matter
    // because multiplied by the item size they no longer fit a signed 32-bit number: 0x10000000
    // points of 12 bytes are 3221225472 bytes. At the lists, the four bytes written set the first
    // 16-bit index to 65535 and the next to 0.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        { "a wrong magic", patched(0, 0x12EFCDAB), "invalid portal file !\n" },
        { "another build's id", patched(4, tools::kRoomsPortalFileId + 1), "invalid portal file !\n" },
        { "only the header", portals.substr(0, 8), "invalid portal file !\n" },
        { "cut in the points", portals.substr(0, points + 50), "invalid portal file !\n" },
        { "a negative point count", patched(8 + 4, 0xFFFFFFFF), "invalid portal file !\n" },
        { "points past the file", patched(8 + 4, 0x10000000), "invalid portal file !\n" },
        { "hull planes past the file", patched(hulls, 0x7FFFFFFF), "invalid portal file !\n" },
        { "a negative hull", patched(hulls + 8, 0x80000000), "invalid portal file !\n" },
        { "a plane index past the planes", patched(lists, 0xFFFF), "invalid portal file !\n" },
        { "no file", std::string(), "could not open portal file !\n" },
    };
    for (const auto& c : cases) {
        // Empty bytes stand for a missing file, so the one left by the previous case is deleted.
        if (c.bytes.empty())
            std::filesystem::remove(m_Dir / "rooms.prt");
        else
            test::WriteFile(m_Dir / "rooms.prt", c.bytes);
        cBspTree level;
        m_Log.Clear();
        // The failure is reported twice, in the log and on stderr; the capture has to end before
        // the text can be searched.
        testing::internal::CaptureStderr();
        EXPECT_EQ(level.Load(path.c_str(), kWithPortals, 0), 0) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(m_Log.Has(c.line)) << c.what << "\n" << m_Log.Get();
        EXPECT_NE(err.find(c.bytes.empty() ? "Could not open portal file!" : "Invalid portal file!"),
                  std::string::npos)
            << c.what << ": " << err;
        EXPECT_FALSE(level.m_bPortalFile) << c.what;
        // The level file itself is sound, but its leafs must be gone too: a bad portal file leaves
        // no half-loaded level.
        EXPECT_TRUE(level.m_Leafs.empty() && level.m_PortalWindings.empty()) << c.what;
    }
}
