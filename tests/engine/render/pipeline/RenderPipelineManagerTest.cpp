/*
 * Checks how pipelines and stream data are made by class name, counted, saved across a device
 * reset and deleted. Names lead through tables of replicator records to factory functions; the
 * pipeline manager shares one counted instance per class, while the stream manager makes a new
 * object for each request. For a reset, Precache writes the instances' bytes into a block in list
 * order and Restore reads them back in the same order. The test classes and their records are
 * registered during static initialisation, and a live count and a restore trace let the tests see
 * what the managers did.
 */
#include "engine/render/pipeline/RenderPipelineManager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/pipeline/RSD.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "support/LogFile.h"

namespace {

// Raised and lowered by the test pipes themselves, so it shows real deletions and not just what
// the manager reports. It covers the three tags together, and a test must leave it at 0 for the
// next one.
int s_nPipesAlive = 0;
// One entry for each Restore of a test pipe, in call order. Tests share it, so it is cleared
// before use.
std::vector<std::string> s_Restored;

// A pipeline class of the test; Tag says which instance wrote a save block.
template <char Tag>
class cTestPipe : public cRenderPipeline
{
public:
    cTestPipe() { ++s_nPipesAlive; }
    ~cTestPipe() override { --s_nPipesAlive; }
    const char* GetClassName() const override { return kName; }
    // Just the 'B' class saves anything. The others take no room in the block, so a manager that
    // steps by a fixed amount would hand out wrong addresses.
    int GetPrecacheSize() const override { return Tag == 'B' ? 2 : 0; }
    void Precache(void* block) override
    {
        // With a size of 0 the address belongs to the next instance or lies past the end of the
        // block, so nothing may be written there.
        if (GetPrecacheSize())
            memcpy(block, "B!", 2);
    }
    void Restore(const void* block) override
    {
        // Gives the class name, a colon and the saved bytes, such as "TestPipeB:B!", or
        // "TestPipe:" for a class that saves nothing.
        s_Restored.push_back(std::string(GetClassName()) + ":" +
                             (GetPrecacheSize() ? std::string(static_cast<const char*>(block), 2) : ""));
    }
    static void* InstanceFunction() { return new cTestPipe; }

    static constexpr const char* kName = Tag == 'A' ? "TestPipe" : Tag == 'B' ? "TestPipeB" : "TestPipeC";
};

// Stream data of the test; the "TestFailingStream" class cannot be read.
template <bool Loads>
class cTestStream : public cRSD
{
public:
    const char* GetClassName() const override { return Loads ? "TestStream" : "TestFailingStream"; }
    // The file is never touched, so a null one will do; the template argument alone decides the
    // result.
    bool Load(cFile*) override { return Loads; }
    int GetPrecacheSize() const override { return 4; }
    void Precache(void* block) override { memcpy(block, &m_nValue, 4); }
    void Restore(const void* block) override { memcpy(&m_nValue, block, 4); }
    static void* InstanceFunction() { return new cTestStream; }

    int32_t m_nValue = 0;
};

// The tables hand back the address of the very record they were given, so these records have to
// live as long as the program's tables do.
const cRenderPipelineReplicator kTestPipe = { "TestPipe", &cTestPipe<'A'>::InstanceFunction, nullptr };
const cRenderPipelineReplicator kTestPipeB = { "TestPipeB", &cTestPipe<'B'>::InstanceFunction, nullptr };
const cRenderPipelineReplicator kTestPipeC = { "TestPipeC", &cTestPipe<'C'>::InstanceFunction, nullptr };
const cRenderPipelineReplicator kTestStream = { "TestStream", &cTestStream<true>::InstanceFunction, nullptr };
const cRenderPipelineReplicator kFailingStream = { "TestFailingStream", &cTestStream<false>::InstanceFunction, nullptr };
// The comma expression runs the five registrations in order before the first test starts. The flag
// itself is not read; it exists to give them an initialiser to run in.
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kTestPipe),
                                             cRenderPipelineReplicator::AddPipelineReplicator(&kTestPipeB),
                                             cRenderPipelineReplicator::AddPipelineReplicator(&kTestPipeC),
                                             cRenderPipelineReplicator::AddStreamReplicator(&kTestStream),
                                             cRenderPipelineReplicator::AddStreamReplicator(&kFailingStream), true);

} // namespace

