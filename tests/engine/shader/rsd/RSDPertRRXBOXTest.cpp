// The console layout's water stream data, without a device: made by its class name,
// built from the data items, its summary, its stored form read back byte for byte
// and the inputs it refuses.

#include "engine/shader/rsd/RSDPertRRXBOX.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/render/front/Render.h"
#include "engine/render/pipeline/RSDManager.h"
#include "support/LogCapture.h"
#include "support/WaterStreams.h"

namespace {

// Each test gets its own manager and a null renderer. The two globals are saved first and put back
// at the end, so other tests in the same process find them as they were.
class ConsoleWaterStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPreviousRender = g_pRender;
        g_pRender = nullptr;
        m_pPreviousManager = g_pRSDManager;
        g_pRSDManager = new cRSDManager;
    }
    void TearDown() override
    {
        // The streams a test asked for are deleted here through the manager, before the manager
        // itself goes. Entry 0 is taken again and again, so the loop relies on a deleted stream
        // leaving the list; otherwise the count would never reach zero.
        while (g_pRSDManager->GetNumInstances() > 0)
            g_pRSDManager->DeleteStreamData(g_pRSDManager->GetInstance(0));
        delete g_pRSDManager;
        g_pRSDManager = m_pPreviousManager;
        g_pRender = m_pPreviousRender;
    }
    cRSDPertRRXBOX* Stream()
    {
        // The cast gives null when the name yields another type, which the first test asserts
        // against before it uses the stream.
        return dynamic_cast<cRSDPertRRXBOX*>(g_pRSDManager->InstanceStreamData("RSDPertRRXBOX"));
    }
    static std::vector<uint8_t> Saved(cRSDPertRRDX* stream)
    {
        cByteStream out;
        stream->Save(&out);
        return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    }

    test::cLogCapture m_Log;
    cRender* m_pPreviousRender = nullptr;
    cRSDManager* m_pPreviousManager = nullptr;
};

} // namespace

TEST_F(ConsoleWaterStream, BuildsTheMeshesIntoOneArrayAndSummarisesThem)
{
    cRSDPertRRXBOX* stream = Stream();
    ASSERT_NE(stream, nullptr);
    EXPECT_STREQ(stream->GetClassName(), "RSDPertRRXBOX");
    auto tree = test::WaterTree(false);
    ASSERT_TRUE(stream->Instance(tree.get()));
    // Totals over both meshes: 4 + 3 vertices and 6 + 3 indices, so mesh 1 starts at vertex 4 and
    // index 6.
    EXPECT_EQ(stream->m_nVertices, 7);
    EXPECT_EQ(stream->m_nIndices, 9);
    ASSERT_EQ(stream->m_nMeshes, 2);
    EXPECT_EQ(stream->m_pMeshes[1].m_wFirstVertex, 4);
    EXPECT_EQ(stream->m_pMeshes[1].m_wFirstIndex, 6);
    // Mesh 1 counts its own vertices from 0; its triangle 0, 1, 2 is stored as 0 + 4, 1 + 4, 2 +
    // 4.
    const uint16_t second[3] = { 4, 5, 6 };
    EXPECT_EQ(memcmp(stream->m_pIndices + 6, second, sizeof second), 0) << "offset by the first vertex";
    EXPECT_EQ(stream->GetNumBones(), 1);
    for (const char* line : { "Stream class: 'RSDPertRRXBOX'\n", "   Num meshes: 2\n", "   Mesh 1\n",
                              "      NumVertexes: 3\n", "      Striped: 'FALSE'\n", "   Num Bones: 1\n",
                              "      Bone 'water'\n" })
        EXPECT_TRUE(m_Log.Has(line)) << line << m_Log.Get();
}

TEST_F(ConsoleWaterStream, SaveThenLoadGivesTheSameBytes)
{
    for (bool striped : { false, true }) {
        cRSDPertRRXBOX* built = Stream();
        auto tree = test::WaterTree(striped);
        ASSERT_TRUE(built->Instance(tree.get()));
        EXPECT_EQ(built->m_bStriped, striped ? 1 : 0);
        const std::vector<uint8_t> bytes = Saved(built);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, test::WaterBlock(striped)) << "the stored form of the other layout";

        cRSDPertRRXBOX* loaded = Stream();
        cMemFile file;
        file.Open(reinterpret_cast<const char*>(bytes.data()), int64_t(bytes.size()));
        ASSERT_TRUE(loaded->Load(&file)) << striped;
        // The separate list count is filled for strips and stays 0 for plain lists.
        EXPECT_EQ(loaded->m_nListIndices, striped ? 9 : 0);
        // Saving the loaded stream again catches a field that Load drops or alters, which the one
        // count above would not show.
        EXPECT_EQ(Saved(loaded), bytes) << striped;
        // A cut of the stored form is refused.
        cRSDPertRRXBOX* cut = Stream();
        cMemFile shorter;
        // A single byte is missing at the very end, so Load has to notice the shortage although
        // all the data before it is whole.
        shorter.Open(reinterpret_cast<const char*>(bytes.data()), int64_t(bytes.size() - 1));
        EXPECT_FALSE(cut->Load(&shorter)) << striped;
    }
}

TEST_F(ConsoleWaterStream, RefusesMeshesItCannotBind)
{
    // One triangle over three vertices, bound to "water"; an empty strip leaves it a plain list.
    const auto mesh = [](std::vector<float> strip) {
        return test::WaterMesh("water", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } }, strip);
    };
    auto* twoBones = mesh({});
    // Puts a second name beside "water" in the mesh's first item.
    static_cast<cDataItemString*>(twoBones->m_Values[0])->Set("other", 1);
    auto* noBone = mesh({});
    // Removes that same item, so the mesh names no bone at all. It is refused with the message for
    // two bones.
    noBone->Remove(0);
    const struct { const char* what; std::unique_ptr<cDataItemNode> tree; const char* message; } cases[] = {
        { "two bones", test::RootNode({ twoBones }), "Mesh is linked to more than one bone.\n" },
        { "no bone", test::RootNode({ noBone }), "Mesh is linked to more than one bone.\n" },
        { "a strip of 2", test::RootNode({ mesh({ 0, 1 }) }), "Mesh 0 does not fit the 16-bit counts" },
    };
    for (const auto& c : cases) {
        // A capture per case, so a message from an earlier case cannot satisfy this one.
        test::cLogCapture log;
        cRSDPertRRXBOX* stream = Stream();
        EXPECT_FALSE(stream->Instance(c.tree.get())) << c.what;
        // A refused tree must leave no vertex count behind.
        EXPECT_EQ(stream->m_nVertices, 0) << c.what;
        EXPECT_TRUE(log.Has(c.message)) << c.what << ": " << log.Get();
    }
}