TEST(RenderPipelineManager, OneCountedInstancePerClass)
{
    const test::cLogFile log;
    cRenderPipelineManager pipelines;
    cRenderPipeline* first = pipelines.InstancePipeline("TestPipe");
    cRenderPipeline* second = pipelines.InstancePipeline("TestPipe");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->m_nRefCount, 2);
    // Names are compared with case, so "testpipe" is unknown although an instance of "TestPipe"
    // exists.
    EXPECT_EQ(pipelines.GetIndex("testpipe"), -1);
    EXPECT_EQ(pipelines.InstancePipeline("testpipe"), nullptr);
    EXPECT_EQ(pipelines.InstancePipeline("Nope"), nullptr);
    EXPECT_TRUE(log.Has("[SYSTEM  ] Pipeline class is not register 'Nope'\n"));

    // The count falls from 2 to 1, so the object stays and so does the pointer. The second call
    // brings it to 0, deletes the object and clears the pointer it was given; first still holds
    // the old address and must not be used after that.
    pipelines.DeletePipeline(&first);
    EXPECT_EQ(first, second); // still held
    EXPECT_EQ(s_nPipesAlive, 1);
    pipelines.DeletePipeline(&second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(s_nPipesAlive, 0);
    EXPECT_EQ(pipelines.GetNumInstances(), 0);

    // An instance the manager does not hold is reported and left alone.
    cTestPipe<'A'> stranger;
    cRenderPipeline* pointer = &stranger;
    pipelines.DeletePipeline(&pointer);
    EXPECT_EQ(pointer, &stranger);
    EXPECT_TRUE(log.Has("[SYSTEM  ] Pipeline instance 'TestPipe' "));
    EXPECT_TRUE(log.Has(" is not managed\n"));
}

TEST(RenderPipelineManager, AResetWalksTheInstancesInListOrder)
{
    cRenderPipelineManager pipelines;
    cRenderPipeline* generic = pipelines.InstancePipeline("GenericPipeline");
    cRenderPipeline* a = pipelines.InstancePipeline("TestPipe");
    cRenderPipeline* c = pipelines.InstancePipeline("TestPipeC");
    ASSERT_NE(generic, nullptr);
    std::vector<uint8_t> empty(size_t(pipelines.GetPrecacheSize()), 0);
    // None of these three classes saves bytes, so the block is just the instance count in four
    // bytes, lowest byte first.
    ASSERT_EQ(empty.size(), 4u);
    pipelines.Precache(empty.data());
    EXPECT_EQ(empty, (std::vector<uint8_t>{ 3, 0, 0, 0 }));
    pipelines.DeletePipeline(&c);
    // The list is now generic, a, b. Deleting generic moves b to the front, and making it again
    // appends it: b, a, generic.
    cRenderPipeline* b = pipelines.InstancePipeline("TestPipeB");

    // The first of three goes: the third moves into its place.
    pipelines.DeletePipeline(&generic);
    EXPECT_EQ(pipelines.GetInstance(0), b);
    EXPECT_EQ(pipelines.GetInstance(1), a);
    generic = pipelines.InstancePipeline("GenericPipeline");

    std::vector<uint8_t> block(size_t(pipelines.GetPrecacheSize()), 0);
    // Four bytes for the count and two for TestPipeB. Since b stands first, its bytes start right
    // after the count.
    ASSERT_EQ(block.size(), 4u + 2);
    pipelines.Precache(block.data());
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[4]), 2), "B!");
    s_Restored.clear();
    pipelines.DestroyPlatformData();
    pipelines.Restore(block.data());
    // The order is that of the list and not of creation. GenericPipeline is restored too but is
    // not a test class, so it leaves no entry.
    EXPECT_EQ(s_Restored, (std::vector<std::string>{ "TestPipeB:B!", "TestPipe:" }));
    // The loop variable is a copy, so DeletePipeline clears the copy, and the three outer pointers
    // keep addresses that are no longer valid.
    for (cRenderPipeline* pipeline : { a, b, generic })
        pipelines.DeletePipeline(&pipeline);
}

TEST(RenderPipelineManager, LeftoversAreReportedAndDeletedAtShutdown)
{
    // Declared outside the inner scopes, so it is still there when the managers' destructors write
    // their messages.
    const test::cLogFile log;
    {
        cRenderPipelineManager pipelines;
        // Two requests give one instance with two references. Shutdown must delete it once,
        // whatever the count says.
        pipelines.InstancePipeline("TestPipe");
        pipelines.InstancePipeline("TestPipe");
    }
    EXPECT_EQ(s_nPipesAlive, 0);
    EXPECT_TRUE(log.Has("[SYSTEM  ] Not all the pipelines were freed\n"));
    {
        cRSDManager streams;
        streams.InstanceStreamData("TestStream");
    }
    EXPECT_TRUE(log.Has("[SYSTEM  ] Stream Data List was not empty !!!!!!!!!!!!!!\n"));
}

TEST(RSDManager, EveryRequestMakesNewStreamData)
{
    const test::cLogFile log;
    cRSDManager streams;
    // Unlike the pipelines' block, this one has no leading count: nothing held means 0 bytes, and
    // two streams of four bytes make the 8 checked below.
    EXPECT_EQ(streams.GetPrecacheSize(), 0);
    cRSD* first = streams.InstanceStreamData("TestStream");
    cRSD* second = streams.InstanceStreamData("TestStream");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(streams.InstanceStreamData("RSDNope"), nullptr);
    EXPECT_TRUE(log.Has("[SYSTEM  ] Stream Data class is not register 'RSDNope'\n"));
    // When Load fails the caller gets null and the object is not kept, so the number of instances
    // stays at 2.
    EXPECT_EQ(streams.InstanceStreamData("TestFailingStream", nullptr), nullptr);
    EXPECT_EQ(streams.GetNumInstances(), 2);

    // Each keeps its own bytes across a reset.
    static_cast<cTestStream<true>*>(first)->m_nValue = 11;
    static_cast<cTestStream<true>*>(second)->m_nValue = 22;
    std::vector<uint8_t> block(size_t(streams.GetPrecacheSize()));
    ASSERT_EQ(block.size(), 8u);
    streams.Precache(block.data());
    // Wiped between saving and restoring, so the values found afterwards can only have come from
    // the block.
    static_cast<cTestStream<true>*>(first)->m_nValue = 0;
    static_cast<cTestStream<true>*>(second)->m_nValue = 0;
    streams.Restore(block.data());
    EXPECT_EQ(static_cast<cTestStream<true>*>(first)->m_nValue, 11);
    EXPECT_EQ(static_cast<cTestStream<true>*>(second)->m_nValue, 22);

    streams.DeleteStreamData(first);
    streams.DeleteStreamData(second);
    EXPECT_EQ(streams.GetNumInstances(), 0);
    cTestStream<true> stranger;
    streams.DeleteStreamData(&stranger);
    EXPECT_TRUE(log.Has("(Name 'TestStream') is not managed\n"));
}

TEST(RenderPipelineReplicator, TablesFindTheFirstExactNameAndHoldThirtyTwo)
{
    EXPECT_NE(FindPipelineReplicator("GenericPipeline"), nullptr);
    EXPECT_NE(FindStreamReplicator("GenericRSD"), nullptr);
    EXPECT_EQ(cRenderPipelineManager::GetClass("TestPipe"), &kTestPipe);
    EXPECT_EQ(cRSDManager::GetClass("TestStream"), &kTestStream);

    // A table of its own, which does not see the records registered for the program and can be
    // filled up without harm to other tests.
    cReplicatorTables tables;
    EXPECT_EQ(tables.FindPipelineReplicator("TestPipe"), nullptr);
    const cRenderPipelineReplicator again = { "TestPipe", &cTestPipe<'B'>::InstanceFunction, nullptr };
    tables.AddPipelineReplicator(&kTestPipe);
    // A second record under the same name is accepted and takes up a place, but a search returns
    // the first one added.
    tables.AddPipelineReplicator(&again);
    EXPECT_EQ(tables.FindPipelineReplicator("TestPipe"), &kTestPipe);
    EXPECT_EQ(tables.FindPipelineReplicator("testpipe"), nullptr);
    EXPECT_EQ(tables.FindStreamReplicator("TestPipe"), nullptr);
    // Two records are already in, so 30 more fill the table to exactly 32.
    for (int i = 2; i < cReplicatorTables::kMaxRecords; ++i)
        tables.AddPipelineReplicator(&again);
    EXPECT_EQ(tables.GetNumPipelineReplicators(), 32);

    const test::cLogFile log;
    const cRenderPipelineReplicator extra = { "X", &cTestPipe<'A'>::InstanceFunction, nullptr };
    bool raised = false;
    try {
        // The 33rd record must raise and leave the count as it was.
        tables.AddPipelineReplicator(&extra);
    } catch (const cBackTraceException&) {
        raised = true;
        cDebugSystem::EnableMsgStorage(0);
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(tables.GetNumPipelineReplicators(), 32);
    EXPECT_TRUE(log.Has("in function 'cRenderPipelineReplicator::AddPipelineReplicator':\n"));
    EXPECT_TRUE(log.Has("[SYSTEM  ] Too many pipeline replicators 32. Limit reached at X\n"));
    // Streams have a limit of their own: 32 of them still fit although the pipeline half is full.
    for (int i = 0; i < cReplicatorTables::kMaxRecords; ++i)
        tables.AddStreamReplicator(&kTestStream);
    EXPECT_THROW(tables.AddStreamReplicator(&extra), cBackTraceException);
    cDebugSystem::EnableMsgStorage(0);
    EXPECT_TRUE(log.Has("Too many stream replicators 32. Limit reached at X\n"));
}
